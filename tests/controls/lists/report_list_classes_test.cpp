// Report lists of dialog templates become list controls; other list views stay
// the builder's own.
#include "controls/lists/easy_list_ctrl.h"
#include "controls/lists/report_list_classes.h"
#include "platform/gui/control_registry.h"
#include "platform/gui/dialog_builder.h"
#include "platform/gui/dialog_controls.h"
#include "platform/gui/style_flags.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

using namespace platform::gui;

// Describes a visible, bordered list view. The style bits passed in decide which kind of control
// the builder makes of it.
DialogControl ListView(int id, std::uint32_t style)
{
    DialogControl control;
    control.className = "SysListView32";
    control.id = id;
    control.style = WS_CHILD | WS_VISIBLE | WS_BORDER | style;
    control.cx = 100;
    control.cy = 60;
    return control;
}

TEST(ReportListClasses, ReportListsOfTemplatesAreListControls)
{
    // Has to run before Build, which looks up the class of each control while it creates it.
    RegisterReportListClasses();
    DialogTemplate dialogTemplate;
    dialogTemplate.cx = 200;
    dialogTemplate.cy = 150;
    dialogTemplate.controls = {ListView(1001, LVS_REPORT | LVS_SINGLESEL),
                               ListView(1002, LVS_REPORT | LVS_NOCOLUMNHEADER), ListView(1003, LVS_LIST)};
    QWidget dialog;
    DialogBuilder builder;
    ASSERT_TRUE(builder.Build(dialog, dialogTemplate));

    auto* single = dynamic_cast<CEasyListCtrl*>(FindControl(dialog, 1001));
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_FALSE(single->isHeaderHidden());
    EXPECT_EQ(controls::ControlIdOf(*single), 1001);

    auto* headless = dynamic_cast<CEasyListCtrl*>(FindControl(dialog, 1002));
    ASSERT_NE(headless, nullptr);
    // Without LVS_SINGLESEL a report list allows several rows to be selected.
    EXPECT_EQ(headless->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_TRUE(headless->isHeaderHidden());

    EXPECT_EQ(dynamic_cast<CEasyListCtrl*>(FindControl(dialog, 1003)), nullptr);
    // The failed cast above would also pass if nothing had been built, so this makes sure that the
    // control exists.
    EXPECT_NE(FindControl(dialog, 1003), nullptr);
    // Puts an empty entry in place of the list registration, because the registry is not tied to
    // this test's objects and would outlast them.
    RegisterControlClass("SysListView32", {});
}

} // namespace
