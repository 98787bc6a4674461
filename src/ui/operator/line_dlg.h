#pragma once
// CLineDlg: the panel of one telephone line in the single-unit window. One
// grid covers it: the line-number badge, the caller-screening fields (name,
// town, number, information) with SELECT and ASSIGN, the caller's gender and
// mood, the received DTMF, the line label with the PRE TALK / HOLD / ON AIR /
// DROP / R buttons, and the AGC state. Unlike the unit tile it routes the line
// to an explicit audio target for this PC's station and edits the caller
// record in place. What the buttons look like and what a click does come from
// line_panel_rules.h; this class binds the grid to them.
#include "app/ui/b_dialog.h"
#include "app/ui/gui_services.h"
#include "app/window_timer.h"
#include "controls/buttons/image_list.h"
#include "controls/buttons/level_indicator.h"
#include "controls/lists/vex_edit.h"
#include "controls/lists/vex_grid.h"
#include "registers/caller_state_view.h"

#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <string>

class CDatabase;
class CQx4;
class CDtmfPad;
class CLineCallState;
class CModifyLevelDlg;
struct LinePanelInput;

class CLineDlg : public CBDialog {
public:
    static constexpr unsigned kTemplateId = 330;
    static constexpr unsigned kSmallTemplateId = 920;
    static constexpr int kGridId = 1669;
    // Commands of the grid cells and fields.
    static constexpr std::uint32_t kPreTalkCommand = 1003;
    static constexpr std::uint32_t kHoldCommand = 1004;
    static constexpr std::uint32_t kOnAirCommand = 1005;
    static constexpr std::uint32_t kDropCommand = 1006;
    static constexpr std::uint32_t kRecallCommand = 1007;
    static constexpr std::uint32_t kOnAir2Command = 1008;
    static constexpr std::uint32_t kOnAir1Command = 1009;
    static constexpr std::uint32_t kDtmfPadCommand = 1010;
    static constexpr std::uint32_t kAgcCommand = 1011;
    static constexpr std::uint32_t kGenderCommand = 1469;
    static constexpr std::uint32_t kMoodCommand = 1470;
    static constexpr std::uint32_t kSelectNumberCommand = 1540;
    static constexpr std::uint32_t kAssignCallerCommand = 1579;
    static constexpr std::uint32_t kLevelPopUpCommand = 40135;
    static constexpr std::uint32_t kCauseTimerId = 1;
    static constexpr std::uint32_t kCauseShowMs = 5500;
    static constexpr std::uint32_t kDtmfTimerId = 5;
    static constexpr std::uint32_t kDtmfShowMs = 5500;
    static constexpr int kModeDialDialog = 10;

    CLineDlg(QWidget* parent, const GuiServices& gui);
    ~CLineDlg() override;

    // The owner's assignment: unit (not owned), line 0..5, the dial mode and the
    // owner's DTMF pad (null: a modal pad runs), then the window from its
    // template, placed and refreshed.
    bool Assign(CQx4* unit, int line, int mode, CDtmfPad* pad, unsigned templateId = kTemplateId);
    CQx4* GetUnit() const { return m_unit; }
    int GetLine() const { return m_line; }

    void Refresh();
    // True when the ON AIR arrangement changed.
    bool RefreshButtons();
    void RefreshCallerInfo();
    // True when the DTMF event line changed visibility.
    bool RefreshDtmf();
    // The line's levels: both meters and the open level pop-up's meter.
    void RefreshLevels();
    // The level pop-up while it runs, else null.
    CModifyLevelDlg* OpenLevelPopUp() const { return m_levelPopUp; }
    // True while one of the panel's own handlers runs: a dialog, a menu or a
    // caller-database write inside it turns the event loop, and the panel must
    // outlive it. The owner then waits with destroying it until `whenDone` runs
    // (right after the last handler returned, the panel still on the stack).
    bool IsRunningHandler() const { return m_handlerDepth > 0; }
    void SetHandlerDoneCallback(std::function<void()> whenDone) { m_handlerDone = std::move(whenDone); }

