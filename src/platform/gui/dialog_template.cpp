/*
 * Reads the text of a dialog script into a DialogTemplate by recursive descent. One parser object
 * takes the header, the dialog statements, the control list and the end of the text in that order,
 * each step advancing the same token reader and filling the same record. The first step that
 * returns false stops the rest, and the partly filled record is then dropped, so callers get a
 * whole template or none. Short control statements are driven by a table, while CONTROL spells out
 * its class and style.
 */
#include "platform/gui/dialog_template.h"

#include "platform/gui/script_reader.h"
#include "platform/gui/style_flags.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace platform::gui {
namespace {

using script::Reader;
using script::TokenKind;

// A template records its item count in 16 bits.
constexpr std::size_t kMaxControls = 65535;
constexpr std::uint32_t kControlDefaults = WS_CHILD | WS_VISIBLE;
// Used only when the script has no STYLE statement; a given style replaces these flags instead of
// adding to them.
constexpr std::uint32_t kDialogDefaults = WS_POPUP | WS_BORDER | WS_SYSMENU;

// Short control statements: the class they make, their default style, and whether
// they start with a text.
struct ShortForm {
    std::string_view keyword;
    std::string_view className;
    std::uint32_t style;
    bool hasText;
};

// Keywords must be in upper case here, because EqualsKeyword raises only the script's letters
// before comparing.
constexpr std::array<ShortForm, 16> kShortForms = {{
    {"LTEXT", "Static", SS_LEFT | WS_GROUP, true},
    {"RTEXT", "Static", SS_RIGHT | WS_GROUP, true},
    {"CTEXT", "Static", SS_CENTER | WS_GROUP, true},
    {"PUSHBUTTON", "Button", BS_PUSHBUTTON | WS_TABSTOP, true},
    {"DEFPUSHBUTTON", "Button", BS_DEFPUSHBUTTON | WS_TABSTOP, true},
    {"GROUPBOX", "Button", BS_GROUPBOX, true},
    {"CHECKBOX", "Button", BS_CHECKBOX | WS_TABSTOP, true},
    {"AUTOCHECKBOX", "Button", BS_AUTOCHECKBOX | WS_TABSTOP, true},
    {"STATE3", "Button", BS_3STATE | WS_TABSTOP, true},
    {"AUTO3STATE", "Button", BS_AUTO3STATE | WS_TABSTOP, true},
    {"RADIOBUTTON", "Button", BS_RADIOBUTTON | WS_TABSTOP, true},
    {"AUTORADIOBUTTON", "Button", BS_AUTORADIOBUTTON | WS_TABSTOP, true},
    {"EDITTEXT", "Edit", ES_LEFT | WS_BORDER | WS_TABSTOP, false},
    {"COMBOBOX", "ComboBox", CBS_SIMPLE | WS_TABSTOP, false},
    {"LISTBOX", "ListBox", LBS_NOTIFY | WS_BORDER, false},
    {"SCROLLBAR", "ScrollBar", SBS_HORZ, false},
}};

// Class keywords CONTROL accepts in place of a quoted class name.
constexpr std::array<std::string_view, 6> kClassKeywords = {"Button",  "Edit",      "Static",
                                                            "ListBox", "ScrollBar", "ComboBox"};

// Load options of old scripts, accepted after DIALOG/DIALOGEX and ignored.
constexpr std::array<std::string_view, 7> kMemoryOptions = {"DISCARDABLE", "PRELOAD", "LOADONCALL", "MOVEABLE",
                                                            "FIXED",       "PURE",    "IMPURE"};

// Good for one Parse call: the reader is used up and the finished record is moved out.
class DialogParser {
public:
    explicit DialogParser(std::string_view script) : m_in(script) {}

