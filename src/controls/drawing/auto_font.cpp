/*
 * Holds a font as two halves, an editable record and the QFont made from it, and keeps them in
 * step. A single-attribute setter goes through Replace, which writes one record field and rebuilds
 * the QFont; whole-record changes come from SetLogFont, the stock fonts, the dialog or the text
 * form, and end in the same rebuild. The text colour is stored beside the record, takes no part in
 * the rebuild and reaches a painter only through SetFontColor.
 */
#include "controls/drawing/auto_font.h"

#include "controls/drawing/auto_font_text.h"
#include "controls/drawing/face_name.h"

#include <QFontDatabase>
#include <QFontDialog>
#include <QGuiApplication>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

constexpr std::uint8_t kProofQuality = 2;

// Heights beyond this are no text a window can show; the record keeps the value
// it was given, the QFont is made at this size.
constexpr int kLargestHeight = 10000;

// Takes the record by value, so the clamping touches only this copy. A negative width becomes 0,
// while a negative height keeps its sign.
QFont MakeFont(platform::gui::LogFont record)
{
    record.lfHeight = std::clamp(record.lfHeight, -kLargestHeight, kLargestHeight);
    record.lfWidth = std::clamp(record.lfWidth, 0, kLargestHeight);
    return platform::gui::FontFromLogFont(record);
}

// Normalising the face here puts a record read from a QFont under the same face rule as one set
// through SetFaceName.
platform::gui::LogFont RecordOf(const QFont& font)
{
    platform::gui::LogFont record = platform::gui::LogFontFromFont(font);
    record.lfFaceName = NormaliseFaceName(record.lfFaceName);
    return record;
}

// The cast gives null both when no application object exists and when it is a plain
// QCoreApplication.
bool HasGuiApplication()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

CAutoFont::LogFont CAutoFont::DefaultLogFont(std::string_view faceName)
{
    LogFont record;
    record.lfHeight = -12;
    record.lfWeight = platform::gui::FW_NORMAL;
    record.lfCharSet = platform::gui::ANSI_CHARSET;
    record.lfQuality = kProofQuality;
    record.lfPitchAndFamily = platform::gui::VARIABLE_PITCH | platform::gui::FF_ROMAN;
    record.lfFaceName = NormaliseFaceName(faceName);
    return record;
}

CAutoFont::CAutoFont() : CAutoFont(DefaultLogFont()) {}

CAutoFont::CAutoFont(std::string_view faceName) : CAutoFont(DefaultLogFont(faceName)) {}

CAutoFont::CAutoFont(const LogFont& logFont)
{
    SetLogFont(logFont);
}

// The font is stored as given, without a rebuild. The first setter call replaces it by one made
// from the record, so anything the record cannot express lasts only until then.
CAutoFont::CAutoFont(const QFont& font) : m_logFont(RecordOf(font)), m_font(font) {}

void CAutoFont::Rebuild()
{
    m_font = MakeFont(m_logFont);
}

// The member pointer selects the field, so one body serves the numbers, the bytes and the face
// string. The value is cast to the field's type: callers must pass something that fits.
template <typename Field, typename Value>
Field CAutoFont::Replace(Field LogFont::*field, Value value)
{
    // Must be a copy, taken before the write, since the caller gets the previous value back.
    Field old = m_logFont.*field;
    m_logFont.*field = static_cast<Field>(value);
    Rebuild();
    return old;
}

int CAutoFont::SetHeight(int height)
{
    return Replace(&LogFont::lfHeight, height);
}

int CAutoFont::SetHeightInPoints(int points)
{
    // In 64 bits the magnitude of any int and its product fit; the height is then
    // kept within an int.
    const long long pixels = std::llabs(static_cast<long long>(points)) * 4 / 3;
    // Negative because a LogFont height below zero means character height, not cell height. The
    // division drops the fraction: 9 points give 36 / 3 = 12, stored as -12, and 10 points give 40
    // / 3 = 13, stored as -13.
    return Replace(&LogFont::lfHeight, -std::min<long long>(pixels, std::numeric_limits<int>::max()));
}

int CAutoFont::SetWidth(int width)
{
    return Replace(&LogFont::lfWidth, width);
}

int CAutoFont::SetEscapement(int escapement)
{
    return Replace(&LogFont::lfEscapement, escapement);
}

int CAutoFont::SetOrientation(int orientation)
{
    return Replace(&LogFont::lfOrientation, orientation);
}

int CAutoFont::SetWeight(int weight)
{
    return Replace(&LogFont::lfWeight, weight);
}

bool CAutoFont::SetBold(bool bold)
{
    // The comparison applies to the old weight that Replace returns: going from 600 to normal
    // stores the normal weight and returns true.
    return Replace(&LogFont::lfWeight, bold ? platform::gui::FW_BOLD : platform::gui::FW_NORMAL) >= 500;
}

