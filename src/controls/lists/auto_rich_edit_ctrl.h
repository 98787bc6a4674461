#pragma once
// CAutoRichEditCtrl: a rich-text control that takes and gives RTF (through the
// shared reader and writer of controls/drawing) and reads or changes the
// character and paragraph format of its selection. The configuration pages use
// it as a read-only information pane: select all, insert a first RTF piece,
// move to the end, append further pieces, each in a wrapper of their own.
//
// Texts are UTF-8 and carry any character; where the control used to pass
// text through the 8-bit code page, nothing is lost here. Embedded objects
// have no counterpart: the control shows text only.
#include <QTextEdit>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CDpiScaler;
class QTextCharFormat;

// Character effects of the selection: mask bits say which attributes to look
// at or change, effect bits their values.
inline constexpr std::uint32_t CFM_BOLD = 0x00000001;
inline constexpr std::uint32_t CFM_ITALIC = 0x00000002;
inline constexpr std::uint32_t CFM_UNDERLINE = 0x00000004;
inline constexpr std::uint32_t CFM_STRIKEOUT = 0x00000008;
inline constexpr std::uint32_t CFE_BOLD = 0x00000001;
inline constexpr std::uint32_t CFE_ITALIC = 0x00000002;
inline constexpr std::uint32_t CFE_UNDERLINE = 0x00000004;
inline constexpr std::uint32_t CFE_STRIKEOUT = 0x00000008;

class CAutoRichEditCtrl : public QTextEdit {
public:
    explicit CAutoRichEditCtrl(QWidget* parent = nullptr);

    // Replaces the selection. A text holding "{\rtf" goes in unchanged;
    // another text has its braces escaped (backslashes stay, so its control
    // words work) and is put into the wrapper's "%s". What still is no RTF
    // document is inserted as the plain text given.
    void InsertRTF(std::string_view text, std::string_view wrapper);
    // Replaces the whole content. A text without "{\rtf" is first wrapped as
    // "{\rtf1 %s }" as it is; what is no RTF document then shows as plain text.
    void SetRTF(std::string_view text);
    // Replaces the whole content with an RTF document, or with the text itself
    // when it is no RTF document.
    void SetUnicodeRTF(std::string_view text);
    std::string GetRTF() const;

    // The line of the character at the bottom right of the viewport minus the
    // line of the character at its top left.
    int GetVisibleLineCount() const;

    // Character format of the selection (of the insertion point when nothing
    // is selected). Face and size are those the whole selection shares: "" and
    // 0 when it mixes them. An effect reads as set when all of it has it.
    std::string GetFontName() const;
    int GetFontSize() const; // points, whole
    bool IsBold() const { return SelectionHasEffect(CFE_BOLD); }
    bool IsItalic() const { return SelectionHasEffect(CFE_ITALIC); }
    bool IsUnderlined() const { return SelectionHasEffect(CFE_UNDERLINE); }
    bool SelectionHasEffect(std::uint32_t mask) const;

    // When the selection has one common value for the masked attributes the
    // effect is toggled, otherwise it is set.
    void ToggleEffect(std::uint32_t mask, std::uint32_t effect);
    void ToggleBold() { ToggleEffect(CFM_BOLD, CFE_BOLD); }
    void ToggleItalic() { ToggleEffect(CFM_ITALIC, CFE_ITALIC); }
    void ToggleUnderline() { ToggleEffect(CFM_UNDERLINE, CFE_UNDERLINE); }
    void SetEffect(std::uint32_t mask, bool on);
    void ClearBold() { SetEffect(CFM_BOLD, false); }
    // The face as a font record holds it (at most 31 UTF-16 units).
    void SetFontName(std::string_view faceName);
    // Size MulDiv(points, vertical DPI, 96) through the given scaler, or the
    // screen's read on the spot. Sizes below 1 point are refused.
    void SetFontSize(int points, CDpiScaler* dpi = nullptr);

    // Paragraph format of the selection's first paragraph; changes apply to
    // every paragraph of the selection.
    bool IsBulleted() const;
    bool IsCentered() const;
    bool IsLeftAligned() const;
    bool IsRightAligned() const;
    void SetCentered() { SetAlignment(Qt::AlignHCenter); }
    void SetLeftAligned() { SetAlignment(Qt::AlignLeft); }
    void SetRightAligned() { SetAlignment(Qt::AlignRight); }
    // Bulleted paragraphs lose the bullet and their indents; others get one.
    void ToggleBullet();

    // Appends the face of every scalable installed font to the list.
    void GetFontList(std::vector<std::string>& list) const;

private:
    std::vector<QTextCharFormat> SelectionFormats() const;
    std::uint32_t CommonEffects(std::uint32_t mask, bool& uniform) const;
    void ApplyEffects(std::uint32_t mask, std::uint32_t effects);
    void MergeSelectionFormat(const QTextCharFormat& format);
    void SetAlignment(Qt::Alignment alignment);
    int LineOfPosition(int position) const;
};
