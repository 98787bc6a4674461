#pragma once
// CVexButton: the push button of nearly every dialog (call and line buttons,
// quick dials, keypads, menu and message-box buttons). It paints itself from a
// strip of state images (normal, pushed, checked, blink, disabled, third
// state) with a caption of one or two caption records on top, can blink or
// follow an outside blink phase, and repeats its click while it is held.
//
// Draw states: 0 normal, 1 pushed, 2 checked, 4 disabled, 5 third state.
// Painting passes the item state of the paint (a pressed button is "selected",
// bit 1), so a pressed button shows draw state 2, the checked image; callers
// give, for example, normal 11 and checked 12 for an active button. Draw state 1
// (the pushed image) arises only from the button state bits of IsPushed and the
// repaint tests.
//
// Image for draw state s: the disabled image when s is 4 and it is set; else
// the blink image while the blink phase is on and it is set; else the image of
// the state's slot (a negative slot shows image 0).
//
// Captions: mode 0 none; mode 1 a pair (record 0 normal, record 1 pushed or
// checked); mode 2 a list, one record per image index. The window text sets the
// caption: a text with character 11 is read as record lines, a text with a line
// feed gives main and sub text, any other text is the main text.
//
// Timers (blink check every 50 ms, auto-repeat, outside blink phase every
// 50 ms) come from the controls' timer factory; blinking reads the system tick.
#include "controls/buttons/button_bitmaps.h"
#include "controls/buttons/caption_describer.h"
#include "controls/buttons/control_timer.h"
#include "platform/gui/colour.h"

#include <QAbstractButton>
#include <QImage>
#include <QPointer>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CDpiScaler;
class CaptionCanvas;

namespace controls {
class ImageList;
}

class CVexButton : public QAbstractButton {
public:
    using COLORREF = platform::gui::COLORREF;

    static constexpr int kDrawNormal = 0;
    static constexpr int kDrawPushed = 1;
    static constexpr int kDrawChecked = 2;
    static constexpr int kDrawDisabled = 4;
    static constexpr int kDrawThirdState = 5;

    // Button state bits (the state query) and the item-state bits of a paint.
    static constexpr unsigned BST_CHECKED = 0x0001;
    static constexpr unsigned BST_INDETERMINATE = 0x0002;
    static constexpr unsigned BST_PUSHED = 0x0004;
    static constexpr unsigned BST_FOCUS = 0x0008;
    static constexpr unsigned ODS_SELECTED = 0x0001;
    static constexpr unsigned ODS_DISABLED = 0x0004;
    static constexpr unsigned ODS_FOCUS = 0x0010;

    static constexpr int kCaptionNone = 0;
    static constexpr int kCaptionPair = 1;
    static constexpr int kCaptionList = 2;

    static constexpr int kDefaultAutoRepeatPeriod = 450;
    static constexpr int kDefaultBlinkTime = 500;
    static constexpr std::uint32_t kBlinkCheckPeriod = 50;

    explicit CVexButton(QWidget* parent = nullptr);
    ~CVexButton() override;

    // ---- services its creator hands it ----
    // Where bitmaps by id come from (button_bitmaps.h); none loads without it.
    void SetBitmapSource(ButtonBitmapSource source) { m_bitmapSource = std::move(source); }
    // What makes the blink and auto-repeat timers; empty: Qt's event loop.
    // Takes effect for timers made afterwards.
    void SetTimerFactory(controls::ControlTimerFactory factory) { m_timerFactory = std::move(factory); }