    CVexGrid& Grid() { return m_grid; }
    CVexEdit& NameField() { return m_name; }
    CVexEdit& TownField() { return m_town; }
    CVexEdit& NumberField() { return m_number; }
    CVexEdit& InformationField() { return m_information; }
    // Meter 1 shows what goes out (TX), meter 2 what comes in (RX).
    CBmpLevelIndicator& TxMeter() { return m_meterTx; }
    CBmpLevelIndicator& RxMeter() { return m_meterRx; }
    // 0 nothing, 1 and 3 a display name, 2 look-up running, 4 a full record, 6 edited.
    int GetScreeningStatus() const { return m_screeningStatus; }
    platform::gui::COLORREF GetPanelColour() const { return m_panelColour; }

protected:
    bool OnInitDialog() override;
    void OnCommand(std::uint32_t id, std::intptr_t param) override;
    void OnTimer(std::uint32_t id) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Counts the panel's running handlers; the last one to end calls the owner back.
    class HandlerScope {
    public:
        explicit HandlerScope(CLineDlg& panel);
        ~HandlerScope();
        HandlerScope(const HandlerScope&) = delete;
        HandlerScope& operator=(const HandlerScope&) = delete;

    private:
        // The panel may be freed under a handler by its window's end.
        QPointer<CLineDlg> m_panel;
    };
    CLineCallState* Line() const;
    // The line's caller database while it has one, else null.
    CDatabase* LineDatabase() const;
    int Station() const;
    bool IsRefused() const;
    void BuildImageLists();
    void LayoutGrid();
    void PlaceFields();
    void PlaceMeters();
    // ---- level meters, indicator, DTMF (line_dlg_display.cpp) ----
    void SetUpMeters();
    QSize MeterSize() const;
    std::unique_ptr<controls::ImageList> MakeIndicatorImages() const;
    // The caller marks' pictures at that size: gender, or mood with the blocked marks after it.
    std::unique_ptr<controls::ImageList> MakeMarkImages(bool mood, QSize size) const;
    // Gender and mood cells: caption and picture of the value shown.
    void ShowMarks(int gender, int mood);
    // The caller marks and R draw their symbols in the symbol font while it is installed.
    bool HasSymbolFont() const;
    void RefreshIndicator();
    void OnDtmfTimer();
    // An old received code on an ON AIR line in event mode starts the line's event mode over.
    void ResetStaleDtmfCode(const LinePanelInput& in);
    void SetPanelColour(platform::gui::COLORREF colour, bool force);
    void RefreshNumberField();

    // ---- commands (line_dlg_commands.cpp) ----
    void RouteLine(int target);
    void DropOrMark();
    void Recall();
    void RunDtmfPad();
    void ToggleAgc();
    void RunLevelPopUp();
    void SelectNumber();
    // ASSIGN: the caller database's record picked for the busy line goes to the unit.
    void AssignCaller();
    void ChooseGender();
    void ChooseMood();
    // Runs the dial dialog in the template for this line; its number and kind, or false.
    bool AskNumber(unsigned templateId, std::string& number, int& kind, int* result = nullptr);
    // The screening fields' edit mode; leaving it writes the record.
    void SetEditMode(CVexEdit& field, bool readOnly);
    // The edited caller goes into the line's caller-state block and to the unit.
    void StoreCaller(const std::function<void(CCallerStateView&)>& change);
    // Runs the gender or mood menu at the cell: the chosen item, or -1.
    int RunSelectorMenu(const char* cell, bool mood);

    CVexGrid m_grid;
    CVexEdit m_name, m_town, m_number, m_information;
    CBmpLevelIndicator m_meterTx, m_meterRx;
    std::unique_ptr<controls::ImageList> m_buttonImages, m_onAirImages, m_smallImages, m_badgeImages;
    std::unique_ptr<controls::ImageList> m_indicatorImages;
    std::unique_ptr<controls::ImageList> m_genderImages, m_moodImages;
    CWindowTimer m_causeTimer;
    CWindowTimer m_dtmfTimer;
    std::uint32_t m_lastKeyTick = 0;
    CQx4* m_unit = nullptr;
    int m_line = -1;
    int m_mode = 0;
    CDtmfPad* m_pad = nullptr;
    CModifyLevelDlg* m_levelPopUp = nullptr;
    GuiServices m_gui;
    unsigned m_lastMode = 0xFFFFFFFFu;
    bool m_lastTwoOnAir = false;
    bool m_lastMirrored = false;
    int m_screeningStatus = 0;
    std::string m_lastCallerText;
    CCallerStateView m_cachedBlock = CCallerStateView::CreateOwned();
    bool m_busy = false;
    int m_handlerDepth = 0;
    std::function<void()> m_handlerDone;
    bool m_suppressFocus = false;
    platform::gui::COLORREF m_panelColour = 0x2D2D2D;
    int m_layoutWidth = -1, m_layoutHeight = -1;
};
