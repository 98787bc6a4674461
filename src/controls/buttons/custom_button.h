#pragma once
// CCustomButton: the base of a family of buttons that handle a button's
// behaviour themselves and draw every state: click, check box and radio logic,
// focus, press-and-hold, animation frames. It keeps the button state word
// itself (bits 0-1 check state: 0 unchecked, 1 checked, 2 indeterminate; bit 2
// pushed; bit 3 focus) and offers the button messages as member functions, so
// derived classes only draw.
//
// The base is not "custom": it behaves and paints as a plain push button.
// Derived classes that answer IsCustom() with true get the family's handling:
// - a press inside the hit area pushes the button and takes the focus; moving
//   while held shows pushed exactly while the pointer is inside;
// - the release inside clicks (BM_CLICK), unless press-and-hold is on: then the
//   hold timer clicks once after the hold delay (with the hold command id when
//   one is set) and the release clicks only when a hold command is set and the
//   timer has not clicked yet;
// - a click toggles a check box (a 3-state box goes unchecked, checked,
//   indeterminate), checks an automatic radio button and unchecks the other radio
//   buttons of its group, takes the focus and tells the parent: clicked() (the
//   dialog's BN_CLICKED with the control id), or for a hold command the command
//   sent to a parent that is a command window.
//
// The kind of button is the low four bits of its style (SetButtonStyle): check
// boxes 2, 3, 5, 6 (three states 5 and 6), radio buttons 4 and 9, automatic 3,
// 6, 9. A radio group runs from the nearest sibling at or before the button that
// has WS_GROUP to the next one that has it.
//
// Timers (hold, animation frames, blinking) come from the timer factory its
// creator hands it; without one they run on Qt's event loop.
#include "controls/buttons/control_timer.h"

#include <QAbstractButton>
#include <QPointer>
#include <QRect>
#include <QRegion>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QPainter;

// The clickable area of a button: a region (may be empty) and its bounding box.
class CHitRgn {
public:
    void Set(const QRegion& region);
    void SetRect(const QRect& rect);
    void Clear() { Set(QRegion()); }
    const QRegion& Region() const { return m_region; }
    const QRect& Box() const { return m_box; }
    // Inside the region; inside the box while the region is empty.
    bool Contains(QPoint point) const;
    void Translate(QPoint offset);

private:
    QRegion m_region;
    QRect m_box;
};

// The frame timer of an animated button: frames 1 .. count, one every elapse.
class CAnimationTimer {
public:
    static constexpr unsigned kTimerId = 503;

    // Starts with frame 1 (restarts a running animation).
    void Start(const controls::ControlTimerFactory& factory, int frames, int elapse, std::function<void()> onTick);
    void Stop();
    // Moves to the next frame; after the last comes frame 1.
    void Advance();
    bool IsRunning() const { return m_running; }
    int FrameCount() const { return m_frameCount; }
    int CurrentFrame() const { return m_currentFrame; }
    int Elapse() const { return m_elapse; }

private:
    std::unique_ptr<controls::ControlTimer> m_timer;
    int m_elapse = 0;
    int m_frameCount = 0;
    int m_currentFrame = 0;
    bool m_running = false;
};

// What a button draws from.
struct CustomDrawState {
    QRect rect;
    std::string text;
    bool checked = false;
    bool indeterminate = false;
    bool pushed = false;
    bool hover = false;
    bool focus = false;
    bool enabled = true;
    int frameCount = 0;
    int currentFrame = 0;
};

class CCustomButton : public QAbstractButton {
public:
    static constexpr unsigned BST_UNCHECKED = 0x0000;
    static constexpr unsigned BST_CHECKED = 0x0001;
    static constexpr unsigned BST_INDETERMINATE = 0x0002;
    static constexpr unsigned BST_PUSHED = 0x0004;
    static constexpr unsigned BST_FOCUS = 0x0008;
    static constexpr unsigned kCheckBits = 0x0003;
    static constexpr int kDefaultHoldDelay = 2000;

