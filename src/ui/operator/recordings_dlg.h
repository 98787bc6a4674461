#pragma once
// CRecordingsDlg: the recordings pane of the side bar. It lists this
// computer's WAV recordings in the recording folder, newest by time last, two
// text lines a row, and plays, reveals, deletes or opens them in the external
// audio editor. The row that plays shows its progress as a bar.
#include "app/ui/b_dialog.h"
#include "app/ui/gui_services.h"
#include "controls/buttons/image_list.h"
#include "controls/lists/easy_list_ctrl.h"
#include "controls/lists/list_notify.h"
#include "unit/recordings_list.h"

#include <QFont>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class IRecordingPlayer;

// The list control of the pane: each row is painted by the pane.
class CRecordingsListCtrl : public CEasyListCtrl {
public:
    using RowPainter = std::function<void(QPainter& painter, const QRect& rect, int row, bool selected, bool focused)>;
    using CEasyListCtrl::CEasyListCtrl;
    void SetRowPainter(RowPainter painter) { m_painter = std::move(painter); }

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    RowPainter m_painter;
};

class CRecordingsDlg : public CBDialog, public controls::NotifyTarget {
public:
    static constexpr unsigned kTemplateId = 363;
    static constexpr int kListId = 1666;
    // The row menu's commands.
    static constexpr int kMenuPlay = 1;
    static constexpr int kMenuExplore = 2;
    static constexpr int kMenuDelete = 3;
    static constexpr int kMenuEdit = 4;

    struct MenuItem {
        int command;
        std::string text;
    };
    // Runs the row menu anchored on the row (screen coordinates): the chosen command, 0 for none.
    using MenuRunner = std::function<int(const std::vector<MenuItem>& items, const QRect& rowOnScreen)>;
    // Asks the Delete question (text, caption); true for Yes.
    using Confirm = std::function<bool(const std::string& text, const std::string& caption)>;
    // Tells the operator why something did not work.
    using Notify = std::function<void(const std::string& text)>;

    // closeLocked: Enter and Escape do not close the pane (it lives in the side bar).
    CRecordingsDlg(const GuiServices& services, bool closeLocked, QWidget* parent = nullptr);
    ~CRecordingsDlg() override;

    // Where the recordings are and what plays them; no player: nothing is listed
    // or played ("no streaming client").
    void SetSource(std::filesystem::path folder, IRecordingPlayer* player);
    bool HasSource() const { return m_player != nullptr; }
    const std::filesystem::path& GetFolder() const { return m_folder; }
    // The name recordings of this computer contain (ThisComputerName by default).
    void SetComputerName(std::string name) { m_computerName = std::move(name); }
    void SetMenuRunner(MenuRunner runner) { m_menuRunner = std::move(runner); }
    void SetConfirm(Confirm confirm) { m_confirm = std::move(confirm); }
    void SetNotify(Notify notify) { m_notify = std::move(notify); }

    // With a source: lists the recording folder again.
    void Refresh();
    void RefreshList(const std::filesystem::path& folder);
    // How far the playback is (from the player): ended stops it.
    void SetPlayPosition(int position, bool ended);

    const std::vector<RecordingEntry>& GetEntries() const { return m_entries; }
    int GetPlayingRow() const { return m_playback.playingRow; }
    const RecordingPlayback& GetPlayback() const { return m_playback; }
    CRecordingsListCtrl& List() { return m_list; }
    // A click (NM_CLICK) and a right click (NM_RCLICK) of the list, as the list sends them.
    std::intptr_t OnNotify(int controlId, controls::NotifyHeader& header) override;

    // Created as a child of parent, not as a window of its own.
    bool Create(unsigned templateId, QWidget* parent = nullptr) override;

protected:
    bool OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnRowClick(int row);
    void OnRowMenu(int row);
    void StopPlayback();
    void PaintRow(QPainter& painter, const QRect& rect, int row, bool selected, bool focused);
    std::filesystem::path PathOf(int row) const;
    void ShowNotice(const std::string& text);

    GuiServices m_services;
    CRecordingsListCtrl m_list;
    std::filesystem::path m_folder;
    IRecordingPlayer* m_player = nullptr;
    std::string m_computerName;
    std::vector<RecordingEntry> m_entries;
    RecordingPlayback m_playback;
    int m_lastDrawnPlayingRow = -1;
    int m_margin = -1;
    bool m_refreshing = false;
    QFont m_bold;
    QFont m_normal;
    QFont m_glyph;
    std::unique_ptr<controls::ImageList> m_qualityImages;
    MenuRunner m_menuRunner;
    Confirm m_confirm;
    Notify m_notify;
};
