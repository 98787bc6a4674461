/*
 * Draws captions over state images and switches between several sets of such images. Each paint
 * fits the stored caption to the present width through FitCustomButtonText and leaves the stored
 * text and fonts alone, so a button made wider gets its full caption back. Set 0 of the multi-set
 * button is the image list of its base class and the further sets lie in m_sets. Both set loaders
 * write m_setCount last, so after a failed load no further set can be selected.
 */
#include "controls/buttons/custom_text_button.h"

#include "controls/buttons/caption_text.h"
#include "controls/buttons/image_list.h"
#include "platform/gui/dpi_scaler.h"
#include "platform/gui/draw_text.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int kTextMargin = 10;
constexpr int kSmallestReadableHeight = 8;
constexpr unsigned kTextFormat = DT_CENTER | DT_NOPREFIX;

// The record is a copy, so trying out a height leaves the caller's font as it is.
QFont FontAt(platform::gui::LogFont record, int height)
{
    record.lfHeight = height;
    return platform::gui::FontFromLogFont(record);
}

int Width(const platform::gui::LogFont& record, int height, std::string_view text)
{
    return captions::TextWidth(FontAt(record, height), text);
}

// Keeps the sign, which in a LogFont tells character height (negative) from cell height: -12 gives
// -11, 12 gives 11. Callers must stop at 0, which would give -1.
int StepTowardZero(int height)
{
    return height < 0 ? height + 1 : height - 1;
}

platform::gui::LogFont Record(int height, int weight, std::string_view face, std::uint8_t charset)
{
    platform::gui::LogFont record;
    record.lfHeight = height;
    record.lfWeight = weight;
    record.lfCharSet = charset;
    record.lfFaceName.assign(face);
    return record;
}

// Without a scaler a default CDpiScaler does the work, so the height passed in must be unscaled
// either way.
int Scaled(int height, CDpiScaler* dpi)
{
    CDpiScaler screen;
    return (dpi ? dpi : &screen)->ScaleY(height);
}

} // namespace

// Lowers the height one unit at a time until the text plus 10 pixels is narrower than the button.
// If that ends at 8 or less, the last word is dropped and the search starts again at full height.
// Say "Save all" is 80 wide at -12 and the button 60: it first fits at -7, so "Save" is tried
// instead and, being 40 wide, is returned at -12.
CustomFittedText FitCustomButtonText(std::string_view text, const platform::gui::LogFont& font, int buttonWidth,
                                     bool noShrink)
{
    CustomFittedText fitted{std::string(text), font.lfHeight};
    // The text returned here may be wider than the button.
    if (noShrink)
        return fitted;
    bool cut = false;
    for (;;) {
        int height = font.lfHeight;
        // A font that is small from the start but fits must not cost the text a word, hence this
        // test before any shrinking.
        const bool fitsAsItIs = Width(font, height, fitted.text) + kTextMargin < buttonWidth;
        while (height != 0 && Width(font, height, fitted.text) + kTextMargin >= buttonWidth)
            height = StepTowardZero(height);
        const std::size_t blank = fitted.text.rfind(' ');
        if (!fitsAsItIs && !cut && std::abs(height) <= kSmallestReadableHeight && blank != std::string::npos) {
            // Too small to read: the last word goes, once.
            fitted.text.erase(blank);
            // Limits the loop to two rounds; a text still too wide after the cut is accepted at
            // whatever height it reaches.
            cut = true;
            continue;
        }
        // Height 0 would be the default size, not the smallest.
        if (height == 0 && font.lfHeight != 0)
            height = font.lfHeight < 0 ? -1 : 1;
        fitted.height = height;
        return fitted;
    }
}

// ---- CCustomBmpButtonWithText ----

CCustomBmpButtonWithText::CCustomBmpButtonWithText(QWidget* parent) : CCustomBitmapButton(parent)
{
    CDpiScaler screen;
    m_normalFont = Record(screen.ScaleY(-12), 700, "Arial", platform::gui::DEFAULT_CHARSET);
    m_pushedFont = Record(screen.ScaleY(-11), 700, "Arial", platform::gui::DEFAULT_CHARSET);
    m_baseFontHeight = m_normalFont.lfHeight;
}