    // ---- state images ----
    // Bitmaps by id come from the bitmap source.
    // Once the button has been given a size, the strip is fitted to it (corners
    // kept, ImageScaleX/Y tell by how much); a button without a size takes the
    // cell's size when it is placed. False (images off) when a bitmap does not
    // load or the list cannot be made.
    bool LoadImages(int bitmapId, int maskId, int cellWidth, int cellHeight, COLORREF background);
    bool LoadImagesMasked(int bitmapId, int cellWidth, int cellHeight, COLORREF maskColour, COLORREF background);
    // A further strip appended to the button's own list; false without a list.
    bool AddImages(int bitmapId, int maskId, int cellWidth);
    bool AddImagesMasked(int bitmapId, int cellWidth, COLORREF maskColour);
    // The same from bitmaps the caller holds (mask: white = transparent; a null
    // mask takes the strip with its own alpha).
    bool LoadImageStrip(const QImage& strip, const QImage& mask, int cellWidth, int cellHeight, COLORREF background);
    bool LoadImageStripMasked(const QImage& strip, int cellWidth, int cellHeight, COLORREF maskColour,
                              COLORREF background);
    bool AddImageStrip(const QImage& strip, const QImage& mask, int cellWidth);
    bool AddImageStripMasked(const QImage& strip, int cellWidth, COLORREF maskColour);

    // Uses another list (shared, so it stays valid for as long as this button
    // uses it). The cell size is that of its images, or as given when it has
    // none. False without a list.
    bool SetImageList(std::shared_ptr<controls::ImageList> list, int cellWidth, int cellHeight, COLORREF background);
    // Shares the other button's images, cell size and background colour and copies
    // its image indices, images-on flag and corner size. False when there is no
    // other button or it has no images.
    bool CopyAppearance(const CVexButton* other);

    void SetImageIndices(int normal, int pushed, int checked, int blink, int disabled, int thirdState);
    // Short form: pushed = checked; a disabled index of -1 becomes the normal index.
    void SetToggleImageIndices(int pushedAndChecked, int normal, int blink, int thirdState, int disabled);
    // Images off paints the button as a plain push button.
    void SetImagesEnabled(bool on);
    bool ImagesEnabled() const { return m_imagesOn; }
    void SetCornerSize(int pixels) { m_cornerSize = pixels; }
    int CornerSize() const { return m_cornerSize; }

    void SetBkColor(COLORREF colour);
    COLORREF BkColor() const { return m_background; }
    // A part of the bitmap, thought stretched over the parent's client area, as the
    // background behind the images: offset = (bitmap width / parent width x left
    // - x, bitmap height / parent height x top - y). A null bitmap removes it.
    void SetBackgroundBitmap(const QImage* bitmap, int x, int y);

    // Images drawn over the state image (centred, same index). The masked form and
    // the single-bitmap form resize the strip by the factors the state images were
    // stretched by, when that changes both cell sides by more than 2 pixels.
    bool LoadOverlayImagesMasked(int bitmapId, int cellWidth, int cellHeight, COLORREF maskColour);
    bool LoadOverlayImages(int bitmapId, int maskId, int cellWidth, int cellHeight);
    bool LoadOverlayImage(int bitmapId, int maskThreshold, int cellWidth, int cellHeight);
    bool LoadOverlayStripMasked(const QImage& strip, int cellWidth, int cellHeight, COLORREF maskColour);
    bool LoadOverlayStrip(const QImage& strip, const QImage& mask, int cellWidth, int cellHeight);
    bool LoadOverlayStripThreshold(const QImage& strip, int maskThreshold, int cellWidth, int cellHeight);
    // Uses another overlay list in preference to the own one; none goes back to it.
    void SetOverlayImageList(std::shared_ptr<controls::ImageList> list);

