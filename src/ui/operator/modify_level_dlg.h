#pragma once
// CModifyLevelDlg: the small pop-up in which the operator sets a line's level
// in dB on a fader (-16..16) and switches the line's level control (AGC). Both
// are written into the unit's per-line information registers as they change
// (line_level_register.h); the fader's LED bar shows the line's level as the
// unit reports it. While the level control is on the fader ignores the mouse.
#include "app/ui/b_dialog.h"

#include <QRect>

#include <cstdint>

class CLedSliderCtrl;
class CQx4;
class CVexButton;
class QLabel;

class CModifyLevelDlg : public CBDialog {
public:
    static constexpr unsigned kTemplateId = 341;
    static constexpr int kLevelControlId = 1011;
    static constexpr int kSliderId = 1531;
    static constexpr int kFaderId = 1532;
    static constexpr int kValueId = 1533;

    explicit CModifyLevelDlg(QWidget* parent = nullptr, platform::gui::COLORREF background = 0x3A3A3A);
    ~CModifyLevelDlg() override;

    bool Create(unsigned templateId, QWidget* parent = nullptr) override;

    // Before the window is made.
    void SetUnit(CQx4* unit, int line);
    // Screen rectangles of the line panel it opens from and of the main window.
    void SetOwnerRects(QRect owner, QRect main);

    // Level and level control from the unit.
    void Refresh();
    // The fader's LED level: the line's reported level.
    void RefreshMeter();

    CLedSliderCtrl* Fader() const { return m_fader; }
    CVexButton* LevelControlButton() const { return m_levelControl; }
    std::string ValueText() const;

protected:
    bool OnInitDialog() override;
    void OnCommand(std::uint32_t id, std::intptr_t param) override;
    void changeEvent(QEvent* event) override;
    // A raised edge, open towards the line panel beside it.
    bool OnEraseBkgnd(QPainter& painter) override;

private:
    void OnFaderMoved(int code, int value);

    CQx4* m_unit = nullptr;
    int m_line = 0;
    QRect m_ownerRect;
    QRect m_mainRect;
    bool m_closeOnDeactivate = true;
    platform::gui::COLORREF m_background;
    CLedSliderCtrl* m_fader = nullptr;
    CVexButton* m_levelControl = nullptr;
    CVexButton* m_close = nullptr;
    QLabel* m_value = nullptr;
    bool m_levelControlShown = false;
};
