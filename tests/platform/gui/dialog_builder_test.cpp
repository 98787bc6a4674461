// Dialogs built from templates: controls per class at their converted places,
// member controls bound by id, the template font, states, groups and notifications.
#include "platform/gui/control_registry.h"
#include "platform/gui/dialog_builder.h"
#include "platform/gui/dialog_controls.h"
#include "platform/gui/resource_library.h"
#include "platform/gui/style_flags.h"
#include "platform/module.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

namespace {

using namespace platform::gui;

// ASSERT_TRUE cannot be used in a function that returns a value, so a parse error is only recorded
// here and the empty optional is handed on. Callers must assert on the result before they
// dereference it.
std::optional<DialogTemplate> Parse(std::string_view script)
{
    std::string error;
    auto dialog = ParseDialogTemplate(script, &error);
    EXPECT_TRUE(dialog) << error;
    return dialog;
}

// The ids of the dialog's direct child controls, in child order.
std::vector<int> ChildIds(const QWidget& dialog)
{
    std::vector<int> ids;
    for (QObject* child : dialog.children()) {
        // Children that are not widgets and widgets that were never given an id are left out. An
        // id of -1 counts as an id and is kept.
        if (auto* widget = qobject_cast<QWidget*>(child); widget && ControlId(*widget))
            ids.push_back(*ControlId(*widget));
    }
    return ids;
}

// Collects the messages Qt logs while it lives.
class LoggedWarnings {
public:
    LoggedWarnings()
    {
        // The list is shared by all instances, so it is emptied here for each new one. Two
        // collectors alive at once would write to the same list, and the later one would wipe what
        // the earlier one had gathered.
        Messages().clear();
        m_previous = qInstallMessageHandler(&Collect);
    }
    ~LoggedWarnings() { qInstallMessageHandler(m_previous); }
    // qInstallMessageHandler takes a plain function pointer without a context argument, so the
    // messages have to live in static storage for Collect to reach them.
    static std::vector<std::string>& Messages()
    {
        static std::vector<std::string> messages;
        return messages;
    }

private:
    // The message type is ignored, so debug output counts as much as a warning. Tests that expect
    // exactly one message therefore also require that nothing else is logged in the meantime.
    static void Collect(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        Messages().push_back(text.toStdString());
    }
    QtMessageHandler m_previous = nullptr;
};

TEST(TemplateFont, EightPointsAtTheDesignResolutionIsElevenPixels)
{
    const DialogFont tahoma8{8, "Tahoma"};
    EXPECT_EQ(TemplateFontRecord(tahoma8).lfHeight, -11);
    EXPECT_EQ(TemplateFontRecord(tahoma8, 96).lfQuality, CLEARTYPE_NATURAL_QUALITY);
    EXPECT_EQ(TemplateFontRecord(tahoma8, 120).lfHeight, -13);
    EXPECT_EQ(TemplateFontRecord(DialogFont{-8, "Tahoma"}).lfHeight, -11); // a negative size counts by magnitude
    EXPECT_EQ(TemplateFont(tahoma8).pixelSize(), 11);

    QFont tahoma = TemplateFont(tahoma8);
    // A substitute face would have other character widths, so the base units are compared only
    // when Tahoma itself is in use. The checks on the record's height and quality above do not
    // depend on the installed fonts.
    if (QFontInfo(tahoma).family() != "Tahoma")
        GTEST_SKIP() << "Tahoma is not installed";
    // The base units of 8-point Tahoma, as dialogs were designed with them.
    EXPECT_EQ(BaseUnitsOf(tahoma), (DialogBaseUnits{6, 13}));
}

TEST(DialogUnits, ConvertWithTheBaseUnitsRoundingHalfUp)
{
    const DialogBaseUnits units{6, 13};
    struct Case {
        int dlu, x, y;
    };
    // The expected values follow (dlu * 6 + 2) / 4 across and (dlu * 13 + 4) / 8 down in integer
    // division. For 7 that is 44 / 4 = 11 and 95 / 8 = 11. Division truncates towards zero, so -3
    // gives -16 / 4 = -4 and -35 / 8 = -4.
    const Case cases[] = {{0, 0, 0},   {1, 2, 2},    {2, 3, 3},    {7, 11, 11},     {8, 12, 13},
                          {9, 14, 15}, {14, 21, 23}, {50, 75, 81}, {186, 279, 302}, {-3, -4, -4}};
    for (const Case& c : cases) {
        EXPECT_EQ(units.ToPixelsX(c.dlu), c.x) << c.dlu;
        EXPECT_EQ(units.ToPixelsY(c.dlu), c.y) << c.dlu;
    }
    EXPECT_EQ(units.ToPixels(7, 9, 40, 8), QRect(11, 15, 60, 13));
}

class SampleDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // filled m_template.
        ASSERT_TRUE(m_module.Load(QX4_RESOURCES_LIBRARY)) << m_module.ErrorText();
        m_library = ResourceLibrary::FromModule(m_module);
        std::string error;
        auto found = m_library.Dialog(9001, &error);
        ASSERT_TRUE(found) << error;
        m_template = std::move(*found);
    }

    // Members are destroyed in reverse order, so the module outlives the library that was made
    // from it.
    platform::Module m_module;
    ResourceLibrary m_library;
    DialogTemplate m_template;
};

