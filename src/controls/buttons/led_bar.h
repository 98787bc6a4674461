#pragma once
// CLedProgressCtrl: a vertical level bar of LED segments in three colour zones
// (segment 0 at the bottom), with a level that rises at once and falls by 1.5
// segments every 50 ms, and a peak marker that snaps to the level every
// 2000 ms. It draws its segments from an unlit and a lit column bitmap, or,
// without bitmaps, paints them in the zone colours.
//
// Levels count in segments: a value v shows (v - lower) x count / (upper -
// lower) segments; a value above upper fills the bar.
#include "controls/buttons/button_bitmaps.h"
#include "controls/buttons/control_timer.h"
#include "controls/buttons/image_list.h"
#include "platform/gui/colour.h"

#include <QBrush>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class CLedProgressCtrl : public QWidget {
public:
    using COLORREF = platform::gui::COLORREF;

    static constexpr std::uint32_t kPeakPeriod = 2000;
    static constexpr std::uint32_t kFallPeriod = 50;

    explicit CLedProgressCtrl(QWidget* parent = nullptr);
    ~CLedProgressCtrl() override;

    void SetBitmapSource(ButtonBitmapSource source) { m_bitmapSource = std::move(source); }
    // Takes effect for timers made afterwards (they start at the first paint).
    void SetTimerFactory(controls::ControlTimerFactory factory) { m_timerFactory = std::move(factory); }

    // The unlit and lit segment columns by id; bitmap mode from now on. False
    // (nothing changes) when either does not load.
    bool LoadBitmaps(int offBitmapId, int onBitmapId);
    void SetBkColor(COLORREF colour, const QBrush* brush = nullptr);
    // Segment width (-1: a third of the window) and bar height (-1: the window's)
    // at 96 DPI, scaled by the factors; the bar is centred in the window and
    // moved down by yOffset. False (nothing changes) for a count below 1.
    bool SetLayout(int segmentWidth, int barHeight, int yOffset, int count, float xScale, float yScale);
    // Segments per unit from the count of this moment. False (the range stays)
    // for equal bounds, which would give no scale.
    bool SetRange(int lower, int upper);
    void SetLevel(int value);
    void SetZones(int zone2Start, int zone3Start);
    // An image drawn at the top-left, its mask colour transparent; the mask
    // colour becomes the background colour.
    bool SetBackgroundImage(int bitmapId, COLORREF maskColour);

    float Level() const { return m_level; }
    int Peak() const { return m_peak; }
    int SegmentCount() const { return m_count; }
    float SegmentsPerUnit() const { return m_segmentsPerUnit; }
    int Pitch() const { return m_pitch; }
    QRect BarRect() const { return m_bar; }
    bool BitmapMode() const { return m_bitmapMode; }
    // How many pixels of the bar are lit: pitch x level, within the bar.
    int LitHeight() const;
    bool TimersRunning() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    virtual void DrawBar(QPainter& painter);
    const ButtonBitmapSource& BitmapSource() const { return m_bitmapSource; }

    QRect m_window;
    QRect m_bar; // left, top inclusive; the bar's bottom edge is m_bar.y() + m_bar.height()
    int m_segmentWidth = 0;
    int m_pitch = 0;

private:
    void StartTimers();
    void OnPeakTimer();
    void OnFallTimer();
    int ZoneOf(int segment, bool inclusive) const;
    void DrawBitmaps(QPainter& painter);
    void DrawSegments(QPainter& painter);

    ButtonBitmapSource m_bitmapSource;
    controls::ControlTimerFactory m_timerFactory;
    std::unique_ptr<controls::ControlTimer> m_peakTimer;
    std::unique_ptr<controls::ControlTimer> m_fallTimer;

    std::optional<controls::ImageList> m_backgroundImage;
    QImage m_offBitmap;
    QImage m_onBitmap;
    bool m_bitmapMode = false;
    int m_inset = 0;
    int m_halfGap = 0;
    COLORREF m_background = 0xC00000;
    COLORREF m_barBackground = 0;
    std::array<COLORREF, 3> m_lit{0x00FF00, 0x00FFFF, 0x0000FF};
    std::array<COLORREF, 3> m_unlit{0x003200, 0x003232, 0x000032};
    COLORREF m_frame = 0xFFFFFF;
    std::optional<QBrush> m_backgroundBrush;
    int m_count = 113;
    float m_level = 0;
    int m_peak = 0;
    float m_fallStep = 1.5F;
    int m_lower = 0;
    int m_upper = 255;
    float m_segmentsPerUnit = 0;
    int m_zone2Start = 85;
    int m_zone3Start = 99;
    int m_peakMarkerWidth = 14;
};
