/*
 * Fills the control registry with factories, so that a dialog template can make these controls
 * from a class name alone. A factory gets a creation record, builds its widget as a child of the
 * record's parent, which then owns it, and translates the template's Win32 style bits into Qt
 * settings. The label classes share one function template, while the tree and file-drop factories
 * pass through the same border translation.
 */
#include "controls/lists/label_tree_address_classes.h"

#include "controls/lists/auto_font_size_label.h"
#include "controls/lists/easy_tree_ctrl.h"
#include "controls/lists/file_drop_list_ctrl.h"
#include "controls/lists/ip_addr_ctl.h"
#include "controls/lists/label.h"
#include "controls/lists/static_colored.h"
#include "controls/lists/static_vex.h"
#include "platform/gui/control_registry.h"
#include "platform/gui/style_flags.h"

namespace {

using platform::gui::ControlCreation;

// Label must be constructible from a parent widget and offer QLabel's text and alignment setters.
template <typename Label>
QWidget* MakeLabel(const ControlCreation& creation)
{
    auto* label = new Label(&creation.parent);
    label->setText(QString::fromStdString(creation.control.text));
    // The low style bits hold one type number, not separate flags, so they are masked and compared
    // whole. Style 0x201 gives type 1, SS_CENTER, and its 0x200 bit, SS_CENTERIMAGE, adds vertical
    // centring.
    const std::uint32_t kind = creation.control.style & platform::gui::SS_TYPEMASK;
    Qt::Alignment alignment = kind == platform::gui::SS_CENTER  ? Qt::AlignHCenter
                              : kind == platform::gui::SS_RIGHT ? Qt::AlignRight
                                                                : Qt::AlignLeft;
    alignment |= (creation.control.style & platform::gui::SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
    label->setAlignment(alignment);
    return label;
}

// The template's border styles, as the standard classes show them.
void ApplyFrame(QFrame& frame, const platform::gui::DialogControl& control)
{
    using namespace platform::gui;
    // The first match wins: a control with both WS_EX_CLIENTEDGE and WS_BORDER gets just the
    // sunken panel.
    if (control.exStyle & WS_EX_CLIENTEDGE)
        frame.setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    else if (control.exStyle & WS_EX_STATICEDGE)
        frame.setFrameStyle(QFrame::Panel | QFrame::Sunken);
    else if (control.style & WS_BORDER)
        frame.setFrameStyle(QFrame::Box | QFrame::Plain);
    else
        frame.setFrameStyle(QFrame::NoFrame);
}

QWidget* MakeTree(const ControlCreation& creation)
{
    using namespace platform::gui;
    auto* tree = new CEasyTreeCtrl(&creation.parent);
    // Either flag alone is enough to show the root decoration.
    tree->setRootIsDecorated(creation.control.style & (TVS_LINESATROOT | TVS_HASBUTTONS));
    ApplyFrame(*tree, creation.control);
    return tree;
}

} // namespace

void RegisterLabelTreeAndAddressClasses()
{
    using namespace platform::gui;
    RegisterControlClass("CLabel", MakeLabel<CLabel>);
    RegisterControlClass("CAutoFontSizeLabel", MakeLabel<CAutoFontSizeLabel>);
    RegisterControlClass("CStaticVex", MakeLabel<CStaticVex>);
    RegisterControlClass("CStaticColored", MakeLabel<CStaticColored>);
    RegisterControlClass("CEasyTreeCtrl", MakeTree);
    RegisterControlClass("SysTreeView32", MakeTree);
    RegisterControlClass("CFileDropListCtrl", [](const ControlCreation& creation) -> QWidget* {
        auto* list = new CFileDropListCtrl(&creation.parent);
        ApplyFrame(*list, creation.control);
        return list;
    });
    // The raw style goes to the control itself, with no frame translation here.
    const ControlFactory address = [](const ControlCreation& creation) -> QWidget* {
        return new CIPAddrCtl(&creation.parent, creation.control.style);
    };
    RegisterControlClass("IPAddr", address);
    RegisterControlClass("SysIPAddress32", address);
}
