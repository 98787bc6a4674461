#pragma once
// CLedSliderCtrl: an LED bar with a fader knob over it. The knob moves along
// the bar (its centre at the bar's bottom for the lowest value); pressing on
// the knob drags it, pressing elsewhere makes it jump there. The owner hears
// of it like of a vertical scroll bar: WM_VSCROLL posted with the value in the
// high word and SB_THUMBTRACK (5) while dragging, SB_THUMBPOSITION (4) at a
// jump or the release.
//
// The knob's value range is its own (SetRange here); the LED level range is
// the bar's (CLedProgressCtrl::SetRange).
#include "controls/buttons/control_notice.h"
#include "controls/buttons/led_bar.h"

class CLedSliderCtrl : public CLedProgressCtrl {
public:
    explicit CLedSliderCtrl(QWidget* parent = nullptr);

    void SetNoticeSink(controls::ControlNoticeSink sink) { m_sink = std::move(sink); }

    // The knob strip: imageCount knobs side by side, the mask colour
    // transparent, brought to the scaled knob size (at most the window's). False
    // when the bitmap does not load or the count is below 1.
    bool SetThumbImage(int bitmapId, int imageCount, COLORREF maskColour, float xScale, float yScale);
    // The knob's value range over the bar as laid out now. False (the range
    // stays) for equal bounds.
    bool SetRange(int lower, int upper);
    void SetValue(int value);
    int GetValue() const;
    void SetThumbImageIndices(int normal, int pressed);
    void ShowThumb(bool show);
    // The knob to the bar's bottom (the lowest value), centred on the bar.
    void PlaceThumb();
    // A fader that ignores the mouse (while something else holds the level).
    void EnableMouse(bool enable) { m_mouseEnabled = enable; }
    // Bitmaps, layout and knob in one call: when the bar and the knob fit into
    // the window more than 1 % larger, everything is enlarged by that factor.
    bool Setup(int offId, int onId, int knobId, int yOffset, int count, int imageCount, COLORREF maskColour);

    bool Dragging() const { return m_dragging; }
    QRect ThumbRect() const { return m_knob; }
    int ThumbCentre() const { return m_centre; }

protected:
    void DrawBar(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void MoveThumbTo(int centre);
    void Post(int code);
    int BarBottom() const { return m_bar.y() + m_bar.height(); }

    controls::ControlNoticeSink m_sink;
    controls::ImageList m_knobImages{QSize()};
    QRect m_knob;
    int m_knobWidth = 0;
    int m_knobHeight = 0;
    int m_centre = -10000;
    int m_lower = 0;
    int m_upper = 0;
    int m_pixelSpan = 0;
    float m_pixelsPerStep = 1.0F;
    int m_normalImage = 0;
    int m_pressedImage = 1;
    bool m_dragging = false;
    bool m_knobVisible = true;
    bool m_mouseEnabled = true;
    int m_lastValue = -10000;
    float m_xScale = 1.0F;
    float m_yScale = 1.0F;
};