    explicit CCustomButton(QWidget* parent = nullptr);
    ~CCustomButton() override;

    void SetTimerFactory(controls::ControlTimerFactory factory) { m_timerFactory = std::move(factory); }

    // The window style: its low four bits are the kind, WS_GROUP starts a radio group.
    void SetButtonStyle(std::uint32_t style);
    std::uint32_t GetButtonStyle() const { return m_style; }
    bool IsCheckBox() const;
    bool IsThreeState() const;
    bool IsRadioButton() const;
    bool IsAutomatic() const;
    bool StartsGroup() const;

    // ---- the button messages ----
    // A click: check logic, focus, the parent told, clicked set.
    void Click();
    // Ends a press; 2 sets indeterminate, any other value clears it and checks
    // (value != 0) a check box or radio button.
    void SetCheck(int check);
    int GetCheck() const { return static_cast<int>(m_state & kCheckBits); }
    // Replaces the whole state word and ends a press.
    void SetState(unsigned state);
    unsigned GetState() const { return m_state; }
    // Changes one bit of the state word; repaints when it changed.
    void SetStateBit(unsigned bit, bool on);

    // ---- press-and-hold ----
    void SetPressAndHold(bool on, unsigned holdCommand = 0, int delayMilliseconds = kDefaultHoldDelay);
    bool PressAndHold() const { return m_pressAndHold; }
    unsigned HoldCommand() const { return m_holdCommand; }
    int HoldDelay() const { return m_holdDelay; }
    // Of the last press: how long it lasted (whole seconds) and whether it clicked.
    long long PressDuration() const { return m_pressDuration; }
    bool ClickedDuringPress() const { return m_clicked; }

    // ---- animation ----
    // Stops the animation; with on, runs frames 1 .. frames, one every elapse ms.
    void StartAnimation(bool on, int frames, int elapse);
    const CAnimationTimer& Animation() const { return m_animation; }

    const CHitRgn& HitArea() const { return m_hitArea; }
    bool IsTracking() const { return m_tracking; }
    // The widget that had the focus before this button took it.
    QWidget* PreviousFocusWindow() const { return m_previousFocus.data(); }

    // ---- what derived classes provide ----
    virtual bool IsCustom() const { return false; }
    virtual void Draw(QPainter& painter, const QRect& rect, const CustomDrawState& state);
    // The hit area for the client rectangle; false: the client rectangle.
    virtual bool GetHitRect(const QRect& client, CHitRgn& out) const;
    virtual bool IsHoverTracking() const { return false; }
    virtual void OnHoverChanged(bool hover);

    // The record the next paint draws from.
    CustomDrawState DrawState() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Hover tracking ends when the pointer leaves the window.
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

    // Fits the window to the hit area (GetHitRect), as a size change does.
    void UpdateHitArea();
    const controls::ControlTimerFactory& TimerFactory() const { return m_timerFactory; }

private:
    void Press(QPoint point);
    void EndPress();
    void DoClick(bool fromHoldTimer);
    void OnHoldTimer();
    void UncheckGroupSiblings();
    // Sends the command to the parent when it is a command window.
    void SendCommandToParent(unsigned id);

    unsigned m_state = 0;
    CHitRgn m_hitArea;
    bool m_tracking = false;
    CAnimationTimer m_animation;
    long long m_pressTime = 0;
    long long m_pressDuration = 0;
    bool m_pressAndHold = false;
    std::unique_ptr<controls::ControlTimer> m_holdTimer;
    int m_holdDelay = kDefaultHoldDelay;
    unsigned m_holdCommand = 0;
    bool m_clicked = false;
    QPointer<QWidget> m_previousFocus;

    std::uint32_t m_style = 0;
    bool m_captured = false;
    controls::ControlTimerFactory m_timerFactory;
};
