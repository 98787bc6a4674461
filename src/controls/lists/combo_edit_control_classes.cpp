/*
 * Teaches the control registry to build this folder's combo boxes, list boxes and painted edits
 * from a dialog template's class names. Each factory receives a ControlCreation, makes the widget
 * as a child of creation.parent, and carries the template's text or style bits over to it. The
 * small templates return one factory per widget type, so related classes share the same set-up.
 * Registration must run before a dialog that names these classes is built.
 */
#include "controls/lists/combo_edit_control_classes.h"

#include "controls/lists/easy_combo_box.h"
#include "controls/lists/edit_ex.h"
#include "controls/lists/history_combo.h"
#include "controls/lists/list_box_xp.h"
#include "controls/lists/vex_edit.h"
#include "platform/gui/control_registry.h"
#include "platform/gui/style_flags.h"

namespace {

using platform::gui::ControlCreation;
using platform::gui::ControlFactory;

QString TextOf(const ControlCreation& creation)
{
    return QString::fromStdString(creation.control.text);
}

// As the standard combo box: a list-only kind has no edit field.
QWidget* MakeEasyCombo(const ControlCreation& creation)
{
    auto* combo = new CEasyComboBox(&creation.parent);
    // The low two bits hold the combo kind as one number, not as separate flags, so they are
    // masked and compared whole. Kind 3 is the drop-down list; the other values get an edit field.
    combo->setEditable((creation.control.style & 0x3) != platform::gui::CBS_DROPDOWNLIST);
    if (combo->isEditable())
        combo->setEditText(TextOf(creation));
    return combo;
}

// The style is not consulted here: CComboCompletion makes itself editable in its constructor, so
// setEditText has an edit field to write to.
template <typename Combo>
ControlFactory CompletingCombo()
{
    return [](const ControlCreation& creation) -> QWidget* {
        auto* combo = new Combo(&creation.parent);
        combo->setEditText(TextOf(creation));
        return combo;
    };
}

template <typename List>
ControlFactory ListBox()
{
    return [](const ControlCreation& creation) -> QWidget* {
        auto* list = new List(&creation.parent);
        const std::uint32_t style = creation.control.style;
        // The extended bit is tested first, so it wins when a template sets both selection bits.
        if (style & platform::gui::LBS_EXTENDEDSEL)
            list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        else if (style & platform::gui::LBS_MULTIPLESEL)
            list->setSelectionMode(QAbstractItemView::MultiSelection);
        else
            list->setSelectionMode(QAbstractItemView::SingleSelection);
        return list;
    };
}

template <typename Edit>
ControlFactory PaintedEdit()
{
    return [](const ControlCreation& creation) -> QWidget* {
        auto* edit = new Edit(&creation.parent);
        edit->setText(TextOf(creation));
        edit->setReadOnly(creation.control.style & platform::gui::ES_READONLY);
        return edit;
    };
}

} // namespace

void RegisterComboEditControlClasses()
{
    using platform::gui::RegisterControlClass;
    RegisterControlClass("CEasyComboBox", MakeEasyCombo);
    RegisterControlClass("ComboBox", MakeEasyCombo);
    RegisterControlClass("CComboCompletion", CompletingCombo<CComboCompletion>());
    RegisterControlClass("CHistoryCombo", CompletingCombo<CHistoryCombo>());
    RegisterControlClass("CListBoxXP", ListBox<CListBoxXP>());
    RegisterControlClass("CListBoxXP2F", ListBox<CListBoxXP2F>());
    RegisterControlClass("ListBox", [](const ControlCreation& creation) -> QWidget* {
        if (!(creation.control.style & platform::gui::LBS_OWNERDRAWVARIABLE))
            return nullptr; // the standard list box
        // Makes the factory and calls it at once, so these items get the same selection mode rules
        // as the named class.
        return ListBox<CListBoxXP>()(creation);
    });
    RegisterControlClass("CEditEx", PaintedEdit<CEditEx>());
    RegisterControlClass("CVexEdit", PaintedEdit<CVexEdit>());
    RegisterControlClass("CVexEditWithSpecialPaste", PaintedEdit<CVexEditWithSpecialPaste>());
    RegisterControlClass("CVexEditWithUnicodeWa", PaintedEdit<CVexEditWithUnicodeWa>());
}