CCustomBmpButtonWithText::~CCustomBmpButtonWithText() = default;

void CCustomBmpButtonWithText::SetFonts(int height0, int weight0, int height1, int weight1, std::string_view face,
                                        COLORREF colour, std::uint8_t charset, CDpiScaler* dpi)
{
    SetFonts(height0, weight0, face, height1, weight1, face, colour, charset, dpi);
}

void CCustomBmpButtonWithText::SetFonts(int height0, int weight0, std::string_view face0, int height1, int weight1,
                                        std::string_view face1, COLORREF colour, std::uint8_t charset, CDpiScaler* dpi)
{
    m_normalFont = Record(Scaled(height0, dpi), weight0, face0, charset);
    m_pushedFont = Record(Scaled(height1, dpi), weight1, face1, charset);
    m_baseFontHeight = m_normalFont.lfHeight;
    m_textColour = colour;
    update();
}

// The heights are scaled here, so a record that already went through a scaler would be scaled
// twice. The text colour stays as it was.
void CCustomBmpButtonWithText::SetFonts(const platform::gui::LogFont& normal, const platform::gui::LogFont& pushed,
                                        CDpiScaler* dpi)
{
    m_normalFont = normal;
    m_normalFont.lfHeight = Scaled(normal.lfHeight, dpi);
    m_pushedFont = pushed;
    m_pushedFont.lfHeight = Scaled(pushed.lfHeight, dpi);
    m_baseFontHeight = m_normalFont.lfHeight;
    update();
}

void CCustomBmpButtonWithText::SetText(std::string_view text)
{
    if (text == m_text)
        return;
    m_text.assign(text);
    m_lineCount = 1 + static_cast<int>(std::count(m_text.begin(), m_text.end(), '\n'));
    // This copy feeds DrawState; the caption itself is drawn from m_text, so calling setText
    // directly does not change it.
    setText(QString::fromStdString(m_text));
    update();
}

void CCustomBmpButtonWithText::SetColours(COLORREF text, COLORREF second)
{
    m_textColour = text;
    m_secondColour = second;
    update();
}

void CCustomBmpButtonWithText::Draw(QPainter& painter, const QRect& rect, const CustomDrawState& state)
{
    // The images go first, or they would cover the caption.
    CCustomBitmapButton::Draw(painter, rect, state);
    DrawCaptionText(painter, rect, state);
}

void CCustomBmpButtonWithText::DrawCaptionText(QPainter& painter, const QRect& rect, const CustomDrawState& state) const
{
    if (m_text.empty())
        return;
    // A checked button keeps the pushed font after its release.
    const platform::gui::LogFont& record = state.pushed || state.checked ? m_pushedFont : m_normalFont;
    painter.save();
    painter.setPen(platform::gui::ColorFromColorRef(state.enabled ? m_textColour : kDisabledTextColour));
    const int width = rect.width();
    const int height = rect.height();
    const std::size_t feed = m_text.find('\n');
    if (feed == std::string::npos) {
        const CustomFittedText line = FitCustomButtonText(m_text, record, width, m_noShrink);
        const QFont font = FontAt(record, line.height);
        // Centres the line: a height of 40 and a line height of 14 give 20 - 7 = 13.
        const int top = height / 2 - m_lineCount * captions::LineHeight(font) / 2;
        ::DrawText(painter, font, line.text, QRect(rect.left(), rect.top() + top, width, height - top), kTextFormat);
    } else {
        // Splits at the first line feed only; a later one stays in the second string.
        const std::string lines[2] = {m_text.substr(0, feed), m_text.substr(feed + 1)};
        const int centres[2] = {height / 4 + 4, height / 4 + height / 2 - 2};
        for (int i = 0; i < 2; ++i) {
            // Each line is fitted by itself, so the longer one may come out smaller than the
            // other.
            const CustomFittedText line = FitCustomButtonText(lines[i], record, width, m_noShrink);
            const QFont font = FontAt(record, line.height);
            const int lineHeight = captions::LineHeight(font);
            const QRect band(rect.left(), rect.top() + centres[i] - lineHeight / 2, width, lineHeight);
            ::DrawText(painter, font, line.text, band, kTextFormat);
        }
    }
    painter.restore();
}

