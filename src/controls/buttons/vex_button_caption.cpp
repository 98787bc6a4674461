// CVexButton: caption records and the window text.
#include "controls/buttons/vex_button.h"

#include "controls/buttons/caption_list.h"
#include "controls/buttons/caption_text.h"
#include "controls/buttons/window_text.h"
#include "platform/gui/dpi_scaler.h"
#include "platform/utf.h"

#include <QFontMetrics>

#include <algorithm>

namespace {

// True for an empty text too, which is how a caption ending right at its first record end counts
// as one record. Listing the characters avoids std::isspace, which depends on the locale and is
// undefined for the negative chars of UTF-8 bytes.
bool IsBlankText(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    });
}

} // namespace

// ---- the caption setter ----

bool CVexButton::ApplyCaption(int mode, std::optional<std::string_view> text, bool scale, CDpiScaler* dpiIn,
                              bool& changed)
{
    // A text set through the base class is taken up first, so the comparison below sees the
    // current text and mode.
    SyncWindowText();
    changed = false;
    // Without a text this never holds, so such a call rebuilds the records and reports a change.
    if (text && *text == m_text && mode == m_captionMode)
        return !m_records.empty();
    changed = true;
    if (text) {
        m_text.assign(*text);
        MirrorWindowText();
    }
    CDpiScaler localDpi;
    CDpiScaler& dpi = dpiIn ? *dpiIn : localDpi;

    // A new mode starts from fresh records; the old ones go when it is done.
    std::vector<CCaptionDescriber> records;
    // With the mode unchanged the copy carries the fonts and colours over.
    if (mode == m_captionMode)
        records = m_records;
    if (mode == kCaptionPair) {
        if (records.size() < 2)
            records = CCaptionDescriber::CreateFromText({}, true, scale, &dpi);
        // An empty text leaves the pair's records as they are, so a pair can exist for its fonts
        // before it has a text.
        if (text && !text->empty())
            SetPairText(records, *text, scale, dpi);
    } else if (mode == kCaptionList) {
        ParseCaptionList(text ? *text : std::string_view(m_text), records);
    } else {
        records.clear();
    }
    m_records = std::move(records);
    // No records means mode 0, whatever was asked for. A list text that yields no record is
    // therefore parsed again when it is set again, because the stored mode differs from the
    // requested one.
    m_captionMode = m_records.empty() ? kCaptionNone : mode;
    return !m_records.empty();
}

// Needs two entries in records, which ApplyCaption provides. For AB, record end, CD the end is at
// 2: record 0 is read from AB and record 1 from position 3 on, CD.
void CVexButton::SetPairText(std::vector<CCaptionDescriber>& records, std::string_view text, bool scale,
                             CDpiScaler& dpi)
{
    const std::size_t recordEnd = text.find(CCaptionDescriber::kRecordEnd);
    // A record end at position 0 has no first record before it, so that text goes to both records
    // as plain text.
    if (recordEnd != std::string_view::npos && recordEnd >= 1) {
        const std::string_view rest = text.substr(recordEnd + 1);
        if (IsBlankText(rest)) {
            // One record line: the pushed face is made from it (two pixels
            // smaller, 200 lighter) rather than read from nothing, which would
            // leave the pushed button without its text.
            CCaptionDescriber::SetFromText(records, text.substr(0, recordEnd + 1), false, true, scale, &dpi);
            return;
        }
        records[0].Parse(text.substr(0, recordEnd), false, false, scale, &dpi);
        records[1].Parse(rest, false, false, scale, &dpi);
        return;
    }
    records[0].SetPlainText(text);
    records[1].SetPlainText(text);
}

bool CVexButton::SetCaption(int mode, std::optional<std::string_view> text, bool scaleToDpi, CDpiScaler* dpi)
{
    // ApplyCaption only reports the change and the repaint is asked for here, because paintEvent
    // also reaches ApplyCaption through SyncWindowText.
    bool changed = false;
    const bool result = ApplyCaption(mode, text, scaleToDpi, dpi, changed);
    if (changed)
        update();
    return result;
}

