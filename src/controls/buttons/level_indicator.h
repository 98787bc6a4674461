#pragma once
// CBmpLevelIndicator: a level meter cut from two pictures of the whole meter, an
// unlit and a lit one of the same size. The lit picture shows from the start of
// the scale up to the level, the unlit one beyond it. A peak strip holds the
// highest recent level for 20 ticks, a marker strip can mark a reference level,
// and a symbol image can sit at the end of the bar. One channel fills the whole
// meter; two channels share it in halves (upper/lower, or left/right when
// vertical). Levels fall back under a 50 ms timer from the controls' timer
// factory.
//
// Horizontal meters in a right-to-left window read from the right: their
// pictures are mirrored and the bar grows from the right edge.
#include "controls/buttons/button_bitmaps.h"
#include "controls/buttons/control_timer.h"
#include "controls/buttons/image_list.h"
#include "controls/buttons/level_meter_levels.h"

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>

class CBmpLevelIndicator : public QWidget {
public:
    static constexpr std::uint32_t kTimerPeriod = 50;

    explicit CBmpLevelIndicator(QWidget* parent = nullptr);
    ~CBmpLevelIndicator() override;

    // ---- services its creator hands it ----
    // Where the pictures come from (the resource library current at the call).
    void SetBitmapSource(ButtonBitmapSource source) { m_bitmapSource = std::move(source); }
    // What makes timer 1; empty: Qt's event loop. Takes effect at the next start.
    void SetTimerFactory(controls::ControlTimerFactory factory) { m_timerFactory = std::move(factory); }

    // Loads the pictures, brings them to the meter's size and sizes the window to
    // it, then restarts timer 1. An alternative id of -1 (or one that does not
    // load) takes the normal picture. A step below 1 counts as 1. False when the
    // unlit or lit picture does not load: the meter then has no pictures and
    // keeps its previous ids and geometry.
    bool SetBitmaps(bool vertical, bool normalDirection, int unlitId, int litId, int altUnlitId, int altLitId, int step,
                    int marginLeft, int marginTop, int marginRight, int marginBottom);
    bool SetBitmaps(bool vertical, bool normalDirection, int unlitId, int litId, int altLitId, int step, int marginLeft,
                    int marginTop, int marginRight, int marginBottom);
    bool SetBitmaps(bool vertical, bool normalDirection, int unlitId, int litId, int step, int marginLeft,
                    int marginTop, int marginRight, int marginBottom);

    void SetRange(int a, int b);
    // One channel; returns the shown level.
    int SetLevel(int level);
    void SetLevels(int a, int b);
    void SetMarker(int distanceFromMaximum);
    void SetAlternateBitmaps(bool useAltUnlit, bool useAltLit);
    void SetAlternateBitmap(bool use) { SetAlternateBitmaps(use, use); }

    // Symbols: a strip of images of symbolWidth (black transparent), cut from a
    // bitmap by id. False when it does not load.
    bool LoadSymbolImages(int bitmapId, int symbolWidth, int symbolIndex);
    // Another list: taken over (left empty) or copied. False without a list.
    bool SetSymbolImageList(controls::ImageList* list, int symbolIndex, bool takeOver);
    void SetSymbolImage(int index) { m_symbolIndex = static_cast<std::int16_t>(index); }
    int SymbolImage() const { return m_symbolIndex; }

    void RestartTimer();
    // Restarts a timer that rests.
    void ResumeTimer();
    // Stops timer 1 and drops the peak.
    void Stop();
    // The window rectangle in parent coordinates, less the margins.
    QRect GetBarRect() const;

    const controls::LevelMeterLevels& Levels() const { return m_levels; }
    // Running, or resting until the next level comes.
    bool TimerRunning() const { return (m_timer && m_timer->IsRunning()) || m_resting; }
    bool Vertical() const { return m_vertical; }
    int Step() const { return m_step; }
    QSize MeterSize() const { return {m_width, m_height}; }
    // The position of a value along the bar from its start, in pixels (see the
    // scale below); mirrored layouts count from the right edge.
    float ScalePosition(int value) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The meter without anything drawn over it, for the fader.
    void PaintMeter(QPainter& painter) const;
    bool RightToLeft() const;
    const ButtonBitmapSource& BitmapSource() const { return m_bitmapSource; }

    int m_marginLeft = 0;
    int m_marginTop = 0;
    int m_marginRight = 0;
    int m_marginBottom = 0;

private:
    struct Pictures {
        QImage unlit, lit, altUnlit, altLit;
    };
    bool LoadPictures(Pictures& pictures, int unlitId, int litId, int& altUnlitId, int& altLitId) const;
    void FitPictures(Pictures& pictures);
    void OnTimer();
    const QImage& UnlitPicture() const;
    const QImage& LitPicture() const;
    void PaintBar(QPainter& painter, int level, QRect band) const;
    void PaintReversed(QPainter& painter) const;
    void PaintStrip(QPainter& painter, int value) const;
    void PaintSymbol(QPainter& painter) const;

    ButtonBitmapSource m_bitmapSource;
    controls::ControlTimerFactory m_timerFactory;
    std::unique_ptr<controls::ControlTimer> m_timer;
    controls::LevelMeterLevels m_levels;

    std::optional<platform::gui::ResourceLibrary> m_resources; // where the pictures came from
    int m_unlitId = -1;
    int m_litId = -1;
    int m_altUnlitId = -1;
    int m_altLitId = -1;
    bool m_vertical = false;
    bool m_normalDirection = true;
    int m_step = 1;
    int m_width = 0;
    int m_height = 0;
    bool m_useAltLit = false;
    bool m_useAltUnlit = false;
    Pictures m_pictures;
    bool m_reloading = false;
    // The timer is paused while nothing would move; a new level resumes it.
    bool m_resting = false;

    std::int16_t m_symbolIndex = -1;
    controls::ImageList m_symbols{QSize()};
};
