#pragma once
// CMt2MenuDlg: the vertical menu bar that slides in beside the single-unit
// window's global commands bar. Some of its buttons open a pop-up menu beside
// the button, the others hand their command to the owner window; the bar
// closes after each command and after 20 seconds without use. What it shows
// and where it goes comes from mt2_menu_model.h.
#include "app/ui/b_dialog.h"
#include "app/window_timer.h"
#include "controls/buttons/image_list.h"
#include "controls/lists/vex_grid.h"

#include <memory>

class CButtonMenuDlg;
class CProfileStorage;
class SettingsSaver;
class CDatabase;
class CQx4;

class CMt2MenuDlg : public CBDialog {
public:
    using COLORREF = platform::gui::COLORREF;
    static constexpr unsigned kTemplateId = 366;

    explicit CMt2MenuDlg(QWidget* parent = nullptr);
    ~CMt2MenuDlg() override;

    // Filled by the owner before the bar runs.
    void SetAnchorRect(const QRect& menuCell); // the owner's MENU cell on the screen
    void SetWorkRect(const QRect& work) { m_work = work; }
    void SetColours(COLORREF background, COLORREF imageBackground, COLORREF text);
    void SetUnit(CQx4* unit) { m_unit = unit; }
    void SetOwner(platform::Window* owner) { m_owner = owner; }
    void SetCallerDatabase(CDatabase* database) { m_database = database; }
    void SetFace(std::string face) { m_face = std::move(face); }
    // The settings the pop-ups read their layout direction from.
    void SetSettings(CProfileStorage* settings);
    // Tests shorten the 20 seconds.
    void SetAutoCloseTime(int milliseconds) { m_autoCloseTime = milliseconds; }

    // Runs the bar modally, sliding in from the left and out to the left.
    int RunSlidIn();

    CVexGrid& Grid() { return m_grid; }
    int RowHeight() const { return m_rowHeight; }
    const CWindowTimer& AutoCloseTimer() const { return m_autoClose; }
    CButtonMenuDlg* OpenPopUp() const { return m_popUp; }

protected:
    bool OnInitDialog() override;
    void OnCommand(std::uint32_t id, std::intptr_t param) override;
    void OnTimer(std::uint32_t id) override;

private:
    void BuildGrid(int rowHeight);
    void RestartAutoClose();
    // A pop-up menu in the bar's look: StartMenu before its items, RunMenu
    // after them (the menu is the bar's open pop-up while it runs).
    void StartMenu(CButtonMenuDlg& menu) const;
    int RunMenu(CButtonMenuDlg& menu, const QRect& anchor);
    // The pop-up of a command's items; its choice goes to the owner.
    void RunPopUp(int command, const QRect& anchor);
    // The control-interface list: the chosen link becomes the unit's.
    void ChooseControlInterface();
    void ShowControlInterfaceButton();
    // "Select Preset" (mt2_select_preset.cpp): under the unit's configuration
    // lock and the user login, the chosen preset is loaded at the unit.
    void SelectPreset();
    void ChooseAndLoadPreset();
    // A message to the operator through the unit's message history.
    void TellThroughUnit(const std::string& text);
    void FinishAfterPopUp(int result, int chosen);
    void PostToOwner(int command);
    void EndBar(int result);
    bool PointerOverBar() const;

    QRect m_anchor;
    QRect m_work;
    QRect m_lastCell;
    COLORREF m_background;
    COLORREF m_imageBackground;
    COLORREF m_text;
    std::string m_face = "Tahoma";
    CQx4* m_unit = nullptr;
    platform::Window* m_owner = nullptr;
    CDatabase* m_database = nullptr;
    CProfileStorage* m_settings = nullptr;
    // The bar's saves (the chosen link): asks once about a data file kept unread.
    std::unique_ptr<SettingsSaver> m_saver;
    CButtonMenuDlg* m_popUp = nullptr;
    CWindowTimer m_autoClose;
    int m_autoCloseTime;
    int m_rowHeight = 33;
    bool m_ending = false;
    std::unique_ptr<controls::ImageList> m_images;
    CVexGrid m_grid;
};
