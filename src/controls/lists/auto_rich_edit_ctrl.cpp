/*
 * Connects a QTextEdit with the RTF reader and writer and gives it format queries and changes that
 * work on the current selection. Queries gather the formats of the selected fragments and reduce
 * them to one shared answer. Character changes build a format holding only the properties
 * concerned and merge it, so the others stay as they are. Paragraph queries look at the first
 * selected block, while changes reach the whole selection. textCursor() returns a copy, so changes
 * go through that copy and it is handed back where the control's own cursor should follow.
 */
#include "controls/lists/auto_rich_edit_ctrl.h"

#include "controls/drawing/face_name.h"
#include "controls/drawing/rtf_reader.h"
#include "controls/drawing/rtf_text.h"
#include "controls/drawing/rtf_writer.h"
#include "platform/gui/dpi_scaler.h"

#include <QFontDatabase>
#include <QPoint>
#include <QStringList>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>
#include <QTextList>

#include <array>

namespace {

constexpr std::string_view kRtfStart = "{\\rtf";
// The CFM_ and CFE_ constants of an effect have the same value, so one bit from this list serves
// both to test a mask and to read or set the effect.
constexpr std::array<std::uint32_t, 4> kEffectBits = {CFE_BOLD, CFE_ITALIC, CFE_UNDERLINE, CFE_STRIKEOUT};

// Weights from DemiBold up count as bold, the same limit the RTF writer uses. An unknown bit reads
// as not set.
bool HasEffect(const QTextCharFormat& format, std::uint32_t bit)
{
    switch (bit) {
    case CFE_BOLD:
        return format.fontWeight() >= QFont::DemiBold;
    case CFE_ITALIC:
        return format.fontItalic();
    case CFE_UNDERLINE:
        return format.fontUnderline();
    case CFE_STRIKEOUT:
        return format.fontStrikeOut();
    default:
        return false;
    }
}

void SetEffectIn(QTextCharFormat& format, std::uint32_t bit, bool on)
{
    switch (bit) {
    case CFE_BOLD:
        format.setFontWeight(on ? QFont::Bold : QFont::Normal);
        break;
    case CFE_ITALIC:
        format.setFontItalic(on);
        break;
    case CFE_UNDERLINE:
        format.setFontUnderline(on);
        break;
    case CFE_STRIKEOUT:
        format.setFontStrikeOut(on);
        break;
    default:
        break;
    }
}

QString QStringOf(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

CAutoRichEditCtrl::CAutoRichEditCtrl(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
}

void CAutoRichEditCtrl::InsertRTF(std::string_view text, std::string_view wrapper)
{
    // The marker may stand anywhere in the text, not only at its start. With the wrapper "{\rtf1
    // %s}", the text "a{b" becomes "{\rtf1 a\{b}".
    const std::string rtf =
        text.find(kRtfStart) != std::string_view::npos ? std::string(text) : WrapRtf(wrapper, EscapeRtfBraces(text));
    QTextCursor cursor = textCursor();
    // A refused document leaves the selection in place, so insertText can still replace it. It
    // inserts the text as the caller gave it, without the escapes or the wrapper.
    if (!InsertRtfAtCursor(cursor, rtf))
        cursor.insertText(QStringOf(text));
    setTextCursor(cursor);
}

void CAutoRichEditCtrl::SetRTF(std::string_view text)
{
    const std::string rtf =
        text.find(kRtfStart) != std::string_view::npos ? std::string(text) : WrapRtf("{\\rtf1 %s }", text);
    if (!SetDocumentFromRtf(*document(), rtf))
        setPlainText(QStringOf(text));
}

void CAutoRichEditCtrl::SetUnicodeRTF(std::string_view text)
{
    if (!SetDocumentFromRtf(*document(), text))
        setPlainText(QStringOf(text));
}

std::string CAutoRichEditCtrl::GetRTF() const
{
    return DocumentToRtf(*document());
}

// Gives a line number counted from 0 over lines as wrapped on screen, not over paragraphs. The
// lines of all blocks before the target are added up, then the line within the target. With blocks
// of 3 and 2 lines ahead, a position on the second line of the third block gives 3 + 2 + 1 = 6. A
// block without a layout counts as one line.
int CAutoRichEditCtrl::LineOfPosition(int position) const
{
    int line = 0;
    const QTextBlock target = document()->findBlock(position);
    for (QTextBlock block = document()->begin(); block.isValid() && block != target; block = block.next())
        line += block.layout() ? block.layout()->lineCount() : 1;
    if (target.isValid() && target.layout()) {
        const QTextLine textLine = target.layout()->lineForTextPosition(position - target.position());
        if (textLine.isValid())
            line += textLine.lineNumber();
    }
    return line;
}

int CAutoRichEditCtrl::GetVisibleLineCount() const
{
    const QPoint bottomRight(viewport()->width() - 1, viewport()->height() - 1);
    const int top = cursorForPosition(QPoint(0, 0)).position();
    const int bottom = cursorForPosition(bottomRight).position();
    return LineOfPosition(bottom) - LineOfPosition(top);
}

// Lists the format of each fragment that shares at least one character with the selection. The
// result holds at least one entry, which CommonEffects relies on when it calls front().
std::vector<QTextCharFormat> CAutoRichEditCtrl::SelectionFormats() const
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return {cursor.charFormat()};
    std::vector<QTextCharFormat> formats;
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Both ends are half open: for a selection from 5 to 10, a fragment covering 0 to 5 is
            // left out, and so is one starting at 10.
            if (fragment.position() < end && fragment.position() + fragment.length() > start)
                formats.push_back(fragment.charFormat());
        }
    }
    // A selection can hold no fragment, for instance when it spans only the break between two
    // empty paragraphs.
    if (formats.empty())
        formats.push_back(cursor.charFormat());
    return formats;
}

