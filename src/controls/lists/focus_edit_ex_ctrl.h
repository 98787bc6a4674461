#pragma once
// CFocusEditExCtrl: an edit that lets only certain characters in, whether they
// are typed, pasted or dropped. Either a whitelist (with its own set for the
// first character, for example digits with a leading plus sign) or a
// blacklist applies; the whitelist wins while both are set.
//
// Every way text comes in goes through the filter: typed characters and input
// method text, Ctrl+V and Shift+Insert, the context menu's paste, and dropped
// file names. Ctrl+C / Ctrl+Insert copy, Ctrl+X / Shift+Delete cut. Other
// drops (text dragged from elsewhere) are not taken, as with the system's edit.
#include "controls/lists/edit_ex.h"

#include <optional>
#include <string>
#include <string_view>

class QMimeData;

class CFocusEditExCtrl : public CEditEx {
public:
    // No filter, file dropping off.
    explicit CFocusEditExCtrl(QWidget* parent = nullptr);

    // With a text the whitelist is on: validChars for every position but the
    // first, validFirstChars (a copy of validChars when not given) for the first.
    // Without a text the whitelist is emptied and off. Texts are UTF-8.
    void SetValidChars(std::optional<std::string_view> validChars,
                       std::optional<std::string_view> validFirstChars = std::nullopt);
    // With a text the blacklist is on; without, it is emptied and off.
    void SetInvalidChars(std::optional<std::string_view> invalidChars);
    // Whether dropped files are taken (their name is inserted).
    void EnableFileDrop(bool enable);
    bool IsFileDropEnabled() const { return m_fileDrop; }

    // Removes what the active set forbids. With the whitelist (and validChars not
    // empty): with atStart, characters are removed from the front until the first
    // one is in validFirstChars (when that set is not empty); of the rest, every
    // character not in validChars goes. With the blacklist (not empty) every
    // character in invalidChars goes. Otherwise the text stays.
    void FilterText(QString& text, bool atStart) const;
    std::string FilterText(std::string_view utf8, bool atStart) const;

    // Inserts the clipboard's text in place of the selection, filtered, and then
    // filters the whole text again as one that starts at the beginning. Beeps
    // when there is no clipboard; a read-only edit takes nothing.
    void Paste();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool WhitelistActive() const { return m_whitelistOn && !m_validChars.empty(); }
    bool BlacklistActive() const { return m_blacklistOn && !m_invalidChars.empty(); }
    // Whether one typed character may go in at the current selection.
    bool AcceptsTypedCharacter(char32_t c) const;
    // Replaces the selection with the filtered text (undoable) and filters the
    // whole text again.
    void InsertFiltered(QString text);
    bool BlockedFromInput() const;
    // The first dropped local file, or an empty text.
    static QString DroppedFileName(const QMimeData* data);

    std::u32string m_invalidChars;
    std::u32string m_validChars;
    std::u32string m_validFirstChars;
    bool m_blacklistOn = false;
    bool m_whitelistOn = false;
    bool m_fileDrop = false;
};
