#pragma once
// The text members of the custom-drawn button family.
//
// CCustomBmpButtonWithText: the bitmap button with a text of one or two lines
// (split at the first line feed) on top, in the pushed/checked font while
// pushed or checked, else the normal font ("Arial" -12 and -11, both bold,
// unless set). A line wider than the button less 10 pixels is drawn in a
// smaller font, one pixel at a time; when it would need 8 pixels or less its
// last word is dropped once and it is fitted again.
//
// CCustomMultiBitmapButtonWithText: several image sets; set 0 is the bitmap
// button's own list, sets 1 .. n-1 lists of their own, one shown at a time.
#include "controls/buttons/custom_bitmap_button.h"
#include "platform/gui/gdi_font.h"

#include <QFont>

#include <string>
#include <string_view>
#include <vector>

class CDpiScaler;

// A line of a custom button's text fitted into the button's width.
struct CustomFittedText {
    std::string text;
    int height = 0; // the font height it is drawn at
};
// Shrinks the font one step towards 0 while the text width + 10 is not below
// the button width; when that ends at 8 pixels or less, the last word (from the
// last blank) is dropped and the shrinking runs once more. With noShrink the
// text stays as it is. The height never ends at 0 (the default size).
CustomFittedText FitCustomButtonText(std::string_view text, const platform::gui::LogFont& font, int buttonWidth,
                                     bool noShrink);

class CCustomBmpButtonWithText : public CCustomBitmapButton {
public:
    static constexpr COLORREF kDisabledTextColour = 0x848484;

    explicit CCustomBmpButtonWithText(QWidget* parent = nullptr);
    ~CCustomBmpButtonWithText() override;

    // Heights at 96 DPI, scaled by the screen's (the scaler's when given).
    void SetFonts(int height0, int weight0, int height1, int weight1, std::string_view face, COLORREF colour,
                  std::uint8_t charset, CDpiScaler* dpi = nullptr);
    void SetFonts(int height0, int weight0, std::string_view face0, int height1, int weight1, std::string_view face1,
                  COLORREF colour, std::uint8_t charset, CDpiScaler* dpi = nullptr);
    void SetFonts(const platform::gui::LogFont& normal, const platform::gui::LogFont& pushed,
                  CDpiScaler* dpi = nullptr);
    const platform::gui::LogFont& NormalFont() const { return m_normalFont; }
    const platform::gui::LogFont& PushedFont() const { return m_pushedFont; }

    // Stores a changed text, counts its lines and repaints.
    void SetText(std::string_view text);
    const std::string& GetText() const { return m_text; }
    int LineCount() const { return m_lineCount; }
    void SetColours(COLORREF text, COLORREF second);
    COLORREF TextColour() const { return m_textColour; }
    void SetNoShrinking(bool on) { m_noShrink = on; }

    void Draw(QPainter& painter, const QRect& rect, const CustomDrawState& state) override;

protected:
    void DrawCaptionText(QPainter& painter, const QRect& rect, const CustomDrawState& state) const;

private:
    platform::gui::LogFont m_normalFont;
    platform::gui::LogFont m_pushedFont;
    COLORREF m_textColour = 0xFFFFFF;
    COLORREF m_secondColour = 0;
    std::string m_text;
    int m_lineCount = 1;
    int m_baseFontHeight = -12;
    bool m_noShrink = false;
};

class CCustomMultiBitmapButtonWithText : public CCustomBmpButtonWithText {
public:
    explicit CCustomMultiBitmapButtonWithText(QWidget* parent = nullptr);
    ~CCustomMultiBitmapButtonWithText() override;

    // The first bitmap through the bitmap button's loader, each further one into
    // a list of its own. False when any does not load.
    bool LoadImageSet(const std::vector<int>& bitmapIds, int width, int height, COLORREF maskColour,
                      COLORREF background);
    bool LoadImageSetStrips(const std::vector<QImage>& strips, int width, int height, COLORREF maskColour,
                            COLORREF background);
    // The same with lists the caller keeps (the first becomes set 0).
    bool SetImageSetLists(const std::vector<std::shared_ptr<controls::ImageList>>& lists, int width, int height,
                          COLORREF background);
    // Ignored when n is the present set or not one of the sets.
    void SetImageSet(int n);
    int ImageSet() const { return m_currentSet; }
    int ImageSetCount() const { return m_setCount; }

    void Draw(QPainter& painter, const QRect& rect, const CustomDrawState& state) override;

private:
    std::vector<std::shared_ptr<controls::ImageList>> m_sets; // sets 1 .. n-1
    int m_setCount = 0;
    int m_currentSet = 0;
};