    std::optional<DialogTemplate> Parse(std::string* error)
    {
        // The order is the grammar, and && keeps a later step from reading on after an earlier one
        // has failed.
        const bool ok = Header() && Statements() && Controls() && End();
        if (!ok || m_in.Failed()) {
            // The reader's own message wins; the general one covers a step that returned false
            // without the reader recording a failure.
            if (error)
                *error = m_in.Failed() ? m_in.Error() : "line " + std::to_string(m_in.Line()) + ": malformed template";
            return std::nullopt;
        }
        if (error)
            error->clear();
        return std::move(m_dialog);
    }

private:
    bool Header()
    {
        if (m_in.Peek().kind == TokenKind::End && !m_in.Failed())
            return m_in.Fail("no dialog template in the text");
        // A name without a numeric value becomes the template's name, while one with a value is
        // read as a numeric id. The keyword test keeps a script that starts directly with DIALOGEX
        // from using that word as its name.
        if (m_in.Peek().kind == TokenKind::Name && !m_in.NameValue(m_in.Peek().text) && !IsDialogKeyword()) {
            m_dialog.name = m_in.Take().text;
        } else {
            const auto id = m_in.Id("the dialog id");
            if (!id)
                return false;
            m_dialog.id = *id;
        }
        if (m_in.AcceptKeyword("DIALOGEX"))
            m_dialog.extended = true;
        else if (m_in.AcceptKeyword("DIALOG"))
            m_dialog.extended = false;
        else
            return m_in.Fail("expected DIALOGEX after the dialog id");
        // Takes the options in any order and number, since each call accepts at most one.
        while (AcceptAnyKeyword(kMemoryOptions)) {}
        // Only DIALOGEX may carry a help id. After a classic DIALOG a fifth value is left unread,
        // and Statements then rejects its comma.
        return Rectangle(m_dialog.x, m_dialog.y, m_dialog.cx, m_dialog.cy, "of the dialog") &&
               (!m_dialog.extended || OptionalNumber(m_dialog.helpId, "the help id"));
    }

    bool IsDialogKeyword() const { return m_in.IsKeyword("DIALOGEX") || m_in.IsKeyword("DIALOG"); }

    // Statements may come in any order, and a repeated STYLE or CAPTION replaces the earlier one.
    // The style is collected in locals because the flags implied by the caption and the font can
    // be added only when all statements are known.
    bool Statements()
    {
        bool styleGiven = false;
        bool captionGiven = false;
        std::uint32_t style = 0;
        for (;;) {
            if (m_in.AcceptKeyword("BEGIN") || m_in.AcceptPunct('{'))
                break;
            if (m_in.Peek().kind == TokenKind::End && !m_in.Failed())
                return m_in.Fail("the text ends before BEGIN", m_in.PreviousLine());
            if (m_in.Peek().kind != TokenKind::Name)
                return m_in.Fail("expected BEGIN or a dialog statement");
            // Taken as a copy, so its text and line are still at hand for the error message after
            // the reader has moved on.
            const script::Token statement = m_in.Take();
            const auto is = [&](std::string_view keyword) {
                return EqualsKeyword(statement.text, keyword);
            };
            if (is("STYLE")) {
                const auto value = m_in.Style(0, "the dialog style");
                if (!value)
                    return false;
                style = *value;
                styleGiven = true;
            } else if (is("EXSTYLE")) {
                const auto value = m_in.Style(0, "the extended style");
                if (!value)
                    return false;
                m_dialog.exStyle = *value;
            } else if (is("CAPTION")) {
                const auto text = m_in.String("the caption");
                if (!text)
                    return false;
                m_dialog.caption = *text;
                captionGiven = true;
            } else if (is("FONT")) {
                if (!Font())
                    return false;
            } else if (is("MENU")) {
                if (!NameOrNumber(m_dialog.menu, "the menu"))
                    return false;
            } else if (is("CLASS")) {
                if (!NameOrNumber(m_dialog.windowClass, "the window class"))
                    return false;
            } else if (is("LANGUAGE")) {
                // The values are parsed only to move the reader past them; nothing is stored.
                if (!m_in.Expression("the language") || !m_in.ExpectPunct(',', "after the language") ||
                    !m_in.Expression("the sub-language"))
                    return false;
            } else if (is("VERSION") || is("CHARACTERISTICS")) {
                if (!m_in.Expression("the value"))
                    return false;
            } else {
                return m_in.Fail("unknown dialog statement '" + statement.text + "'", statement.line);
            }
        }
        // An explicit style of 0 is kept, which is why a separate flag records that STYLE was
        // seen. For example, STYLE WS_POPUP with a CAPTION and a FONT gives WS_POPUP | WS_CAPTION
        // | DS_SETFONT, whichever of the three came first.
        m_dialog.style = styleGiven ? style : kDialogDefaults;
        if (captionGiven)
            m_dialog.style |= WS_CAPTION;
        if (m_dialog.font)
            m_dialog.style |= DS_SETFONT;
        return true;
    }

    bool Font()
    {
        DialogFont font;
        const auto size = m_in.Coordinate("the point size");
        if (!size || !m_in.ExpectPunct(',', "after the point size"))
            return false;
        const auto face = m_in.String("the font face");
        if (!face)
            return false;
        font.pointSize = *size;
        font.face = *face;
        // These values stand when the script leaves out the trailing fields: FONT 8, "Tahoma"
        // gives normal weight, no italics and the default character set.
        std::uint32_t weight = FW_NORMAL, italic = 0, charset = DEFAULT_CHARSET;
        if (!OptionalNumber(weight, "the font weight") || !OptionalNumber(italic, "the italic flag") ||
            !OptionalNumber(charset, "the character set"))
            return false;
        // The value is unsigned by now, so a weight of -1 has become 4294967295 and is refused
        // here too.
        if (weight > 1000)
            return m_in.Fail("font weight out of range (0 to 1000)", m_in.PreviousLine());
        font.weight = static_cast<int>(weight);
        font.italic = italic != 0;
        // Keeps the low byte only, so 0x101 is stored as 1.
        font.charset = static_cast<int>(charset & 0xFF);
        m_dialog.font = font;
        return true;
    }

