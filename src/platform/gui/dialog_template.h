#pragma once
// Dialog templates: the text form of the resource script's DIALOGEX (and DIALOG)
// statements, as the language library carries them, read into a plain record.
//
//   100 DIALOGEX 0, 0, 186, 95
//   STYLE DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
//   CAPTION "Settings"
//   FONT 8, "Tahoma", 400, 0, 0x1
//   BEGIN
//       LTEXT "&Name:", IDC_STATIC, 7, 9, 40, 8
//       EDITTEXT 1001, 50, 7, 129, 14, ES_AUTOHSCROLL
//       CONTROL "", 1002, "SysListView32", LVS_REPORT | WS_BORDER | WS_TABSTOP, 7, 26, 172, 40
//       DEFPUSHBUTTON "OK", IDOK, 75, 74, 50, 14
//   END
//
// Understood: #define lines, // and /* */ comments, numbers (decimal, 0x hex),
// the style names of style_flags.h, IDOK..IDHELP and IDC_STATIC, "NOT flag" in
// style lists, BEGIN/END or { }, the statements STYLE, EXSTYLE, CAPTION, FONT,
// MENU, CLASS (LANGUAGE, VERSION, CHARACTERISTICS are read and ignored), and the
// controls CONTROL, LTEXT, RTEXT, CTEXT, PUSHBUTTON, DEFPUSHBUTTON, EDITTEXT,
// GROUPBOX, CHECKBOX, AUTOCHECKBOX, STATE3, AUTO3STATE, RADIOBUTTON,
// AUTORADIOBUTTON, COMBOBOX, LISTBOX, SCROLLBAR. Styles get the defaults the
// resource compiler gives each statement (WS_CHILD | WS_VISIBLE for every control).
#include "platform/gui/gdi_font.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::gui {

struct DialogFont {
    int pointSize = 8;
    std::string face = "Tahoma";
    int weight = FW_NORMAL;
    bool italic = false;
    int charset = DEFAULT_CHARSET;

    bool operator==(const DialogFont&) const = default;
};

struct DialogControl {
    std::string className;             // "Button", "Edit", ... or a registered class name
    std::string text;                  // UTF-8
    std::optional<int> textResourceId; // text given as a number: an image's resource id
    int id = 0;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    std::uint32_t helpId = 0;
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units
};

struct DialogTemplate {
    int id = 0;                       // numeric resource id; 0 when the template is named
    std::string name;                 // the name when the id is not a number
    bool extended = true;             // DIALOGEX; false for the classic DIALOG
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    std::uint32_t helpId = 0;
    std::string caption;
    std::optional<DialogFont> font; // present with a FONT statement (DS_SETFONT is then set)
    std::string menu;               // menu resource name or number, as written
    std::string windowClass;
    std::vector<DialogControl> controls;

    // The font the dialog is drawn in: the template's, else 8 point Tahoma.
    DialogFont EffectiveFont() const { return font.value_or(DialogFont{}); }
    // The first control with the id, or nullptr.
    const DialogControl* FindControl(int controlId) const;
};

// Reads one dialog template. On failure returns nothing and sets `error` to
// "line N: what is wrong".
std::optional<DialogTemplate> ParseDialogTemplate(std::string_view script, std::string* error = nullptr);

} // namespace platform::gui