    // ---- captions ----
    // The caption setter behind the others. With a text equal to the stored one
    // and the same mode nothing changes. Mode 1 makes the default pair (Tahoma
    // -12 at 600, -10 at 400, scaled when asked) when none exists and sets both
    // records from the text; mode 2 reads one record per line; other modes clear
    // the captions. A new mode starts from fresh records. Repaints when something
    // changed. True when caption records exist.
    bool SetCaption(int mode, std::optional<std::string_view> text, bool scaleToDpi = true, CDpiScaler* dpi = nullptr);
    // Mode 1 for a non-empty text, else 0.
    void SetText(std::string_view text, bool scaleToDpi = true, CDpiScaler* dpi = nullptr);
    bool SetCaptionText(std::string_view text, bool scaleToDpi = true, CDpiScaler* dpi = nullptr);
    // Mode 2 for a non-empty text, else 0.
    bool SetCaptionList(std::string_view text, bool scaleToDpi = true, CDpiScaler* dpi = nullptr);
    // Makes sure the pair exists, then gives both records the face, character set,
    // colour, heights (scaled from 96 DPI) and weights.
    bool SetCaptionFont(int height0, int weight0, int height1, int weight1, std::string_view face, COLORREF colour,
                        std::uint8_t charset, CDpiScaler* dpi = nullptr);
    bool SetCaptionFonts(int height0, int weight0, std::string_view face0, int height1, int weight1,
                         std::string_view face1, COLORREF colour, std::uint8_t charset, CDpiScaler* dpi = nullptr);
    // Heights and weights of both records as given; nothing without records.
    void SetCaptionSizes(int height0, int weight0, int height1, int weight1);
    // The colour of the captions (made from the window text first when there are
    // none). True when it changed.
    bool SetTextColor(COLORREF colour);
    // The size of the text (or of the record's own text) in the font of the record
    // the button shows normally; in the widget's font without records.
    QSize GetTextExtent(std::optional<std::string_view> text = std::nullopt) const;

    int CaptionMode() const;
    const std::vector<CCaptionDescriber>& CaptionRecords() const;
    // The record drawn in draw state s, or none.
    const CCaptionDescriber* CaptionRecordForState(int drawState) const;

    // ---- window text ----
    // Setting the window text sets the caption (mode 1 for a non-empty text, else
    // 0, heights scaled to the screen); the same text again changes nothing and
    // does not repaint. A text given through QAbstractButton::setText (the dialog
    // builder gives template texts that way) is taken up the same way.
    void SetWindowText(std::string_view text);
    std::string GetWindowText() const;
    // Copies the text into a buffer of bufferSize UTF-16 units (terminator
    // included); returns the units copied. A buffer of size 0 receives nothing.
    std::size_t GetWindowText(char16_t* buffer, std::size_t bufferSize) const;
    std::size_t GetWindowTextLength() const;

    // ---- blinking, auto-repeat ----
    // Starts blinking unless it runs already (phase off first); stops following an
    // outside phase. The phase switches once more than the on (off) time has
    // passed since the last switch, checked every 50 ms. True when it runs.
    bool StartBlink(int onMilliseconds = kDefaultBlinkTime, int offMilliseconds = kDefaultBlinkTime);
    void StopBlink();
    // Follows an outside blink phase (a byte the caller owns and keeps alive while
    // it is followed), read every 50 ms; stops the own blinking. None stops
    // following and gives false.
    bool SetBlinkSource(const std::uint8_t* phase);
    bool IsBlinking() const;
    bool BlinkPhase() const { return m_blinkPhase; }
    // While held with the left button, the click repeats every period (first one
    // period after the press), as a clicked() the dialog receives as BN_CLICKED.
    void SetAutoRepeat(bool on, int periodMilliseconds = kDefaultAutoRepeatPeriod);
    bool AutoRepeat() const { return m_autoRepeat; }
    int AutoRepeatPeriod() const { return m_autoRepeatPeriod; }

    // ---- state ----
    // The button state bits: BST_PUSHED while held down, BST_FOCUS with the focus.
    unsigned GetState() const;
    // The item-state bits of a paint now.
    unsigned ItemState() const;
    bool IsPushed() const;
    // Button state or item-state bits -> draw state; LEDs decide by their own state.
    virtual int GetDrawState(unsigned stateBits) const;
    // The image shown in draw state s.
    int ImageIndexForState(int drawState) const;
    // The image the next paint shows.
    int CurrentImageIndex() const;

    int NormalImageIndex() const { return m_normalIndex; }
    int PushedImageIndex() const { return m_pushedIndex; }
    int CheckedImageIndex() const { return m_checkedIndex; }
    int BlinkImageIndex() const { return m_blinkIndex; }
    int DisabledImageIndex() const { return m_disabledIndex; }
    int ThirdStateImageIndex() const { return m_thirdStateIndex; }

