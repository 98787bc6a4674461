#include "controls/lists/vex_text_edit.h"

#include "controls/lists/painted_edit_support.h"
#include "platform/gui/gdi_font.h"

#include <QPainter>
#include <QSignalBlocker>

using platform::gui::ColorFromColorRef;

CVexTextEdit::CVexTextEdit(QWidget* parent)
    : QPlainTextEdit(parent), m_bkColour(platform::gui::RGB(255, 255, 255)), m_textColour(platform::gui::RGB(0, 0, 0))
{
    setFrameShape(QFrame::NoFrame);
    setTabChangesFocus(true);
    ApplyColours();
}

void CVexTextEdit::SetBkColor(COLORREF colour)
{
    m_bkColour = colour;
    ApplyColours();
}

void CVexTextEdit::SetTextColor(COLORREF colour)
{
    m_textColour = colour;
    ApplyColours();
}

void CVexTextEdit::ApplyColours()
{
    QPalette colours = palette();
    colours.setColor(QPalette::Base, ColorFromColorRef(m_bkColour));
    colours.setColor(QPalette::Text, ColorFromColorRef(m_textColour));
    setPalette(colours);
}

void CVexTextEdit::SetTextFont(int height, int weight, std::uint8_t pitchAndFamily, std::string_view faceName,
                               std::uint8_t quality, CDpiScaler* dpi)
{
    setFont(platform::gui::FontFromLogFont(
        controls::EditFontRecord(height, weight, pitchAndFamily, faceName, quality, dpi)));
}

void CVexTextEdit::SetCueFont(int height, int weight, std::uint8_t pitchAndFamily, std::string_view faceName,
                              std::uint8_t quality, CDpiScaler* dpi)
{
    platform::gui::LogFont record = controls::EditFontRecord(height, weight, pitchAndFamily, faceName, quality, dpi);
    record.lfItalic = 1;
    m_cueFont = platform::gui::FontFromLogFont(record);
    m_hasCue = true;
    viewport()->update();
}

void CVexTextEdit::SetCueText(std::string_view text, COLORREF colour)
{
    m_cueText = controls::CueTextOf(text);
    m_cueColour = colour;
    viewport()->update();
}

std::string CVexTextEdit::Text() const
{
    return toPlainText().toStdString();
}

void CVexTextEdit::SetText(const std::string& text)
{
    const QSignalBlocker quiet(this);
    setPlainText(QString::fromStdString(text));
}

void CVexTextEdit::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (m_onLeave)
        m_onLeave();
}

void CVexTextEdit::paintEvent(QPaintEvent* event)
{
    QPlainTextEdit::paintEvent(event);
    // The cue stands in the empty edit, as in the single-line edits beside it.
    if (!m_hasCue || m_cueText.size() <= 2 || !document()->isEmpty())
        return;
    QPainter painter(viewport());
    const int margin = static_cast<int>(document()->documentMargin());
    controls::DrawCue(painter, m_cueFont, m_cueText, m_cueColour, viewport()->rect().adjusted(margin, margin, 0, 0));
}