// ---- CCustomMultiBitmapButtonWithText ----

CCustomMultiBitmapButtonWithText::CCustomMultiBitmapButtonWithText(QWidget* parent) : CCustomBmpButtonWithText(parent)
{
}

CCustomMultiBitmapButtonWithText::~CCustomMultiBitmapButtonWithText() = default;

bool CCustomMultiBitmapButtonWithText::LoadImageSet(const std::vector<int>& bitmapIds, int width, int height,
                                                    COLORREF maskColour, COLORREF background)
{
    std::vector<QImage> strips;
    for (int id : bitmapIds)
        strips.push_back(LoadBitmap(id));
    return LoadImageSetStrips(strips, width, height, maskColour, background);
}

bool CCustomMultiBitmapButtonWithText::LoadImageSetStrips(const std::vector<QImage>& strips, int width, int height,
                                                          COLORREF maskColour, COLORREF background)
{
    m_sets.clear();
    m_setCount = 0;
    m_currentSet = 0;
    if (strips.empty() || !LoadImageStripMasked(strips.front(), width, height, maskColour, background))
        return false;
    // The first strip went to the base class, so strip i becomes m_sets[i - 1]. A failure here can
    // leave some lists behind, but with the count at 0 Draw does not reach them.
    for (std::size_t i = 1; i < strips.size(); ++i) {
        auto list = std::make_shared<controls::ImageList>(QSize(width, height));
        if (list->AddMasked(strips[i], maskColour) < 0)
            return false;
        m_sets.push_back(std::move(list));
    }
    m_setCount = static_cast<int>(strips.size());
    update();
    return true;
}

bool CCustomMultiBitmapButtonWithText::SetImageSetLists(const std::vector<std::shared_ptr<controls::ImageList>>& lists,
                                                        int width, int height, COLORREF background)
{
    m_sets.clear();
    m_setCount = 0;
    m_currentSet = 0;
    if (lists.empty() || !SetImageList(lists.front(), width, height, background))
        return false;
    // The lists stay shared with the caller. Draw dereferences them without a test, so none of
    // these may be null.
    m_sets.assign(lists.begin() + 1, lists.end());
    m_setCount = static_cast<int>(lists.size());
    update();
    return true;
}

void CCustomMultiBitmapButtonWithText::SetImageSet(int n)
{
    // With 3 sets 0 to 2 are accepted; other numbers keep the present set. While the count is 0 no
    // set can be chosen.
    if (n == m_currentSet || n < 0 || n >= m_setCount)
        return;
    m_currentSet = n;
    update();
}

void CCustomMultiBitmapButtonWithText::Draw(QPainter& painter, const QRect& rect, const CustomDrawState& state)
{
    if (m_currentSet < 1 || m_currentSet >= m_setCount) {
        CCustomBmpButtonWithText::Draw(painter, rect, state);
        return;
    }
    painter.fillRect(rect, platform::gui::ColorFromColorRef(BkColor()));
    const controls::ImageList& list = *m_sets[static_cast<std::size_t>(m_currentSet - 1)];
    CustomDrawState withoutHover = state;
    // Hover ranks before the checked image in ImageIndexFor, so leaving it on could hide that a
    // button is checked.
    withoutHover.hover = false; // the sets have no hover image
    // The index is tested against this set's own list, since the sets may hold different numbers
    // of images.
    list.Draw(painter, DrawableIndex(list, ImageIndexFor(withoutHover)), rect.topLeft());
    DrawCaptionText(painter, rect, state);
}
