/*
 * Parses one menu script by recursive descent into a tree and builds a Qt menu from such a tree.
 * Header reads the name or id, Block and Popup call each other for nested pop-ups, and End makes
 * sure that nothing follows. The parse methods return false on failure and the shared Reader keeps
 * the first message, so callers only pass the false upward.
 */
#include "platform/gui/menu_template.h"

#include "platform/gui/script_reader.h"

#include <QAction>
#include <QMenu>
#include <QString>

namespace platform::gui {
namespace {

using script::Reader;
using script::TokenKind;

// Pop-ups nest far less deeply than this; hostile input stays off the stack.
constexpr int kMaxDepth = 16;

// Good for one Parse call: the reader only moves forward, and the result is moved out of m_menu.
class MenuParser {
public:
    explicit MenuParser(std::string_view script) : m_in(script) {}

    std::optional<MenuTemplate> Parse(std::string* error)
    {
        const bool ok = Header() && Block(m_menu.items, 0) && End();
        // Failed is asked as well because a failed reader shows an End token: a bad character
        // right after the last END would let End() succeed.
        if (!ok || m_in.Failed()) {
            if (error)
                *error = m_in.Failed() ? m_in.Error() : "malformed menu";
            return std::nullopt;
        }
        if (error)
            error->clear();
        return std::move(m_menu);
    }

private:
    bool Header()
    {
        if (m_in.Peek().kind == TokenKind::End && !m_in.Failed())
            return m_in.Fail("no menu in the text");
        // A name that has a value, such as IDOK or a defined symbol, counts as an id and not as
        // the menu's name. A script that starts with MENU goes to Id too, so the keyword is never
        // taken for a name.
        if (m_in.Peek().kind == TokenKind::Name && !m_in.NameValue(m_in.Peek().text) && !m_in.IsKeyword("MENU")) {
            m_menu.name = m_in.Take().text;
        } else {
            const auto id = m_in.Id("the menu id");
            if (!id)
                return false;
            m_menu.id = *id;
        }
        if (m_in.IsKeyword("MENUEX"))
            return m_in.Fail("MENUEX is not supported; write MENU");
        if (!m_in.AcceptKeyword("MENU"))
            return m_in.Fail("expected MENU after the menu id");
        // These flags are accepted in any number and order and have no effect on the result.
        while (m_in.AcceptKeyword("DISCARDABLE") || m_in.AcceptKeyword("PRELOAD") || m_in.AcceptKeyword("MOVEABLE") ||
               m_in.AcceptKeyword("PURE") || m_in.AcceptKeyword("LOADONCALL")) {}
        return true;
    }

    bool Block(std::vector<MenuItem>& items, int depth)
    {
        // The menu's own block has depth 0, so 16 levels of pop-ups inside it pass and the next
        // one fails.
        if (depth > kMaxDepth)
            return m_in.Fail("menus nested too deeply");
        if (!m_in.AcceptKeyword("BEGIN") && !m_in.AcceptPunct('{'))
            return m_in.Fail("expected BEGIN");
        for (;;) {
            if (m_in.AcceptKeyword("END") || m_in.AcceptPunct('}'))
                return true;
            // The error names the line of the last token read, since the end of the text may lie
            // many blank lines further down.
            if (m_in.Peek().kind == TokenKind::End && !m_in.Failed())
                return m_in.Fail("the text ends before END", m_in.PreviousLine());
            MenuItem item;
            if (m_in.AcceptKeyword("MENUITEM")) {
                if (!Item(item))
                    return false;
            } else if (m_in.AcceptKeyword("POPUP")) {
                if (!Popup(item, depth))
                    return false;
            } else {
                return m_in.Fail("expected MENUITEM, POPUP or END");
            }
            items.push_back(std::move(item));
        }
    }

    bool Item(MenuItem& item)
    {
        if (m_in.AcceptKeyword("SEPARATOR")) {
            item.separator = true;
            return true;
        }
        const auto text = m_in.String("the item text");
        if (!text || !m_in.ExpectPunct(',', "after the item text"))
            return false;
        const auto id = m_in.Id("the command id");
        if (!id)
            return false;
        item.text = *text;
        item.id = *id;
        return Options(item);
    }

    bool Popup(MenuItem& item, int depth)
    {
        const auto text = m_in.String("the pop-up text");
        if (!text)
            return false;
        item.text = *text;
        item.popup = true;
        // The options stand between the text and BEGIN, so they are read first; BEGIN is no option
        // and ends their list.
        return Options(item) && Block(item.items, depth + 1);
    }

    // Options follow with or without commas: MENUITEM "x", 1, CHECKED GRAYED
    bool Options(MenuItem& item)
    {
        for (;;) {
            // A comma commits to an option, so any other word after it is an error. Without a
            // comma an unknown word just ends the list and is left for the caller, as the second
            // MENUITEM in: MENUITEM "x", 1 MENUITEM "y", 2. HELP is accepted and dropped.
            const bool comma = m_in.AcceptPunct(',');
            if (m_in.AcceptKeyword("CHECKED"))
                item.checked = true;
            else if (m_in.AcceptKeyword("GRAYED") || m_in.AcceptKeyword("INACTIVE"))
                item.grayed = true;
            else if (m_in.AcceptKeyword("MENUBREAK") || m_in.AcceptKeyword("MENUBARBREAK"))
                item.breakBefore = true;
            else if (m_in.AcceptKeyword("HELP"))
                continue;
            else if (comma)
                return m_in.Fail("expected a menu option (CHECKED, GRAYED, INACTIVE, MENUBREAK, HELP)");
            else
                return true;
        }
    }

    bool End()
    {
        if (m_in.Peek().kind != TokenKind::End)
            return m_in.Fail("unexpected text after the end of the menu");
        return true;
    }

    Reader m_in;
    MenuTemplate m_menu;
};

} // namespace

std::optional<MenuTemplate> ParseMenuTemplate(std::string_view script, std::string* error)
{
    return MenuParser(script).Parse(error);
}

void FillMenu(QMenu& menu, const std::vector<MenuItem>& items)
{
    for (const MenuItem& item : items) {
        if (item.separator) {
            menu.addSeparator();
        } else if (item.popup) {
            QMenu* sub = menu.addMenu(QString::fromStdString(item.text));
            sub->setEnabled(!item.grayed);
            FillMenu(*sub, item.items);
        } else {
            QAction* action = menu.addAction(QString::fromStdString(item.text));
            action->setData(item.id);
            action->setEnabled(!item.grayed);
            // Only items marked CHECKED become checkable, as Qt toggles the mark of a checkable
            // action on each click.
            action->setCheckable(item.checked);
            action->setChecked(item.checked);
        }
    }
}

} // namespace platform::gui