TEST_F(SampleDialog, PlacesEveryControlAtItsConvertedPlaceAndBindsTheMember)
{
    // The dialog has to be declared before the member button. Build makes the button a child of
    // the dialog, and a parent deletes the children it still has. Destroyed first, the button
    // takes itself off that list; the other way round, the dialog would delete an object on the
    // stack.
    QDialog dialog;
    // The member exists before the dialog is built, as a dialog's data member does.
    QPushButton member(QStringLiteral("Mine"));
    DialogBuilder builder;
    builder.Bind(1010, &member);
    std::vector<std::pair<int, int>> commands;
    DialogBuildOptions options;
    options.resources = &m_library;
    // The recorded pairs are compared as one whole list further down, so a notification sent while
    // Build fills in texts and states would show up there as an extra entry.
    options.onCommand = [&](int id, int code) {
        commands.emplace_back(id, code);
    };
    ASSERT_TRUE(builder.Build(dialog, m_template, options));

    const DialogBaseUnits units = builder.BaseUnits();
    EXPECT_EQ(units, BaseUnitsOf(TemplateFont(m_template.EffectiveFont())));
    EXPECT_EQ(dialog.font().pixelSize(), 11);
    EXPECT_EQ(dialog.windowTitle(), "Sample Settings");
    EXPECT_EQ(dialog.size(), units.ToPixels(260, 170));

    // This must be fatal, because the loop below uses the template's index to read Controls().
    ASSERT_EQ(builder.Controls().size(), m_template.controls.size());
    for (std::size_t i = 0; i < m_template.controls.size(); ++i) {
        const DialogControl& item = m_template.controls[i];
        QWidget* control = builder.Controls()[i];
        EXPECT_EQ(control->parentWidget(), &dialog) << i;
        EXPECT_EQ(ControlId(*control), item.id) << i;
        const QRect expected = units.ToPixels(item.x, item.y, item.cx, item.cy);
        if (qobject_cast<QComboBox*>(control)) {
            // Only the closed part of a drop-down list takes room.
            EXPECT_EQ(control->geometry().topLeft(), expected.topLeft());
            EXPECT_LE(control->height(), expected.height());
        } else {
            EXPECT_EQ(control->geometry(), expected) << i << " id " << item.id;
        }
        // Several controls may share the id -1, so a search for it need not lead to this one.
        if (item.id != -1) {
            EXPECT_EQ(FindControl(dialog, item.id), control) << item.id;
        }
    }
    // Children come in template order, so a search by id after another control works.
    std::vector<int> templateIds;
    for (const DialogControl& item : m_template.controls)
        templateIds.push_back(item.id);
    EXPECT_EQ(ChildIds(dialog), templateIds);

    EXPECT_EQ(FindControl(dialog, 1010), &member);
    EXPECT_EQ(member.parentWidget(), &dialog);
    // The text from the template replaces the "Mine" the button was created with.
    EXPECT_EQ(member.text(), "Member");
    EXPECT_EQ(member.geometry(), units.ToPixels(200, 32, 53, 14));

    EXPECT_NE(qobject_cast<QLineEdit*>(FindControl(dialog, 1001)), nullptr);
    EXPECT_NE(qobject_cast<QCheckBox*>(FindControl(dialog, 1002)), nullptr);
    EXPECT_FALSE(qobject_cast<QComboBox*>(FindControl(dialog, 1005))->isEditable());
    EXPECT_FALSE(qobject_cast<QTreeWidget*>(FindControl(dialog, 1006))->isHeaderHidden());
    EXPECT_NE(qobject_cast<QSlider*>(FindControl(dialog, 1007)), nullptr);
    EXPECT_FALSE(FindControl(dialog, 1008)->isEnabled());
    EXPECT_NE(qobject_cast<QProgressBar*>(FindControl(dialog, 1008)), nullptr);
    EXPECT_EQ(qobject_cast<QLabel*>(FindControl(dialog, 1009))->pixmap().size(), QSize(48, 16));
    // The dialog has not been shown yet, so isVisible() would be false for every child. isHidden()
    // tells the control that was hidden explicitly from those that merely wait for their parent.
    EXPECT_TRUE(FindControl(dialog, 1011)->isHidden());
    EXPECT_FALSE(FindControl(dialog, 1001)->isHidden());
    EXPECT_NE(qobject_cast<QPlainTextEdit*>(FindControl(dialog, 1012)), nullptr);
    EXPECT_TRUE(qobject_cast<QPushButton*>(FindControl(dialog, 1))->isDefault());

    // The label's mnemonic leads to the edit after it.
    EXPECT_EQ(qobject_cast<QLabel*>(builder.Controls()[0])->buddy(), FindControl(dialog, 1001));

    // Notifications carry the control's id.
    qobject_cast<QPushButton*>(FindControl(dialog, 1))->click();
    qobject_cast<QLineEdit*>(FindControl(dialog, 1001))->setText(QStringLiteral("Anna"));
    member.click();
    EXPECT_EQ(commands, (std::vector<std::pair<int, int>>{{1, BN_CLICKED}, {1001, EN_CHANGE}, {1010, BN_CLICKED}}));

    dialog.show();
    const std::filesystem::path shot = std::filesystem::path(QX4_SCREENSHOT_DIR) / "sample_settings_dialog.png";
    EXPECT_TRUE(dialog.grab().save(QString::fromStdString(shot.string())));
    EXPECT_GT(std::filesystem::file_size(shot), 0u);
}

