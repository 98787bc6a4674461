#pragma once
// CAutoFont: a font that keeps the record it was made from, so each attribute can
// be read and changed on its own, with a colour that travels with it (the list
// boxes draw their item text in it) and a one-line text form for the settings.
// Every setter rebuilds the QFont at once and returns the field's old value.
#include "platform/gui/colour.h"
#include "platform/gui/gdi_font.h"

#include <QFont>

#include <cstdint>
#include <string>
#include <string_view>

class QPainter;
class QWidget;

class CAutoFont {
public:
    using LogFont = platform::gui::LogFont;
    using COLORREF = platform::gui::COLORREF;

    // Default record: height -12, weight 400, ANSI character set, proof quality,
    // variable pitch in the roman family, face "Times New Roman" (or the face given).
    CAutoFont();
    explicit CAutoFont(std::string_view faceName);
    explicit CAutoFont(const LogFont& logFont);
    // Takes the font as it is and reads its record from it.
    explicit CAutoFont(const QFont& font);

    static LogFont DefaultLogFont(std::string_view faceName = "Times New Roman");

    const QFont& GetFont() const { return m_font; }
    operator const QFont&() const { return m_font; }
    const LogFont& GetLogFont() const { return m_logFont; }

    int SetHeight(int height);
    // Character height at 96 DPI: -(|points| * 4 / 3).
    int SetHeightInPoints(int points);
    int SetWidth(int width);
    int SetEscapement(int escapement);
    int SetOrientation(int orientation);
    int SetWeight(int weight);
    // Weight 700 or 400; returns whether the old weight counted as bold (500 or more).
    bool SetBold(bool bold);
    std::uint8_t SetItalic(std::uint8_t italic);
    std::uint8_t SetUnderline(std::uint8_t underline);
    std::uint8_t SetStrikeOut(std::uint8_t strikeOut);
    std::uint8_t SetCharSet(std::uint8_t charSet);
    std::uint8_t SetOutPrecision(std::uint8_t outPrecision);
    std::uint8_t SetClipPrecision(std::uint8_t clipPrecision);
    std::uint8_t SetQuality(std::uint8_t quality);
    std::uint8_t SetPitchAndFamily(std::uint8_t pitchAndFamily);
    // The face is kept as NormaliseFaceName makes it (at most 31 UTF-16 units).
    std::string SetFaceName(std::string_view faceName);
    bool SetLogFont(const LogFont& logFont);

    int GetHeight() const { return m_logFont.lfHeight; }
    int GetWidth() const { return m_logFont.lfWidth; }
    int GetEscapement() const { return m_logFont.lfEscapement; }
    int GetOrientation() const { return m_logFont.lfOrientation; }
    int GetWeight() const { return m_logFont.lfWeight; }
    bool IsBold() const { return m_logFont.lfWeight >= 500; }
    std::uint8_t GetItalic() const { return m_logFont.lfItalic; }
    std::uint8_t GetUnderline() const { return m_logFont.lfUnderline; }
    std::uint8_t GetStrikeOut() const { return m_logFont.lfStrikeOut; }
    std::uint8_t GetCharSet() const { return m_logFont.lfCharSet; }
    std::uint8_t GetOutPrecision() const { return m_logFont.lfOutPrecision; }
    std::uint8_t GetClipPrecision() const { return m_logFont.lfClipPrecision; }
    std::uint8_t GetQuality() const { return m_logFont.lfQuality; }
    std::uint8_t GetPitchAndFamily() const { return m_logFont.lfPitchAndFamily; }
    const std::string& GetFaceName() const { return m_logFont.lfFaceName; }
    COLORREF GetFontColor() const { return m_fontColour; }

    // Also sets the pen colour of the attached painter, when there is one and it is active.
    void SetFontColor(COLORREF colour);
    // The painter must outlive the attachment: attach nullptr before it ends.
    void SetDC(QPainter* painter) { m_attachedDC = painter; }

    // The system's stock fonts by their GDI index: 10, 11 and 16 give the fixed
    // font, 12, 13, 14 and 17 the general one. False (font unchanged) for any other
    // index or without a GUI application.
    bool CopyStockFont(int stockIndex);

    // The font dialog, opened with initialFont (or the own record when null). When
    // the user confirms, face, height, weight, italic, underline and strike-out
    // are taken from the choice, the rest from the initial record, and the colour
    // (kept: the dialog offers no colour) is stored in colourOut when given.
    // True when confirmed.
    bool GetFontFromDialog(const LogFont* initialFont, COLORREF* colourOut, QWidget* parent);

    std::string ToText() const;
    // Takes the record and the colour from a text of ToText's form. False, and the
    // font left as it was, when the text is not of that form.
    bool FromText(std::string_view text);

private:
    template <typename Field, typename Value>
    Field Replace(Field LogFont::*field, Value value);
    void Rebuild();

    LogFont m_logFont;
    COLORREF m_fontColour = 0;
    QPainter* m_attachedDC = nullptr;
    QFont m_font;
};
