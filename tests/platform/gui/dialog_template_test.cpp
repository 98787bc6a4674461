// Dialog and menu templates in the resource script's text form.
#include "platform/gui/dialog_template.h"
#include "platform/gui/menu_template.h"
#include "platform/gui/style_flags.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::gui;

// The script puts the harder forms side by side: both comment styles, a #define with arithmetic
// (1000 + 4 = 1004), NOT in a style, lower-case keywords, and a number in place of a text.
// IDC_STATIC, IDOK and IDCANCEL are not defined here, so the parser has to know them.
constexpr std::string_view kDialog = R"(// comment
#define IDD_LINES   120
#define IDC_LIST    (1000 + 4)
/* a block
   comment */
IDD_LINES DIALOGEX 10, 20, 186, 95, 77
STYLE DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
EXSTYLE WS_EX_TOOLWINDOW
CAPTION "Lines ""A"" \\ B"
FONT 9, "Segoe UI", 600, 1, 0
LANGUAGE 9, 1
BEGIN
    LTEXT "&Name:", IDC_STATIC, 7, 9, 40, 8
    EDITTEXT 1001, 50, 7, 129, 14, ES_AUTOHSCROLL | NOT WS_TABSTOP, WS_EX_CLIENTEDGE
    CONTROL "", IDC_LIST, "SysListView32", LVS_REPORT | WS_BORDER | WS_TABSTOP | 0x8000, 7, 26, 172, 40, 0x200, 5
    control "Check", 1005, button, BS_AUTOCHECKBOX | WS_DISABLED, 7, -3, 50, 10
    CONTROL 130, 1006, "Static", SS_BITMAP, 0, 0, 20, 20
    DEFPUSHBUTTON "OK", IDOK, 75, 74, 50, 14
    PUSHBUTTON "Cancel", IDCANCEL, 129, 74, 50, 14, NOT WS_VISIBLE
END
)";