TEST_F(SampleDialog, TabOrderFollowsTheTemplatesTabStops)
{
    QDialog dialog;
    DialogBuilder builder;
    // Build also succeeds with default options, where neither a resource library nor a command
    // callback is set.
    ASSERT_TRUE(builder.Build(dialog, m_template, {}));
    std::vector<int> order;
    QWidget* start = FindControl(dialog, 1001);
    QWidget* widget = start;
    // The focus chain is a ring, so the walk stops when it comes back to its start. It also passes
    // through the dialog itself and through inner widgets of compound controls; the parent check
    // leaves those out, and the focus policy drops controls the Tab key skips.
    do {
        if (widget->parentWidget() == &dialog && (widget->focusPolicy() & Qt::TabFocus))
            order.push_back(*ControlId(*widget));
        widget = widget->nextInFocusChain();
    } while (widget != start);
    // The second radio button and the static controls are no tab stops.
    EXPECT_EQ(order, (std::vector<int>{1001, 1002, 1003, 1005, 1006, 1007, 1010, 1012, 1, 2}));
}

TEST(DialogBuilder, AutoRadioButtonsGroupFromOneGroupStartToTheNext)
{
    const auto dialog = Parse(R"(1 DIALOGEX 0, 0, 100, 100
BEGIN
  AUTORADIOBUTTON "a1", 11, 0, 0, 40, 10, WS_GROUP
  AUTORADIOBUTTON "a2", 12, 0, 10, 40, 10
  AUTORADIOBUTTON "b1", 21, 0, 20, 40, 10, WS_GROUP
  AUTORADIOBUTTON "b2", 22, 0, 30, 40, 10
  CHECKBOX "manual", 31, 0, 40, 40, 10
  AUTOCHECKBOX "auto", 32, 0, 50, 40, 10
END)");
    ASSERT_TRUE(dialog);
    QWidget window;
    DialogBuilder builder;
    std::vector<std::pair<int, int>> commands;
    DialogBuildOptions options;
    options.onCommand = [&](int id, int code) {
        commands.emplace_back(id, code);
    };
    builder.Build(window, *dialog, options);
    auto radio = [&](int id) {
        return qobject_cast<QRadioButton*>(FindControl(window, id));
    };
    // Qt by itself makes all radio buttons of one parent exclude each other, so clicking 21 would
    // clear 11 and clicking 12 would clear 21. The WS_GROUP marks on 11 and 21 must split them
    // into two sets: 12 clears 11 only, and 22 clears 21.
    radio(11)->click();
    radio(21)->click();
    radio(12)->click();
    EXPECT_FALSE(radio(11)->isChecked());
    EXPECT_TRUE(radio(12)->isChecked());
    EXPECT_TRUE(radio(21)->isChecked()); // the other group keeps its choice
    radio(22)->click();
    EXPECT_FALSE(radio(21)->isChecked());

    // A plain check box only tells; the program sets its state. An auto one toggles.
    auto* manual = qobject_cast<QCheckBox*>(FindControl(window, 31));
    auto* automatic = qobject_cast<QCheckBox*>(FindControl(window, 32));
    // Drops whatever the radio buttons reported, so that the final comparison sees the two check
    // boxes alone.
    commands.clear();
    // A QCheckBox toggles on a click by itself, so staying unchecked here depends on how the
    // builder sets up a plain CHECKBOX. The click must still be reported.
    manual->click();
    automatic->click();
    EXPECT_FALSE(manual->isChecked());
    EXPECT_TRUE(automatic->isChecked());
    EXPECT_EQ(commands, (std::vector<std::pair<int, int>>{{31, BN_CLICKED}, {32, BN_CLICKED}}));
}

