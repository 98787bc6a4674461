#pragma once
// CLed: a picture control that shows one of several pictures (LED states),
// optionally combined with masks, optionally stretched to its window, with a
// caption centred on the pictures' bottom edge. It can blink between two
// states and flash its caption.
//
// Masks are black where the picture shows and white elsewhere; a picture is
// white where it is to be transparent. A mask is painted with "not source or
// destination" (turning the picture's area white), then the picture with
// "source and destination", so the background shows around it. While not lit,
// the second mask is merged over the picture the same way (unless each state
// has its own mask).
//
// States are 0 .. count - 1; any other state is refused.
#include "controls/buttons/control_timer.h"
#include "platform/gui/colour.h"

#include <QImage>
#include <QRegion>
#include <QWidget>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CLed : public QWidget {
public:
    using COLORREF = platform::gui::COLORREF;

    static constexpr int kBlinkPeriod = 500;
    static constexpr int kFlashPeriod = 500;

    explicit CLed(QWidget* parent = nullptr);
    ~CLed() override;

    // What makes the blink and flash timers; empty: Qt's event loop. Takes
    // effect for timers made afterwards.
    void SetTimerFactory(controls::ControlTimerFactory factory) { m_timerFactory = std::move(factory); }

    // The pictures (one per state), a mask and a second mask (null images for
    // none); the picture size is that of picture 0.
    void SetPictures(std::vector<QImage> pictures, const QImage& mask = QImage(), const QImage& secondMask = QImage());
    // The same after taking the place of the dialog's control with the id (its
    // position, size and id; the control itself is hidden). False when the
    // parent has no such control; the pictures are set all the same.
    bool SubclassWithPictures(int controlId, std::vector<QImage> pictures, const QImage& mask, const QImage& secondMask,
                              QWidget* parent);
    bool SubclassOneState(int controlId, const QImage& picture, const QImage& mask, QWidget* parent);
    bool SubclassThreeStates(int controlId, const QImage& picture0, const QImage& picture1, const QImage& picture2,
                             const QImage& mask, QWidget* parent);
    // Two states, each with its own mask.
    bool SubclassTwoStates(int controlId, const QImage& picture0, const QImage& picture1, const QImage& mask0,
                           const QImage& mask1, QWidget* parent);

    // Ignored when equal to the state or outside 0 .. count - 1; repaints.
    void SetState(int state);
    int GetState() const { return m_state; }
    int GetPictureCount() const { return m_pictureCount; }
    // Off while in state 1 or 2 goes to state 2 (was on); otherwise 0 or 1.
    void SetOnOff(bool on);
    void SetOn() { SetOnOff(true); }
    void SetOff() { SetOnOff(false); }
    // State 2 becomes 0; other states stay.
    void ResetFromState2();

    // The pair blinking alternates; only states within the pictures are taken.
    void SetBlinkStates(int first, int second);
    void StartBlink();
    // Stops blinking and shows the state.
    void StopBlink(int state);
    bool IsBlinking() const;
    // The caption flashes (black on black every other half second).
    void StartFlash();
    // Stops flashing; the caption keeps its look until the next paint.
    void StopFlash();
    bool FlashPhase() const { return m_flashPhase; }

    // Returns the old flag; repaints when it changed.
    bool SetLit(bool lit);
    bool IsLit() const { return m_lit; }
    void SetBackground(COLORREF colour);
    void SetCaption(std::string_view caption);
    const std::string& GetCaption() const { return m_caption; }
    void SetCaptionColour(COLORREF colour);
    // Pictures are stretched to the window's present size from now on.
    void StretchToWindow();
    // The window's shape: the picture rectangle and the caption box measured at
    // the last paint. True when set.
    bool MakeRegion();
    const QRegion& Region() const { return m_region; }
    // The point (in the parent's coordinates) lies in the window.
    bool HitTest(QPoint point) const;

    QSize PictureSize() const { return QSize(m_pictureWidth, m_pictureHeight); }
    QSize CaptionSize() const { return QSize(m_captionWidth, m_captionHeight); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool TakePlaceOf(int controlId, QWidget* parent);
    void OnBlinkTimer();
    void OnFlashTimer();
    // The pictures combined as the masks ask, at the painted size.
    QImage Compose(QSize size) const;

    int m_pictureHeight = 0;
    int m_pictureWidth = 0;
    int m_pictureCount = 0;
    int m_state = 0;
    int m_blinkFirst = 0;
    int m_blinkSecond = 0;
    std::unique_ptr<controls::ControlTimer> m_blinkTimer;
    std::unique_ptr<controls::ControlTimer> m_flashTimer;
    bool m_flashPhase = false;
    std::vector<QImage> m_pictures;
    QImage m_mask;
    QImage m_secondMask;
    bool m_lit = true;
    std::string m_caption;
    COLORREF m_captionColour = 0xFFFFFF;
    int m_windowHeight = 0;
    int m_windowWidth = 0;
    bool m_stretch = false;
    bool m_perStateMasks = false;
    bool m_backgroundOn = false;
    COLORREF m_background = 0;
    QRegion m_region;
    bool m_regionSet = false;
    int m_captionWidth = 0;
    int m_captionHeight = 0;
    controls::ControlTimerFactory m_timerFactory;
};