TEST(DialogTemplate, ReadsHeaderStatementsAndControls)
{
    std::string error;
    const auto dialog = ParseDialogTemplate(kDialog, &error);
    ASSERT_TRUE(dialog) << error;
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(dialog->id, 120);
    EXPECT_TRUE(dialog->extended);
    // The extra parentheses are needed because the preprocessor would split the macro's arguments
    // at the commas inside the braces.
    EXPECT_EQ((std::array{dialog->x, dialog->y, dialog->cx, dialog->cy}), (std::array{10, 20, 186, 95}));
    EXPECT_EQ(dialog->helpId, 77u);
    EXPECT_EQ(dialog->style, DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    EXPECT_EQ(dialog->exStyle, WS_EX_TOOLWINDOW);
    // Within a script string a doubled quote stands for one quote and a doubled backslash for one
    // backslash. The raw literal above passes both on to the parser unchanged.
    EXPECT_EQ(dialog->caption, "Lines \"A\" \\ B");
    ASSERT_TRUE(dialog->font);
    // The values follow the order of the FONT statement: point size, face, weight, italic flag and
    // character set.
    EXPECT_EQ(*dialog->font, (DialogFont{9, "Segoe UI", 600, true, 0}));

    ASSERT_EQ(dialog->controls.size(), 7u);
    const DialogControl& label = dialog->controls[0];
    EXPECT_EQ(label.className, "Static");
    EXPECT_EQ(label.text, "&Name:");
    EXPECT_EQ(label.id, -1);
    // WS_GROUP does not appear in the script; LTEXT brings it along, as it does the Static class.
    EXPECT_EQ(label.style, WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT);
    EXPECT_EQ((std::array{label.x, label.y, label.cx, label.cy}), (std::array{7, 9, 40, 8}));

    const DialogControl& edit = dialog->controls[1];
    EXPECT_EQ(edit.className, "Edit");
    EXPECT_EQ(edit.text, "");
    EXPECT_EQ(edit.id, 1001);
    // NOT takes a default away.
    EXPECT_EQ(edit.style, WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL);
    EXPECT_EQ(edit.exStyle, WS_EX_CLIENTEDGE);

    const DialogControl& list = dialog->controls[2];
    EXPECT_EQ(list.className, "SysListView32");
    EXPECT_EQ(list.id, 1004);
    // The generic CONTROL statement adds just WS_CHILD and WS_VISIBLE, so the border and the tab
    // stop are present only because the script names them. The check box below names no WS_TABSTOP
    // and gets none.
    EXPECT_EQ(list.style, WS_CHILD | WS_VISIBLE | LVS_REPORT | WS_BORDER | WS_TABSTOP | 0x8000u);
    // The two optional numbers after the size are the extended style and then the help id.
    EXPECT_EQ(list.exStyle, 0x200u);
    EXPECT_EQ(list.helpId, 5u);

    const DialogControl& check = dialog->controls[3];
    EXPECT_EQ(check.className, "Button"); // class keyword, keywords in any case
    EXPECT_EQ(check.style, WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | WS_DISABLED);
    // A position may be negative, whereas a negative size is an error.
    EXPECT_EQ(check.y, -3);

    // A number in the text's place is kept as a resource id, here for the bitmap the control
    // shows.
    EXPECT_EQ(dialog->controls[4].textResourceId, 130);
    EXPECT_EQ(dialog->controls[5].style, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP);
    // NOT WS_VISIBLE takes away a style the statement sets by default, just as NOT WS_TABSTOP does
    // for the edit control.
    EXPECT_EQ(dialog->controls[6].style, WS_CHILD | BS_PUSHBUTTON | WS_TABSTOP);
    // IDCANCEL is 2. The result points into the controls vector, so it is valid only as long as
    // that vector is neither changed nor destroyed.
    EXPECT_EQ(dialog->FindControl(2), &dialog->controls[6]);
}

TEST(DialogTemplate, DefaultsWithoutStyleFontOrBlock)
{
    const auto dialog = ParseDialogTemplate("ABOUT DIALOG 0, 0, 100, 50\nCAPTION \"About\"\n{\n}\n");
    ASSERT_TRUE(dialog);
    // No #define gives ABOUT a number, so it is kept as a name and the id stays 0.
    EXPECT_EQ(dialog->name, "ABOUT");
    EXPECT_EQ(dialog->id, 0);
    EXPECT_FALSE(dialog->extended);
    EXPECT_EQ(dialog->style, WS_POPUP | WS_BORDER | WS_SYSMENU | WS_CAPTION);
    EXPECT_FALSE(dialog->font);
    // The font member stays empty so that a template without a FONT statement can be told from one
    // that asks for this very font; EffectiveFont fills in the default.
    EXPECT_EQ(dialog->EffectiveFont(), (DialogFont{8, "Tahoma", 400, false, DEFAULT_CHARSET}));
    EXPECT_TRUE(dialog->controls.empty());
}

TEST(DialogTemplate, ShortFormsGetTheirClassesAndDefaultStyles)
{
    const auto dialog = ParseDialogTemplate(R"(1 DIALOGEX 0, 0, 10, 10
BEGIN
  RTEXT "r", 1, 0, 0, 1, 1
  CTEXT "c", 2, 0, 0, 1, 1
  GROUPBOX "g", 3, 0, 0, 1, 1
  CHECKBOX "x", 4, 0, 0, 1, 1
  AUTORADIOBUTTON "a", 5, 0, 0, 1, 1
  STATE3 "s", 6, 0, 0, 1, 1
  COMBOBOX 7, 0, 0, 1, 1, CBS_DROPDOWNLIST
  LISTBOX 8, 0, 0, 1, 1
  SCROLLBAR 9, 0, 0, 1, 1, SBS_VERT
END)");
    ASSERT_TRUE(dialog);
    struct Expected {
        const char* className;
        std::uint32_t style;
    };
    // WS_CHILD and WS_VISIBLE are common to all and are added in the comparison below. Buttons and
    // the combo box get a tab stop by default; the texts, the group box, the list box and the
    // scroll bar do not.
    const Expected expected[] = {
        {"Static", SS_RIGHT | WS_GROUP},
        {"Static", SS_CENTER | WS_GROUP},
        {"Button", BS_GROUPBOX},
        {"Button", BS_CHECKBOX | WS_TABSTOP},
        {"Button", BS_AUTORADIOBUTTON | WS_TABSTOP},
        {"Button", BS_3STATE | WS_TABSTOP},
        {"ComboBox", CBS_DROPDOWNLIST | WS_TABSTOP},
        {"ListBox", LBS_NOTIFY | WS_BORDER},
        {"ScrollBar", SBS_VERT},
    };
    ASSERT_EQ(dialog->controls.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(dialog->controls[i].className, expected[i].className) << i;
        EXPECT_EQ(dialog->controls[i].style, WS_CHILD | WS_VISIBLE | expected[i].style) << i;
    }
}

TEST(DialogTemplate, ErrorsNameTheLineAndNeverCrash)
{
    struct Case {
        std::string_view script;
        std::string_view error;
    };
    const Case cases[] = {
        {"", "line 1: no dialog template in the text"},
        {"1 DIALOGEX 0, 0, 10\nBEGIN\nEND", "line 2: expected ',' after the width"},
        {"1 DIALOGEX 0, 0, 10, 10\nSTYLE WS_POPUP | WS_NONSENSE\nBEGIN\nEND",
         "line 2: unknown name 'WS_NONSENSE' in the dialog style"},
        {"1 DIALOGEX 0, 0, 10, 10\nBEGIN\n  LTEXT \"open, 1, 0, 0, 5, 5\nEND", "line 3: string not closed on its line"},
        {"1 DIALOGEX 0, 0, 10, 10\nBEGIN\n  WIDGET \"x\", 1, 0, 0, 5, 5\nEND",
         "line 3: unknown control statement 'WIDGET'"},
        {"1 DIALOGEX 0, 0, 10, 10\nBEGIN\n  CONTROL \"x\", 1, 0, 0, 0, 5, 5\nEND",
         "line 3: expected the control class in double quotes"},
        {"1 DIALOGEX 0, 0, 10, 10\nBEGIN\n  LTEXT \"x\", 1, 0, 40000, 5, 5\nEND",
         "line 3: y of the control out of range (-32768 to 32767)"},
        {"1 DIALOGEX 0, 0, 10, 10\nBEGIN\n  LTEXT \"x\", 1, 0, 0, -5, 5\nEND", "line 3: negative size of the control"},
        {"1 DIALOGEX 0, 0, 10, 10\nBEGIN\n  LTEXT \"x\", 0x100000000, 0, 0, 5, 5\nEND", "line 3: number too large"},
        {"1 DIALOGEX 0, 0, 10, 10\nBEGIN\n  LTEXT \"x\", 1, 0, 0, 5, 5\n", "line 3: the text ends before END"},
        {"1 DIALOGEX 0, 0, 10, 10\nBEGIN\nEND\nEND", "line 4: unexpected text after the end of the dialog"},
        {"1 DIALOGEX 0, 0, 10, 10\nFONT 8\nBEGIN\nEND", "line 3: expected ',' after the point size"},
        {"1 DIALOGEX 0, 0, 10, 10 @\nBEGIN\nEND", "line 1: unexpected character '@'"},
        {"#include \"resource.h\"\n1 DIALOGEX 0, 0, 10, 10\nBEGIN\nEND",
         "line 1: #include is not understood (only #define is)"},
        {"#define A B\n1 DIALOGEX 0, 0, 10, 10\nBEGIN\nEND", "line 1: unknown name 'B' in the value of A"},
        {"1 DIALOGEX 0, 0, 10, 10 /* open", "line 1: comment not closed"},
        {"1 DIALOGEX 0, 0, 10, ((((((((((((((((((((((((((((((((((((1))))))))))))))))))))))))))))))))))))",
         "line 1: expression nested too deeply"},
        {"1 DIALOGEX 0, 0, 10, 0xFFFFFFFF + 1", "line 1: the height of the dialog out of range"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseDialogTemplate(c.script, &error)) << c.script;
        // The whole message is compared, so a change of wording in the parser has to be repeated
        // in the table.
        EXPECT_EQ(error, c.error) << c.script;
    }
}

TEST(MenuTemplate, ReadsPopupsItemsSeparatorsAndOptions)
{
    std::string error;
    // The script mixes BEGIN/END with braces, and separates options by a blank in one place and by
    // a comma in others; both forms have to be accepted at any depth used here.
    const auto menu = ParseMenuTemplate(R"(#define ID_EXIT 40002
200 MENU
BEGIN
    POPUP "&File"
    BEGIN
        MENUITEM "&Open...\tCtrl+O", 40001
        MENUITEM SEPARATOR
        MENUITEM "E&xit", ID_EXIT, CHECKED GRAYED
        POPUP "Recent", GRAYED
        {
            MENUITEM "One", 40100, MENUBREAK
        }
    END
    MENUITEM "&Help", 40003, HELP
END)",
                                        &error);
    ASSERT_TRUE(menu) << error;
    EXPECT_EQ(menu->id, 200);
    ASSERT_EQ(menu->items.size(), 2u);
    const MenuItem& file = menu->items[0];
    EXPECT_TRUE(file.popup);
    EXPECT_EQ(file.text, "&File");
    // The separator takes a place in the list like any item, so the popup has four entries: Open,
    // the separator, Exit and Recent.
    ASSERT_EQ(file.items.size(), 4u);
    // In the raw literal \t is a backslash and a letter, while here it is a real tab. The parser
    // therefore has to translate the escape that parts the label from its shortcut.
    EXPECT_EQ(file.items[0].text, "&Open...\tCtrl+O");
    EXPECT_EQ(file.items[0].id, 40001);
    EXPECT_TRUE(file.items[1].separator);
    EXPECT_EQ(file.items[2].id, 40002);
    EXPECT_TRUE(file.items[2].checked);
    EXPECT_TRUE(file.items[2].grayed);
    EXPECT_TRUE(file.items[3].popup);
    EXPECT_TRUE(file.items[3].grayed);
    ASSERT_EQ(file.items[3].items.size(), 1u);
    EXPECT_TRUE(file.items[3].items[0].breakBefore);
    EXPECT_EQ(menu->items[1].id, 40003);
}