    // Controls are appended in script order, which the dialog builder relies on for tab order. An
    // empty BEGIN/END block is valid and leaves the list empty.
    bool Controls()
    {
        for (;;) {
            if (m_in.AcceptKeyword("END") || m_in.AcceptPunct('}'))
                return true;
            if (m_in.Peek().kind == TokenKind::End && !m_in.Failed())
                return m_in.Fail("the text ends before END", m_in.PreviousLine());
            if (m_in.Peek().kind != TokenKind::Name)
                return m_in.Fail("expected END or a control statement");
            // Tested before the next statement is taken, so control 65535 is still accepted and
            // the one after it fails.
            if (m_dialog.controls.size() >= kMaxControls)
                return m_in.Fail("too many controls");
            const script::Token statement = m_in.Take();
            DialogControl control;
            bool ok = false;
            if (EqualsKeyword(statement.text, "CONTROL")) {
                ok = GenericControl(control);
            } else if (const ShortForm* form = FindShortForm(statement.text)) {
                ok = ShortControl(*form, control);
            } else {
                return m_in.Fail("unknown control statement '" + statement.text + "'", statement.line);
            }
            if (!ok)
                return false;
            m_dialog.controls.push_back(std::move(control));
        }
    }

    // CONTROL text, id, class, style, x, y, cx, cy [, exstyle [, helpid]]
    bool GenericControl(DialogControl& control)
    {
        if (!Text(control) || !m_in.ExpectPunct(',', "after the control text") || !ControlId(control) ||
            !m_in.ExpectPunct(',', "after the control id"))
            return false;
        // A quoted class may be any non-empty name, whereas an unquoted one must be among
        // kClassKeywords and is stored in that table's spelling.
        if (m_in.Peek().kind == TokenKind::String) {
            control.className = m_in.Take().text;
        } else if (const auto keyword = ClassKeyword()) {
            control.className = *keyword;
        } else {
            return m_in.Fail("expected the control class in double quotes");
        }
        if (control.className.empty())
            return m_in.Fail("empty control class");
        if (!m_in.ExpectPunct(',', "after the control class"))
            return false;
        // The defaults go in as the starting value, so a NOT entry in the script can take
        // WS_VISIBLE away again.
        const auto style = m_in.Style(kControlDefaults, "the control style");
        if (!style || !m_in.ExpectPunct(',', "after the control style"))
            return false;
        control.style = *style;
        return Rectangle(control.x, control.y, control.cx, control.cy, "of the control") && ExtendedTail(control);
    }

    // LTEXT text, id, x, y, cx, cy [, style [, exstyle [, helpid]]] and the like;
    // EDITTEXT, COMBOBOX, LISTBOX and SCROLLBAR have no text.
    bool ShortControl(const ShortForm& form, DialogControl& control)
    {
        // Unlike CONTROL, the short forms put the style after the rectangle and make it optional.
        control.className = std::string(form.className);
        if (form.hasText && (!Text(control) || !m_in.ExpectPunct(',', "after the control text")))
            return false;
        if (!ControlId(control) || !m_in.ExpectPunct(',', "after the control id") ||
            !Rectangle(control.x, control.y, control.cx, control.cy, "of the control"))
            return false;
        // Set before looking for a style, so a bare LTEXT keeps WS_CHILD | WS_VISIBLE | SS_LEFT |
        // WS_GROUP, and a given style list starts from those same flags.
        control.style = kControlDefaults | form.style;
        if (m_in.AcceptPunct(',')) {
            const auto style = m_in.Style(control.style, "the control style");
            if (!style)
                return false;
            control.style = *style;
            return ExtendedTail(control);
        }
        return true;
    }

    // The help id can follow only an extended style, so a script that wants just a help id has to
    // write 0 before it. Without a comma both fields keep their 0.
    bool ExtendedTail(DialogControl& control)
    {
        if (!m_in.AcceptPunct(','))
            return true;
        const auto exStyle = m_in.Style(0, "the extended style");
        if (!exStyle)
            return false;
        control.exStyle = *exStyle;
        return OptionalNumber(control.helpId, "the help id");
    }

