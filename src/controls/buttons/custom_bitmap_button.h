#pragma once
// The picture members of the custom-drawn button family.
//
// CCustomIconButton: one image centred in a raised (pushed: sunken) edge; a
// checked button shows a sunken well behind it; its hit area reaches 10 pixels
// around the image.
//
// CCustomBitmapButton: state images drawn at the top left over a background
// colour or a part of a background bitmap; the hit area (and so the window) is
// the image cell. Image for the state: the disabled image when disabled, the
// blink image while the blink phase is on, else the pushed, hover or checked
// image (in this order) when its index is set; an unset index, or one the list
// lacks, shows the normal image.
#include "controls/buttons/button_bitmaps.h"
#include "controls/buttons/custom_button.h"
#include "platform/gui/colour.h"

#include <QImage>

#include <cstdint>
#include <memory>

namespace controls {
class ImageList;
}

class CCustomIconButton : public CCustomButton {
public:
    explicit CCustomIconButton(QWidget* parent = nullptr);
    ~CCustomIconButton() override;

    // Where bitmaps by id come from; none loads without it.
    void SetBitmapSource(ButtonBitmapSource source) { m_bitmapSource = std::move(source); }

    // The bitmap's cells become the own list, keyed on the button face colour;
    // with a 1-based index within the list only that image is kept.
    bool LoadIcon(int bitmapId, int index, int width, int height);
    bool LoadIconImage(const QImage& strip, int index, int width, int height);

    bool IsCustom() const override { return true; }
    bool IsHoverTracking() const override;
    void Draw(QPainter& painter, const QRect& rect, const CustomDrawState& state) override;
    bool GetHitRect(const QRect& client, CHitRgn& out) const override;

    // Hover tracking of the whole family; off unless set.
    static void SetHoverTrackingEnabled(bool on);

    std::shared_ptr<controls::ImageList> ImageList() const;
    QSize ImageSize() const { return QSize(m_imageWidth, m_imageHeight); }

protected:
    QImage LoadBitmap(int id) const;
    // Installs an own list made from the strip; false when no cell could be had.
    bool InstallOwnList(const QImage& strip, int width, int height);
    void SetBorrowedList(std::shared_ptr<controls::ImageList> list, int width, int height);

private:
    QRect ImageRect(const QRect& client) const;

    std::shared_ptr<controls::ImageList> m_ownList;
    std::shared_ptr<controls::ImageList> m_borrowedList;
    bool m_useBorrowed = false;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    ButtonBitmapSource m_bitmapSource;
};

class CCustomBitmapButton : public CCustomIconButton {
public:
    using COLORREF = platform::gui::COLORREF;

    explicit CCustomBitmapButton(QWidget* parent = nullptr);
    ~CCustomBitmapButton() override;

    // Loaders: each makes the own list and sets the background colour.
    bool LoadImages(int bitmapId, int maskId, int width, int height, COLORREF background);
    // The strip's cells of cellWidth are first resized to width x height.
    bool LoadImagesScaled(int bitmapId, int maskId, int cellWidth, int width, int height, COLORREF background);
    bool LoadImagesMasked(int bitmapId, int width, int height, COLORREF maskColour, COLORREF background);
    bool SetImageList(std::shared_ptr<controls::ImageList> list, int width, int height, COLORREF background);
    // The same from bitmaps the caller holds (mask: white = transparent).
    bool LoadImageStrip(const QImage& strip, const QImage& mask, int width, int height, COLORREF background);
    bool LoadImageStripScaled(const QImage& strip, const QImage& mask, int cellWidth, int width, int height,
                              COLORREF background);
    bool LoadImageStripMasked(const QImage& strip, int width, int height, COLORREF maskColour, COLORREF background);

    // Repaints when the image of the present state changed.
    void SetImageIndices(int normal, int pushed, int checked, int blink, int disabled, int hover);
    void StartBlink(int elapse);
    void StopBlink();
    // Follows an outside blink phase (a byte the caller keeps alive) while blinking.
    void SetBlinkSource(const std::uint8_t* phase) { m_blinkSource = phase; }
    bool BlinkPhase() const { return m_blinkPhase; }
    // A part of the bitmap, from (x, y), behind the images; a null one removes it.
    void SetBackgroundBitmap(const QImage* bitmap, int x, int y);
    void SetBkColor(COLORREF colour);
    COLORREF BkColor() const { return m_background; }

    // The image drawn for a state.
    int ImageIndexFor(const CustomDrawState& state) const;

    void Draw(QPainter& painter, const QRect& rect, const CustomDrawState& state) override;
    bool GetHitRect(const QRect& client, CHitRgn& out) const override;

protected:
    void DrawBackground(QPainter& painter, const QRect& rect) const;
    // The index, or the normal image when the list lacks it.
    int DrawableIndex(const controls::ImageList& list, int index) const;

    std::int16_t m_checkedIndex = 3;
    std::int16_t m_pushedIndex = 1;
    std::int16_t m_normalIndex = 0;
    std::int16_t m_blinkIndex = 2;
    std::int16_t m_disabledIndex = -1;
    std::int16_t m_hoverIndex = -1;

private:
    void OnBlinkTimer();

    std::unique_ptr<controls::ControlTimer> m_blinkTimer;
    bool m_blinkPhase = false;
    const std::uint8_t* m_blinkSource = nullptr;
    COLORREF m_background = 0;
    QImage m_backgroundBitmap;
    QPoint m_backgroundOffset;
};