void CVexButton::SetText(std::string_view text, bool scaleToDpi, CDpiScaler* dpi)
{
    // An empty text drops the records with their fonts and colours; the next text starts from the
    // default pair.
    SetCaption(text.empty() ? kCaptionNone : kCaptionPair, text, scaleToDpi, dpi);
}

bool CVexButton::SetCaptionText(std::string_view text, bool scaleToDpi, CDpiScaler* dpi)
{
    return SetCaption(text.empty() ? kCaptionNone : kCaptionPair, text, scaleToDpi, dpi);
}

bool CVexButton::SetCaptionList(std::string_view text, bool scaleToDpi, CDpiScaler* dpi)
{
    return SetCaption(text.empty() ? kCaptionNone : kCaptionList, text, scaleToDpi, dpi);
}

bool CVexButton::EnsurePair()
{
    SyncWindowText();
    // The mode is not looked at: a list of two or more records stays a list, and its first two
    // serve as the pair.
    if (m_records.size() >= 2)
        return true;
    // A pair mode always holds a pair, so this is a change of mode: the pair is
    // made from the window text.
    bool changed = false;
    // A copy, because ApplyCaption assigns to m_text while it still uses the view it was given.
    const std::string text = m_text;
    // Unscaled, since SetCaptionFonts sets both heights right afterwards.
    ApplyCaption(kCaptionPair, text, false, nullptr, changed);
    return m_records.size() >= 2;
}

bool CVexButton::SetCaptionFont(int height0, int weight0, int height1, int weight1, std::string_view face,
                                COLORREF colour, std::uint8_t charset, CDpiScaler* dpi)
{
    return SetCaptionFonts(height0, weight0, face, height1, weight1, face, colour, charset, dpi);
}

bool CVexButton::SetCaptionFonts(int height0, int weight0, std::string_view face0, int height1, int weight1,
                                 std::string_view face1, COLORREF colour, std::uint8_t charset, CDpiScaler* dpiIn)
{
    if (!EnsurePair())
        return false;
    CDpiScaler localDpi;
    CDpiScaler& dpi = dpiIn ? *dpiIn : localDpi;
    m_records[0].SetFont(face0, dpi.ScaleY(height0), weight0, charset);
    m_records[1].SetFont(face1, dpi.ScaleY(height1), weight1, charset);
    m_records[0].colour = colour;
    m_records[1].colour = colour;
    update();
    return true;
}

void CVexButton::SetCaptionSizes(int height0, int weight0, int height1, int weight1)
{
    SyncWindowText();
    if (m_records.empty())
        return;
    const int heights[] = {height0, height1};
    const int weights[] = {weight0, weight1};
    // A list can hold a single record, hence the limit by size; records after the second keep
    // their fonts.
    for (std::size_t i = 0; i < std::min<std::size_t>(m_records.size(), 2); ++i) {
        CCaptionDescriber& record = m_records[i];
        record.SetFont(record.mainFace, heights[i], weights[i], record.mainCharset);
    }
    update();
}

bool CVexButton::SetTextColor(COLORREF colour)
{
    SyncWindowText();
    if (m_records.empty())
        SetCaption(kCaptionPair, std::string(m_text), true, nullptr);
    bool changed = false;
    // Every record shows in some state, so all of a list take the colour.
    for (CCaptionDescriber& record : m_records) {
        // Must compare before the assignment below overwrites the old colour. Once changed is true
        // only the comparison is skipped, and the remaining records still get the colour.
        changed = changed || record.colour != colour;
        record.colour = colour;
    }
    if (changed)
        update();
    return changed;
}