std::string CAutoRichEditCtrl::GetFontName() const
{
    QString common;
    bool first = true;
    for (const QTextCharFormat& format : SelectionFormats()) {
        const QStringList families = format.fontFamilies().toStringList();
        // Text that names no face shows in the document's default, so it counts as having that
        // face and can agree with text that names it.
        const QString face = families.isEmpty() ? document()->defaultFont().family() : families.front();
        if (!first && face != common)
            return {};
        common = face;
        first = false;
    }
    return common.toStdString();
}

int CAutoRichEditCtrl::GetFontSize() const
{
    const QFont defaultFont = document()->defaultFont();
    const double defaultPoints =
        defaultFont.pointSizeF() > 0 ? defaultFont.pointSizeF() : defaultFont.pixelSize() * 72.0 / 96.0;
    double common = 0;
    bool first = true;
    for (const QTextCharFormat& format : SelectionFormats()) {
        const double points = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : defaultPoints;
        // Sizes are compared before they are cut to whole points, so 10 and 10.5 count as mixed
        // and give 0, while 12.75 throughout gives 12.
        if (!first && points != common)
            return 0;
        common = points;
        first = false;
    }
    // Whole points, as twentieths of a point divided by 20.
    return static_cast<int>(common * 20) / 20;
}

// Returns the masked effects of the first format. They speak for the whole selection only when
// uniform comes back true, and a single differing attribute among the masked ones makes it false
// for all of them.
std::uint32_t CAutoRichEditCtrl::CommonEffects(std::uint32_t mask, bool& uniform) const
{
    const std::vector<QTextCharFormat> formats = SelectionFormats();
    std::uint32_t effects = 0;
    uniform = true;
    for (std::uint32_t bit : kEffectBits) {
        if (!(mask & bit))
            continue;
        const bool firstHas = HasEffect(formats.front(), bit);
        for (const QTextCharFormat& format : formats)
            uniform = uniform && HasEffect(format, bit) == firstHas;
        if (firstHas)
            effects |= bit;
    }
    return effects;
}

bool CAutoRichEditCtrl::SelectionHasEffect(std::uint32_t mask) const
{
    mask &= CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT;
    // With no known bit left, the comparison below would find 0 equal to 0 and report the effect
    // as set.
    if (mask == 0)
        return false;
    bool uniform = false;
    const std::uint32_t effects = CommonEffects(mask, uniform);
    return uniform && effects == mask;
}

void CAutoRichEditCtrl::ToggleEffect(std::uint32_t mask, std::uint32_t effect)
{
    bool uniform = false;
    const std::uint32_t current = CommonEffects(mask, uniform);
    // With bold masked, an all-bold selection gives 1 ^ 1 = 0 and loses it, and one without bold
    // gives 0 ^ 1 = 1 and gains it. A mixed selection takes the effect as given, so a second call
    // then clears it.
    ApplyEffects(mask, uniform ? current ^ effect : effect);
}

void CAutoRichEditCtrl::SetEffect(std::uint32_t mask, bool on)
{
    ApplyEffects(mask, on ? mask : 0);
}