TEST(DialogBuilder, RegisteredClassesAndPlaceholdersForUnknownOnes)
{
    const auto dialog = Parse(R"(1 DIALOGEX 0, 0, 100, 100
BEGIN
  CONTROL "swatch", 7, "Qx4TestSwatch", 0x5, 4, 8, 20, 16
  CONTROL "", 8, "NoSuchClass", WS_BORDER, 4, 30, 20, 16
  LTEXT "after", 9, 4, 50, 20, 8
END)");
    ASSERT_TRUE(dialog);
    int seenStyle = 0;
    // The name is registered in lower case while the template writes it in mixed case, so the
    // lookup has to ignore case. The factory makes the widget a child of creation.parent.
    RegisterControlClass("qx4testswatch", [&](const ControlCreation& creation) {
        // Only the low byte is kept, which holds the class's own style bits; general window styles
        // such as WS_CHILD and WS_VISIBLE sit in the high bits and would spoil the comparison with
        // 0x5.
        seenStyle = static_cast<int>(creation.control.style & 0xFF);
        return new QLabel(QStringLiteral("made ") + QString::fromStdString(creation.control.text), &creation.parent);
    });
    QWidget window;
    DialogBuilder builder;
    LoggedWarnings warnings;
    builder.Build(window, *dialog, {});
    // An empty factory removes the class again. The registration outlasts the builder, and the
    // lambda refers to the local seenStyle, so it must not stay behind after the test.
    RegisterControlClass("Qx4TestSwatch", {});

    auto* swatch = qobject_cast<QLabel*>(FindControl(window, 7));
    ASSERT_NE(swatch, nullptr);
    EXPECT_EQ(swatch->text(), "made swatch");
    EXPECT_EQ(seenStyle, 0x5);
    QWidget* placeholder = FindControl(window, 8);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->objectName(), "placeholder");
    // The placeholder takes the template's rectangle, so an unknown class leaves the layout as
    // designed, and the controls after it are still made.
    EXPECT_EQ(placeholder->geometry(), builder.BaseUnits().ToPixels(4, 30, 20, 16));
    ASSERT_EQ(LoggedWarnings::Messages().size(), 1u);
    EXPECT_NE(LoggedWarnings::Messages()[0].find("NoSuchClass"), std::string::npos);
    EXPECT_NE(FindControl(window, 9), nullptr);
    EXPECT_FALSE(FindControlFactory("Qx4TestSwatch"));
}