    // Fills either the text or the resource id: a quoted string leaves textResourceId empty, and a
    // number leaves the text empty.
    bool Text(DialogControl& control)
    {
        if (m_in.Peek().kind == TokenKind::String) {
            control.text = m_in.Take().text;
            return true;
        }
        const auto id = m_in.Id("the control text");
        if (!id)
            return false;
        control.textResourceId = *id;
        return true;
    }

    // Ids are not checked for duplicates, so several labels may share IDC_STATIC.
    bool ControlId(DialogControl& control)
    {
        const auto id = m_in.Id("the control id");
        if (id)
            control.id = *id;
        return id.has_value();
    }

    // Reads four comma-separated coordinates and writes the outputs only when all have passed.
    // Negative positions and zero sizes are allowed, negative sizes are not. `of` completes the
    // error messages, as in "the width of the control".
    bool Rectangle(int& x, int& y, int& cx, int& cy, std::string_view of)
    {
        const std::string what(of);
        const auto vx = m_in.Coordinate("x " + what);
        if (!vx || !m_in.ExpectPunct(',', "after x"))
            return false;
        const auto vy = m_in.Coordinate("y " + what);
        if (!vy || !m_in.ExpectPunct(',', "after y"))
            return false;
        const auto vcx = m_in.Coordinate("the width " + what);
        if (!vcx || !m_in.ExpectPunct(',', "after the width"))
            return false;
        const auto vcy = m_in.Coordinate("the height " + what);
        if (!vcy)
            return false;
        if (*vcx < 0 || *vcy < 0)
            return m_in.Fail("negative size " + what, m_in.PreviousLine());
        x = *vx;
        y = *vy;
        cx = *vcx;
        cy = *vcy;
        return true;
    }

    // Without a comma this succeeds and leaves `value` alone, so whatever the caller put there is
    // the default. Once a comma has been taken, a number must follow.
    bool OptionalNumber(std::uint32_t& value, std::string_view what)
    {
        if (!m_in.AcceptPunct(','))
            return true;
        const auto number = m_in.Expression(what);
        if (number)
            value = static_cast<std::uint32_t>(*number);
        return number.has_value();
    }

    // A quoted string or a name without a value is kept as written. Numbers end up as decimal
    // text, so 0x65 is stored as "101".
    bool NameOrNumber(std::string& out, std::string_view what)
    {
        const script::TokenKind kind = m_in.Peek().kind;
        if (kind == TokenKind::String || (kind == TokenKind::Name && !m_in.NameValue(m_in.Peek().text))) {
            out = m_in.Take().text;
            return true;
        }
        const auto number = m_in.Id(what);
        if (number)
            out = std::to_string(*number);
        return number.has_value();
    }

    // One text holds one template; a second dialog after END is an error.
    bool End()
    {
        if (m_in.Peek().kind != TokenKind::End)
            return m_in.Fail("unexpected text after the end of the dialog");
        return true;
    }

    std::optional<std::string> ClassKeyword()
    {
        for (const std::string_view keyword : kClassKeywords) {
            if (m_in.AcceptKeyword(keyword))
                return std::string(keyword);
        }
        return std::nullopt;
    }

    template <std::size_t N>
    bool AcceptAnyKeyword(const std::array<std::string_view, N>& keywords)
    {
        for (const std::string_view keyword : keywords) {
            if (m_in.AcceptKeyword(keyword))
                return true;
        }
        return false;
    }

    static bool EqualsKeyword(const std::string& text, std::string_view keyword)
    {
        // The length test comes first because std::equal would otherwise read past the shorter
        // keyword. The cast to unsigned char is needed because std::toupper is undefined for
        // negative values, which UTF-8 bytes can be where char is signed.
        return text.size() == keyword.size() &&
               std::equal(text.begin(), text.end(), keyword.begin(),
                          [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; });
    }

    static const ShortForm* FindShortForm(const std::string& keyword)
    {
        for (const ShortForm& form : kShortForms) {
            if (EqualsKeyword(keyword, form.keyword))
                return &form;
        }
        return nullptr;
    }

    Reader m_in;
    DialogTemplate m_dialog;
};

} // namespace

// With duplicate ids the earliest control wins. The pointer refers into `controls` and is lost
// when that vector reallocates or the template goes away.
const DialogControl* DialogTemplate::FindControl(int controlId) const
{
    for (const DialogControl& control : controls) {
        if (control.id == controlId)
            return &control;
    }
    return nullptr;
}

std::optional<DialogTemplate> ParseDialogTemplate(std::string_view script, std::string* error)
{
    return DialogParser(script).Parse(error);
}

} // namespace platform::gui