// Bits in the mask but not in effects are switched off explicitly; bits outside the mask are not
// put into the format, so merging leaves them alone.
void CAutoRichEditCtrl::ApplyEffects(std::uint32_t mask, std::uint32_t effects)
{
    QTextCharFormat format;
    for (std::uint32_t bit : kEffectBits) {
        if (mask & bit)
            SetEffectIn(format, bit, (effects & bit) != 0);
    }
    MergeSelectionFormat(format);
}

void CAutoRichEditCtrl::MergeSelectionFormat(const QTextCharFormat& format)
{
    // Without a selection the insertion point's format changes, not the word
    // under the cursor.
    QTextCursor cursor = textCursor();
    cursor.mergeCharFormat(format);
    setTextCursor(cursor);
}

void CAutoRichEditCtrl::SetFontName(std::string_view faceName)
{
    QTextCharFormat format;
    format.setFontFamilies(QStringList{QString::fromStdString(NormaliseFaceName(faceName))});
    MergeSelectionFormat(format);
}

void CAutoRichEditCtrl::SetFontSize(int points, CDpiScaler* dpi)
{
    CDpiScaler screen;
    // Rounds to a whole size: 9 at 120 DPI is 11.25 and becomes 11.
    const int size = (dpi ? *dpi : screen).ScaleY(points);
    if (size < 1)
        return;
    QTextCharFormat format;
    format.setFontPointSize(size);
    MergeSelectionFormat(format);
}

namespace {

// Without a selection, selectionStart() is the cursor position, so this is the paragraph holding
// the caret.
QTextBlock FirstSelectedBlock(const QTextEdit& edit)
{
    return edit.document()->findBlock(edit.textCursor().selectionStart());
}

bool IsBulletStyle(QTextListFormat::Style style)
{
    return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
           style == QTextListFormat::ListSquare;
}

} // namespace

bool CAutoRichEditCtrl::IsBulleted() const
{
    const QTextList* list = FirstSelectedBlock(*this).textList();
    return list && IsBulletStyle(list->format().style());
}

bool CAutoRichEditCtrl::IsCentered() const
{
    // The mask drops vertical alignment bits, which would otherwise spoil the comparison.
    return (FirstSelectedBlock(*this).blockFormat().alignment() & Qt::AlignHorizontal_Mask) == Qt::AlignHCenter;
}

bool CAutoRichEditCtrl::IsLeftAligned() const
{
    const Qt::Alignment alignment = FirstSelectedBlock(*this).blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    return alignment == Qt::AlignLeft || alignment == Qt::AlignLeading;
}

bool CAutoRichEditCtrl::IsRightAligned() const
{
    const Qt::Alignment alignment = FirstSelectedBlock(*this).blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    return alignment == Qt::AlignRight || alignment == Qt::AlignTrailing;
}

void CAutoRichEditCtrl::SetAlignment(Qt::Alignment alignment)
{
    QTextCursor cursor = textCursor();
    QTextBlockFormat format;
    format.setAlignment(alignment);
    cursor.mergeBlockFormat(format);
    setTextCursor(cursor);
}

// The first selected paragraph decides for all: if it has a bullet, the paragraphs of the
// selection leave their lists, otherwise they join a new disc list.
void CAutoRichEditCtrl::ToggleBullet()
{
    QTextCursor cursor = textCursor();
    if (!IsBulleted()) {
        cursor.createList(QTextListFormat::ListDisc);
        setTextCursor(cursor);
        return;
    }
    // Groups the changes to all paragraphs into one undo step.
    cursor.beginEditBlock();
    const int end = cursor.selectionEnd();
    // Removing bullets changes no character positions, so end stays valid through the loop. The
    // comparison includes end itself, since a caret at the start of a paragraph has block position
    // and end equal and would otherwise change nothing.
    for (QTextBlock block = FirstSelectedBlock(*this); block.isValid() && block.position() <= end;
         block = block.next()) {
        if (QTextList* list = block.textList())
            list->remove(block);
        QTextCursor blockCursor(block);
        // Read only after the block has left its list: the block format carries the list
        // membership, and writing back an earlier copy would restore the bullet.
        QTextBlockFormat format = blockCursor.blockFormat();
        format.setIndent(0);
        format.setTextIndent(0);
        blockCursor.setBlockFormat(format);
    }
    cursor.endEditBlock();
}

void CAutoRichEditCtrl::GetFontList(std::vector<std::string>& list) const
{
    for (const QString& family : QFontDatabase::families()) {
        if (QFontDatabase::isScalable(family))
            list.push_back(family.toStdString());
    }
}