TEST(DialogBuilder, MembersMoveIntoTemplateOrderAndAMissingIdIsReported)
{
    const auto dialog = Parse(R"(1 DIALOGEX 0, 0, 100, 100
BEGIN
  LTEXT "one", 1, 0, 0, 20, 8
  EDITTEXT 2, 0, 10, 20, 12
  LTEXT "three", 3, 0, 30, 20, 8
END)");
    ASSERT_TRUE(dialog);
    QWidget window;
    // This child is there before the builder adds any label, so it would come first in child
    // order. The expected order 1, 2, 3 means that Build has to move it between the two labels.
    auto* early = new QLineEdit(&window); // made as a child before the template's controls
    QLabel stray;
    DialogBuilder builder;
    builder.Bind(2, early);
    builder.Bind(99, &stray);
    LoggedWarnings warnings;
    // The result is false because id 99 is not in the template, yet the dialog is still built in
    // full. The unmatched widget gets no parent.
    EXPECT_FALSE(builder.Build(window, *dialog, {}));
    EXPECT_EQ(ChildIds(window), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(FindControl(window, 2), early);
    // The search begins behind the given control and does not wrap round: 3 follows the edit and
    // is found, while 1 stands before it and gives null.
    EXPECT_EQ(FindControlAfter(window, 3, early), FindControl(window, 3));
    EXPECT_EQ(FindControlAfter(window, 1, early), nullptr);
    EXPECT_EQ(stray.parentWidget(), nullptr);
    ASSERT_EQ(LoggedWarnings::Messages().size(), 1u);
    EXPECT_NE(LoggedWarnings::Messages()[0].find("99"), std::string::npos);
}

TEST(DialogBuilder, AHigherResolutionMakesALargerFontAndLayout)
{
    const auto dialog = Parse("1 DIALOGEX 0, 0, 100, 50\nFONT 8, \"DejaVu Sans\"\nBEGIN\n"
                              "  PUSHBUTTON \"OK\", 1, 10, 20, 40, 14\nEND");
    ASSERT_TRUE(dialog);
    QWidget design, large;
    DialogBuilder atDesign, atLarge;
    atDesign.Build(design, *dialog, {});
    DialogBuildOptions options;
    options.dpi = 144;
    atLarge.Build(large, *dialog, options);
    // 8 points at 144 dpi are 8 * 144 / 72 = 16 pixels, against 11 at the default resolution.
    // Positions grow because the base units are measured from this larger font.
    EXPECT_EQ(large.font().pixelSize(), 16);
    EXPECT_GT(atLarge.BaseUnits().x, atDesign.BaseUnits().x);
    EXPECT_GT(atLarge.BaseUnits().y, atDesign.BaseUnits().y);
    EXPECT_EQ(FindControl(large, 1)->geometry(), atLarge.BaseUnits().ToPixels(10, 20, 40, 14));
}

TEST(DialogControls, TextOfEachKindOfControl)
{
    QWidget dialog;
    QPushButton button(&dialog);
    QLabel label(&dialog);
    QLineEdit line(&dialog);
    QPlainTextEdit plain(&dialog);
    QComboBox editable(&dialog);
    // Only an editable combo box can show a text that is not among its items, and this one has
    // none.
    editable.setEditable(true);
    // The element type is spelled out because a braced list of pointers to different widget
    // classes has no common type to deduce.
    for (QWidget* control : std::initializer_list<QWidget*>{&button, &label, &line, &plain, &editable}) {
        // The text is UTF-8. The literal is split because a hex escape takes in every hex digit
        // that follows, so the letter e would otherwise become part of \x9F.
        SetControlText(*control, "Gr\xC3\xBC\xC3\x9F"
                                 "e");
        EXPECT_EQ(ControlText(*control), "Gr\xC3\xBC\xC3\x9F"
                                         "e")
            << control->metaObject()->className();
    }
    QWidget plainWidget(&dialog);
    SetControlText(plainWidget, "title");
    EXPECT_EQ(ControlText(plainWidget), "title");
    // A widget that was never numbered gives nullopt, which differs from the id -1 that static
    // controls carry and that can be searched for.
    EXPECT_EQ(ControlId(plainWidget), std::nullopt);
    SetControlId(plainWidget, -1);
    EXPECT_EQ(FindControl(dialog, -1), &plainWidget);
}

} // namespace