TEST(MenuTemplate, ErrorsNameTheLine)
{
    struct Case {
        std::string_view script;
        std::string_view error;
    };
    const Case cases[] = {
        {"200 MENUEX\nBEGIN\nEND", "line 1: MENUEX is not supported; write MENU"},
        {"200 MENU\nBEGIN\n  MENUITEM \"x\"\nEND", "line 4: expected ',' after the item text"},
        {"200 MENU\nBEGIN\n  MENUITEM \"x\", 1, BOLD\nEND", "line 3: expected a menu option (CHECKED, GRAYED, "
                                                            "INACTIVE, MENUBREAK, HELP)"},
        {"200 MENU\nBEGIN\n  POPUP \"x\"\n  MENUITEM \"y\", 1\nEND", "line 4: expected BEGIN"},
        {"200 MENU\nBEGIN\n  MENUITEM \"x\", 1\n", "line 3: the text ends before END"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseMenuTemplate(c.script, &error)) << c.script;
        EXPECT_EQ(error, c.error) << c.script;
    }

    std::string deep = "1 MENU\n";
    for (int i = 0; i < 40; ++i)
        deep += "BEGIN POPUP \"p\"\n";
    std::string error;
    EXPECT_FALSE(ParseMenuTemplate(deep, &error));
    EXPECT_EQ(error, "line 19: menus nested too deeply");
}

} // namespace
