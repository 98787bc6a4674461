/*
 * Checks how a dialog already built from a template is laid out again for its design DPI. The
 * fixture builds a new dialog at 120 DPI for each test and notes its font size; a rescaler then
 * takes the library, the dialog and the template's id, moves the controls and sets the design
 * font. The rescaler must live as long as that font is wanted, since its end puts the old fonts
 * back.
 */
#include "app/ui/template_rescaler.h"

#include "platform/gui/dialog_builder.h"
#include "platform/gui/dialog_controls.h"
#include "window_test_support.h"

#include <QDialog>
#include <gtest/gtest.h>

#include <memory>

namespace {

using platform::gui::DialogBaseUnits;

constexpr unsigned kSample = 9101;
constexpr int kName = 1101;
// Comes between kName and kOk in the walk over the template, which the test with the missing
// control depends on.
constexpr int kNotify = 1102;
constexpr int kOk = 1;

class TemplateRelayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_resources.IsLoaded()) << m_resources.ErrorText();
        const auto dialogTemplate = m_resources.Library().Dialog(kSample);
        ASSERT_TRUE(dialogTemplate);
        // Built the way the system builds it on a 120 DPI screen.
        platform::gui::DialogBuildOptions options;
        // Must differ from the 96 the tests lay out for; otherwise the new places and font could
        // not be told from the built ones.
        options.dpi = 120;
        platform::gui::DialogBuilder builder;
        builder.Build(m_dialog, *dialogTemplate, options);
        m_builtFontPixels = m_dialog.font().pixelSize();
    }

    QWidget* Control(int id) const { return platform::gui::FindControl(m_dialog, id); }

    windowtest::LanguageResources m_resources;
    QDialog m_dialog;
    int m_builtFontPixels = 0;
};

TEST_F(TemplateRelayout, OnlyScreensMoreThanOneDotAwayFromTheDesignAreRelaidOut)
{
    struct Case {
        int dpi;
        bool relaid;
    };
    // One dot off 96 is let pass, two are not. 120 is relaid although the dialog was built for it,
    // as the screen is compared with the design DPI.
    const Case cases[] = {{96, false}, {97, false}, {95, false}, {98, true}, {94, true}, {120, true}};
    for (const Case& c : cases) {
        CTemplateRescaler rescaler;
        CDpiScaler screen(true, c.dpi, c.dpi);
        EXPECT_EQ(rescaler.RescaleIfNeeded(m_resources.Library(), &m_dialog, kSample, 96.0, screen), c.relaid) << c.dpi;
        EXPECT_EQ(rescaler.IsActive(), c.relaid) << c.dpi;
    }
}

TEST_F(TemplateRelayout, PlacesDialogAndControlsWithTheDesignFontAndRestoresTheFont)
{
    const QRect builtName = Control(kName)->geometry();
    {
        CTemplateRescaler rescaler;
        CDpiScaler screen(true, 120, 120);
        ASSERT_TRUE(rescaler.RescaleIfNeeded(m_resources.Library(), &m_dialog, kSample, 96.0, screen));

        // 8 points at 96 DPI.
        EXPECT_EQ(rescaler.FontRecord().lfHeight, -11);
        EXPECT_EQ(rescaler.FontRecord().lfFaceName, "Tahoma");
        EXPECT_EQ(m_dialog.font().pixelSize(), 11);

        const DialogBaseUnits units = rescaler.BaseUnits();
        EXPECT_EQ(units, platform::gui::BaseUnitsOf(m_dialog.font()));
        EXPECT_EQ(m_dialog.size(), units.ToPixels(200, 96));
        EXPECT_EQ(Control(kName)->geometry(), units.ToPixels(75, 10, 115, 14));
        EXPECT_NE(Control(kName)->geometry(), builtName);
        EXPECT_EQ(Control(kOk)->geometry(), units.ToPixels(86, 74, 50, 14));
        EXPECT_EQ(Control(kOk)->font().pixelSize(), 11);
    }
    // Gone with the rescaler: the fonts are the built ones again, the places stay.
    EXPECT_EQ(m_dialog.font().pixelSize(), m_builtFontPixels);
    EXPECT_EQ(Control(kOk)->font().pixelSize(), m_builtFontPixels);
    EXPECT_NE(Control(kName)->geometry(), builtName);
}

TEST_F(TemplateRelayout, AMissingControlEndsTheWalk)
{
    const QRect builtOk = Control(kOk)->geometry();
    delete Control(kNotify);
    CTemplateRescaler rescaler;
    // Still true: the control before the gap is moved, the one after it keeps its built place.
    ASSERT_TRUE(rescaler.RescaleFromTemplate(m_resources.Library(), &m_dialog, kSample, 96.0));
    EXPECT_EQ(Control(kName)->geometry(), rescaler.BaseUnits().ToPixels(75, 10, 115, 14));
    EXPECT_EQ(Control(kOk)->geometry(), builtOk);
}

TEST_F(TemplateRelayout, AMissingTemplateChangesNothing)
{
    const QSize built = m_dialog.size();
    CTemplateRescaler rescaler;
    // An unknown id and a null dialog are both turned down, with size and font left as built.
    EXPECT_FALSE(rescaler.RescaleFromTemplate(m_resources.Library(), &m_dialog, 9999, 96.0));
    EXPECT_FALSE(rescaler.RescaleFromTemplate(m_resources.Library(), nullptr, kSample, 96.0));
    EXPECT_FALSE(rescaler.IsActive());
    EXPECT_EQ(m_dialog.size(), built);
    EXPECT_EQ(m_dialog.font().pixelSize(), m_builtFontPixels);
}

} // namespace