    // The state images in use (borrowed before own), or none.
    std::shared_ptr<controls::ImageList> ImageList() const;
    std::shared_ptr<controls::ImageList> OverlayImageList() const;
    QSize ImageCellSize() const { return m_cell; }
    double ImageScaleX() const { return m_scaleX; }
    double ImageScaleY() const { return m_scaleY; }

    // The widget that had the focus before this button took it (none when unknown).
    QWidget* PreviousFocusWindow() const { return m_previousFocus.data(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

    // Paints the button for the item state.
    virtual void DrawItem(QPainter& painter, unsigned itemState);
    // Repaints when the button is shown.
    void Repaint() { update(); }

private:
    // The bitmap of the id from the bitmap source; a null image without a
    // source, without such a bitmap, or when it does not decode.
    QImage LoadBitmap(int id) const;
    // A strip and its mask by id; a null strip when either does not load.
    QImage MaskedBitmap(int bitmapId, int maskId) const;
    void DrawPlainButton(QPainter& painter);
    bool InstallStrip(QImage strip, int cellWidth, int cellHeight);
    bool AppendStrip(QImage strip, int cellWidth);
    bool InstallOverlay(QImage strip, int cellWidth, int cellHeight);
    void FitImageToClient(QImage& strip, QSize& cell);
    void ScaleOverlayStrip(QImage& strip, QSize& cell, bool twoLevel) const;
    bool HasPlacedWindow() const;
    void ApplyPendingCellSize();

    bool ApplyCaption(int mode, std::optional<std::string_view> text, bool scale, CDpiScaler* dpi, bool& changed);
    void SetPairText(std::vector<CCaptionDescriber>& records, std::string_view text, bool scale, CDpiScaler& dpi);
    bool EnsurePair();
    void MirrorWindowText();
    void SyncWindowText();
    void EnsureSynced() const;

    void OnBlinkTimer();
    void OnBlinkSourceTimer();
    void OnAutoRepeatTimer();
    void StopBlinkSource();

    std::int16_t m_checkedIndex = 3;
    std::int16_t m_pushedIndex = 1;
    std::int16_t m_normalIndex = 0;
    std::int16_t m_blinkIndex = 2;
    std::int16_t m_disabledIndex = -1;
    std::int16_t m_thirdStateIndex = -1;
    bool m_imagesOn = false;
    bool m_ownerDraw = true;
    int m_captionMode = kCaptionNone;
    std::shared_ptr<controls::ImageList> m_ownImages;
    std::shared_ptr<controls::ImageList> m_borrowedImages;
    QSize m_cell{0, 0};
    int m_cornerSize = 4;
    std::shared_ptr<controls::ImageList> m_ownOverlay;
    std::shared_ptr<controls::ImageList> m_borrowedOverlay;
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
    bool m_sizeToCellPending = false;

    bool m_autoRepeat = false;
    int m_autoRepeatPeriod = kDefaultAutoRepeatPeriod;
    std::unique_ptr<controls::ControlTimer> m_autoRepeatTimer;

    std::string m_text;
    QString m_windowText; // the text as QAbstractButton holds it, to notice changes made there
    std::vector<CCaptionDescriber> m_records;

    COLORREF m_background;
    QImage m_backgroundBitmap;
    QPoint m_backgroundOffset;

    std::unique_ptr<controls::ControlTimer> m_blinkTimer;
    bool m_blinkPhase = false;
    int m_blinkOn = kDefaultBlinkTime;
    int m_blinkOff = kDefaultBlinkTime;
    std::uint32_t m_lastBlinkSwitch = 0;
    std::unique_ptr<controls::ControlTimer> m_blinkSourceTimer;
    const std::uint8_t* m_blinkSource = nullptr;

    QPointer<QWidget> m_previousFocus;

    ButtonBitmapSource m_bitmapSource;
    controls::ControlTimerFactory m_timerFactory;
};
