#pragma once
// CBmpLevelSliderCtrl: a fader over a bitmap level meter. A thumb (two images,
// normal and pressed) moves along the meter's bar; pressing on the thumb drags
// it, pressing elsewhere makes it jump there. The owner hears of it like of a
// scroll bar: WM_HSCROLL (horizontal) or WM_VSCROLL (vertical) posted with the
// value in the high word and SB_THUMBTRACK (5) while dragging, SB_THUMBPOSITION
// (4) at a jump or the release.
//
// The bar is the meter less its margins, in the fader's own coordinates. A
// vertical fader counts from the bar's bottom (its minimum) upwards, a
// horizontal one from the bar's left end to the right.
#include "controls/buttons/control_notice.h"
#include "controls/buttons/image_list.h"
#include "controls/buttons/level_indicator.h"

class CBmpLevelSliderCtrl : public CBmpLevelIndicator {
public:
    explicit CBmpLevelSliderCtrl(QWidget* parent = nullptr);

    void SetNoticeSink(controls::ControlNoticeSink sink) { m_sink = std::move(sink); }

    // Two thumb images (normal, pressed) side by side in one bitmap, the mask
    // colour transparent; the thumb goes to the bar's start. False when the
    // bitmap does not load or is narrower than two pixels.
    bool LoadThumbImages(int bitmapId, platform::gui::COLORREF maskColour);
    // False (the range stays) for an empty range, which would leave no pixels per value.
    bool SetValueRange(int minimum, int maximum);
    // Moves the thumb to the value, unless it is being dragged or the value is
    // the last one given.
    void SetValue(int value);
    int GetValue() const;
    void ShowThumb(bool show);

    bool Dragging() const { return m_dragging; }
    QRect ThumbRect() const { return m_thumb; }
    int ThumbCentre() const { return m_centre; }
    // The bar in the fader's own coordinates.
    QRect BarRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceThumb();
    // Along the bar: y for a vertical fader, x for a horizontal one.
    int Along(QPoint point) const { return Vertical() ? point.y() : point.x(); }
    void MoveThumb(int delta);
    void MoveThumbTo(int centre) { MoveThumb(centre - m_centre); }
    void MoveThumbToValue(int value);
    void Post(int code);
    void EndDrag();

    controls::ControlNoticeSink m_sink;
    controls::ImageList m_thumbImages{QSize()};
    QRect m_thumb;
    int m_centre = 0;
    int m_minimum = 0;
    int m_maximum = 100;
    float m_pixelsPerValue = 1.0F;
    bool m_dragging = false;
    int m_lastValue = -1;
    bool m_thumbVisible = true;
};
