#pragma once
// CModeSelectorDlg: the "DIAL PANEL" of the main window. It holds the number
// to dial next, the HD choice and the recent numbers. The operator prepares a
// number here (typed, from the dial dialog, the recent numbers or a quick
// dial), then presses CALL on a free line of a unit tile, which dials it and
// adds it to the recent numbers.
//
// Whenever the HD choice changes the parent is told with command 40137 (the
// main window then refreshes the tiles).
#include "app/ui/b_dialog.h"
#include "app/ui/gui_services.h"
#include "controls/buttons/vex_button.h"
#include "controls/lists/vex_edit.h"
#include "controls/lists/vex_grid.h"
#include "ui/operator/dial_panel_rules.h"
#include "util/history_list.h"

#include <functional>
#include <string>
#include <string_view>

class CDatabase;

class CModeSelectorDlg : public CBDialog {
public:
    // The caller database whose phone book the dial dialog shows (null: none).
    void SetCallerDatabase(CDatabase* database) { m_callerDatabase = database; }
    // The dial dialog shows the phone book beside its keypad once the database
    // is open (while it is away, a line in its place says so).
    bool HasPhoneBook() const;

    static constexpr unsigned kTemplateId = 906;
    static constexpr int kHeaderId = 1478;
    static constexpr int kHdToggleId = 1477;
    static constexpr int kRecentId = 1476;
    static constexpr int kDialDialogId = 1475;
    static constexpr int kNumberEditId = 723;
    static constexpr std::uint32_t kHdChangedCommand = 40137;

    CModeSelectorDlg(QWidget* parent, const GuiServices& gui);
    ~CModeSelectorDlg() override;

    // Whether any used and online unit offers HD calls (the overview answers).
    void SetHdAvailability(std::function<bool()> available) { m_hdAvailable = std::move(available); }

    // The number as the edit holds it (at most 20 characters).
    std::string GetNumber();
    void SelectAll();
    // A number chosen elsewhere (a quick dial): HD follows only while shown.
    void SetNumberAndHd(std::string_view number, bool hd);
    // The HD toggle follows the units' HD availability.
    void UpdateHdButton();

    // The recent numbers ("GRL"), newest first; HD calls carry a leading "H".
    CHistoryList& RecentNumbers() { return m_recent; }
    // A call the tile dialled: it heads the recent numbers and the text is selected.
    void AddDialledNumber(std::string_view number, bool hd);
    bool IsHdOn() const { return m_hd.On(); }
    bool IsHdShown() const { return m_hd.Shown(); }

    CVexEdit& NumberEdit() { return m_edit; }
    CVexButton& DialButton() { return m_dialButton; }
    CVexButton& RecentButton() { return m_recentButton; }
    CVexButton& HdToggle() { return m_hdToggle; }
    CVexGrid& Header() { return m_header; }

protected:
    bool OnInitDialog() override;
    void OnCommand(std::uint32_t id, std::intptr_t param) override;

private:
    void SetNumber(std::string_view number);
    void NotifyHdChanged();
    void RunDialDialog();
    void ChooseRecentNumber();
    void BuildHeader();

    GuiServices m_gui;
    CDatabase* m_callerDatabase = nullptr;
    CVexGrid m_header;
    CVexButton m_hdToggle;
    CVexButton m_recentButton;
    CVexButton m_dialButton;
    CVexEdit m_edit;
    CHistoryList m_recent{dialpanel::kRecentCount, "GRL", false, false, nullptr};
    dialpanel::HdChoice m_hd;
    std::function<bool()> m_hdAvailable;
};