std::uint8_t CAutoFont::SetItalic(std::uint8_t italic)
{
    return Replace(&LogFont::lfItalic, italic);
}

std::uint8_t CAutoFont::SetUnderline(std::uint8_t underline)
{
    return Replace(&LogFont::lfUnderline, underline);
}

std::uint8_t CAutoFont::SetStrikeOut(std::uint8_t strikeOut)
{
    return Replace(&LogFont::lfStrikeOut, strikeOut);
}

std::uint8_t CAutoFont::SetCharSet(std::uint8_t charSet)
{
    return Replace(&LogFont::lfCharSet, charSet);
}

std::uint8_t CAutoFont::SetOutPrecision(std::uint8_t outPrecision)
{
    return Replace(&LogFont::lfOutPrecision, outPrecision);
}

std::uint8_t CAutoFont::SetClipPrecision(std::uint8_t clipPrecision)
{
    return Replace(&LogFont::lfClipPrecision, clipPrecision);
}

std::uint8_t CAutoFont::SetQuality(std::uint8_t quality)
{
    return Replace(&LogFont::lfQuality, quality);
}

std::uint8_t CAutoFont::SetPitchAndFamily(std::uint8_t pitchAndFamily)
{
    return Replace(&LogFont::lfPitchAndFamily, pitchAndFamily);
}

std::string CAutoFont::SetFaceName(std::string_view faceName)
{
    return Replace(&LogFont::lfFaceName, NormaliseFaceName(faceName));
}

// The face is normalised after the whole record is copied, so the stored record may differ from
// the argument in that one field. The result is true in every case.
bool CAutoFont::SetLogFont(const LogFont& logFont)
{
    m_logFont = logFont;
    m_logFont.lfFaceName = NormaliseFaceName(logFont.lfFaceName);
    Rebuild();
    return true;
}

void CAutoFont::SetFontColor(COLORREF colour)
{
    // Stored even without a painter. SetDC itself applies no colour, so a newly attached painter
    // gets it at the next call here.
    m_fontColour = colour;
    if (m_attachedDC != nullptr && m_attachedDC->isActive()) {
        // Changing a copy of the current pen keeps its width and style.
        QPen pen = m_attachedDC->pen();
        pen.setColor(QColor(platform::gui::GetRValue(colour), platform::gui::GetGValue(colour),
                            platform::gui::GetBValue(colour)));
        m_attachedDC->setPen(pen);
    }
}

bool CAutoFont::CopyStockFont(int stockIndex)
{
    // Comes before the font database is used, because QFontDatabase needs a GUI application.
    if (!HasGuiApplication())
        return false;
    bool fixed = false;
    switch (stockIndex) {
    case 10: // OEM fixed
    case 11: // ANSI fixed
    case 16: // system fixed
        fixed = true;
        break;
    case 12: // ANSI variable
    case 13: // system
    case 14: // device default
    case 17: // default GUI
        break;
    default:
        return false;
    }
    // Reached only for an accepted index, so a refused one leaves record and font alone.
    m_logFont = RecordOf(QFontDatabase::systemFont(fixed ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont));
    // The system's fixed font need not say so itself; the stock fixed fonts are.
    if (fixed)
        m_logFont.lfPitchAndFamily = platform::gui::FIXED_PITCH | platform::gui::FF_MODERN;
    Rebuild();
    return true;
}

bool CAutoFont::GetFontFromDialog(const LogFont* initialFont, COLORREF* colourOut, QWidget* parent)
{
    // A copy, because the fields the dialog does not decide are taken from it after the dialog
    // closes.
    const LogFont initial = initialFont != nullptr ? *initialFont : m_logFont;
    QFontDialog dialog(MakeFont(initial), parent);
    // Cancelling returns before the record, the QFont or colourOut is touched.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const LogFont chosen = RecordOf(dialog.selectedFont());
    LogFont record = initial;
    record.lfFaceName = chosen.lfFaceName;
    record.lfHeight = chosen.lfHeight;
    record.lfWeight = chosen.lfWeight;
    record.lfItalic = chosen.lfItalic;
    record.lfUnderline = chosen.lfUnderline;
    record.lfStrikeOut = chosen.lfStrikeOut;
    SetLogFont(record);
    // The colour is unchanged; the call passes it on to an attached, active painter.
    SetFontColor(m_fontColour);
    if (colourOut != nullptr)
        *colourOut = m_fontColour;
    return true;
}

std::string CAutoFont::ToText() const
{
    return FormatAutoFontText(m_logFont, m_fontColour);
}

bool CAutoFont::FromText(std::string_view text)
{
    const std::optional<AutoFontText> parsed = ParseAutoFontText(text);
    if (!parsed)
        return false;
    // No normalising is needed here: the parser accepts only a face that NormaliseFaceName would
    // leave as it is.
    m_logFont = parsed->logFont;
    m_fontColour = parsed->colour;
    Rebuild();
    return true;
}