// Measures by the normal record whatever the button shows now, so the result does not vary with
// pressing or blinking. Without a given text only the main text of the record counts, not its sub
// text.
QSize CVexButton::GetTextExtent(std::optional<std::string_view> text) const
{
    EnsureSynced();
    const CCaptionDescriber* record = nullptr;
    if (m_captionMode == kCaptionPair && !m_records.empty())
        record = &m_records[0];
    else if (m_captionMode == kCaptionList && m_normalIndex >= 0 &&
             static_cast<std::size_t>(m_normalIndex) < m_records.size())
        record = &m_records[static_cast<std::size_t>(m_normalIndex)];
    // Also reached in list mode when the normal index has no record: index 11 with three records
    // measures the window text in the widget's font.
    if (!record) {
        const QFontMetrics metrics(font());
        const std::string_view measured = text ? *text : std::string_view(m_text);
        return QSize(metrics.horizontalAdvance(
                         QString::fromUtf8(measured.data(), static_cast<qsizetype>(measured.size()))),
                     metrics.height());
    }
    const QFont recordFont =
        captions::MakeFont(record->mainHeight, record->mainWeight, record->mainCharset, record->mainFace);
    return captions::TextExtent(recordFont, text ? *text : std::string_view(record->mainText));
}

int CVexButton::CaptionMode() const
{
    EnsureSynced();
    return m_captionMode;
}

const std::vector<CCaptionDescriber>& CVexButton::CaptionRecords() const
{
    EnsureSynced();
    return m_records;
}

// The pointer leads into m_records and is valid only until the caption is next rebuilt, which a
// reader can also cause by taking up a new base class text.
const CCaptionDescriber* CVexButton::CaptionRecordForState(int drawState) const
{
    EnsureSynced();
    if (m_captionMode == kCaptionPair && m_records.size() >= 2)
        return &m_records[(drawState == kDrawPushed || drawState == kDrawChecked) ? 1 : 0];
    if (m_captionMode == kCaptionList) {
        // The list goes by image index, so the caption changes together with the image, blink
        // image included. A checked index of 12 needs at least 13 records.
        const int index = ImageIndexForState(drawState);
        if (index >= 0 && static_cast<std::size_t>(index) < m_records.size())
            return &m_records[static_cast<std::size_t>(index)];
    }
    return nullptr;
}

// ---- window text ----

void CVexButton::MirrorWindowText()
{
    // Both sides get the same string, so the next SyncWindowText finds no difference. Otherwise it
    // would take the button's own text for an outside change and turn a list caption into a pair.
    m_windowText = QString::fromStdString(m_text);
    QAbstractButton::setText(m_windowText);
}

// QAbstractButton::setText is not virtual, so a text given there is noticed by comparing it with
// the copy kept at the last update.
void CVexButton::SyncWindowText()
{
    if (QAbstractButton::text() == m_windowText)
        return;
    // Must be stored before ApplyCaption, which calls this method first: the nested call then
    // finds both texts equal and returns, ending the recursion.
    m_windowText = QAbstractButton::text();
    const std::string text = m_windowText.toStdString();
    bool changed = false;
    ApplyCaption(text.empty() ? kCaptionNone : kCaptionPair, text, true, nullptr, changed);
}

void CVexButton::EnsureSynced() const
{
    // Readers of the caption take up a text given through the base class first;
    // widgets are never made const, so this changes no const object.
    const_cast<CVexButton*>(this)->SyncWindowText();
}

void CVexButton::SetWindowText(std::string_view text)
{
    SetCaption(text.empty() ? kCaptionNone : kCaptionPair, text, true, nullptr);
}

std::string CVexButton::GetWindowText() const
{
    EnsureSynced();
    return m_text;
}

std::size_t CVexButton::GetWindowText(char16_t* buffer, std::size_t bufferSize) const
{
    EnsureSynced();
    return CopyWindowText(m_text, buffer, bufferSize);
}

std::size_t CVexButton::GetWindowTextLength() const
{
    EnsureSynced();
    // Counts UTF-16 units, not the bytes of m_text: a character of two UTF-8 bytes counts as one.
    return platform::Utf16Length(m_text);
}
