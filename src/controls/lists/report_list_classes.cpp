/*
 * Registers a factory that declines other views by returning null and otherwise translates the
 * control's style bits into properties of a new list.
 */
#include "controls/lists/report_list_classes.h"

#include "controls/lists/easy_list_ctrl.h"
#include "platform/gui/control_registry.h"
#include "platform/gui/style_flags.h"

void RegisterReportListClasses()
{
    using namespace platform::gui;
    RegisterControlClass("SysListView32", [](const ControlCreation& creation) -> QWidget* {
        const std::uint32_t style = creation.control.style;
        // The view is a two-bit number, not a flag: LVS_REPORT is 1, and a plain bit test would
        // also accept the list view, 3.
        if ((style & 0x3) != LVS_REPORT)
            return nullptr;
        auto* list = new CEasyListCtrl(&creation.parent);
        list->setSelectionMode((style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                       : QAbstractItemView::ExtendedSelection);
        list->setHeaderHidden((style & LVS_NOCOLUMNHEADER) != 0);
        // Either border style gives the same frame.
        list->setFrameShape((style & WS_BORDER) || (creation.control.exStyle & WS_EX_CLIENTEDGE) ? QFrame::StyledPanel
                                                                                                 : QFrame::NoFrame);
        return list;
    });
}
