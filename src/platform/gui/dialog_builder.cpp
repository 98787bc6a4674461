/*
 * Turns a dialog template into live Qt widgets on a given dialog. Build sets the font first,
 * because the units that scale template coordinates are measured from it, then takes a bound
 * member or makes a widget for each template item, and ends with passes over the finished list.
 * Grouping, label linking and command connection pair m_controls with the template's controls by
 * index, so the list must hold one widget per item, in template order. Bind has to be called
 * before Build to have an effect on it.
 */
#include "platform/gui/dialog_builder.h"

#include "platform/gui/control_registry.h"
#include "platform/gui/dialog_controls.h"
#include "platform/gui/mnemonics.h"
#include "platform/gui/style_flags.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QWidget>
#include <QtGlobal>

#include <algorithm>

namespace platform::gui {
namespace {

bool IsClass(const DialogControl& control, const char* name)
{
    return QString::fromStdString(control.className).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The kinds under SS_TYPEMASK are numbers, not separate bits, so the masked value is compared
// whole.
bool IsTextStatic(const DialogControl& control)
{
    const std::uint32_t kind = control.style & SS_TYPEMASK;
    return IsClass(control, "Static") &&
           (kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT || kind == SS_SIMPLE || kind == SS_LEFTNOWORDWRAP);
}

// The visible box marks the gap in the dialog, and returning a widget keeps m_controls aligned
// with the template.
QWidget* MakePlaceholder(QWidget& dialog, const DialogControl& control)
{
    qWarning("dialog control %d: no control class \"%s\"; a placeholder takes its place", control.id,
             control.className.c_str());
    auto* placeholder = new QFrame(&dialog);
    placeholder->setFrameStyle(QFrame::Box | QFrame::Plain);
    placeholder->setObjectName(QStringLiteral("placeholder"));
    return placeholder;
}

} // namespace

// A second call with the same id replaces the first. The member must still exist when Build runs,
// which makes it a child of the dialog; a null member counts as no binding.
void DialogBuilder::Bind(int id, QWidget* member)
{
    m_bound[id] = member;
}

bool DialogBuilder::Build(QWidget& dialog, const DialogTemplate& dialogTemplate, const DialogBuildOptions& options)
{
    m_controls.clear();
    const QFont font = TemplateFont(dialogTemplate.EffectiveFont(), options.dpi);
    dialog.setFont(font);
    m_units = BaseUnitsOf(font);
    if (!dialogTemplate.caption.empty())
        dialog.setWindowTitle(QString::fromStdString(dialogTemplate.caption));
    dialog.resize(m_units.ToPixels(dialogTemplate.cx, dialogTemplate.cy));

    // Taken from a copy, so a binding is used at most once per build and what remains at the end
    // is what the template lacks. When an id repeats, the first item gets the member and the later
    // ones get new widgets.
    std::map<int, QWidget*> unplaced = m_bound;
    for (const DialogControl& control : dialogTemplate.controls) {
        QWidget* widget = nullptr;
        const auto member = unplaced.find(control.id);
        if (member != unplaced.end() && member->second) {
            widget = member->second;
            unplaced.erase(member);
            // Children are searched in template order: a member made as a child
            // earlier moves to its place in that order.
            widget->setParent(nullptr);
            widget->setParent(&dialog);
            // With no text in the template, a bound member keeps the text it already has.
            if (!control.text.empty())
                SetControlText(*widget, control.text);
        } else {
            widget = MakeControl(dialog, control, options);
        }
        SetControlId(*widget, control.id);

        QRect rect = m_units.ToPixels(control.x, control.y, control.cx, control.cy);
        // A drop-down combo box's template height includes its open list.
        if (auto* combo = qobject_cast<QComboBox*>(widget); combo && (control.style & 0x3) != CBS_SIMPLE)
            rect.setHeight(std::min(rect.height(), combo->sizeHint().height()));
        widget->setGeometry(rect);
        widget->setEnabled(!(control.style & WS_DISABLED));
        // Has to follow the reparenting above, since setParent hides the widget.
        widget->setVisible(control.style & WS_VISIBLE);
        // Only the Tab bit is cleared, so a widget that takes focus by click still does, and the
        // tab order pass below skips it.
        if (!(control.style & WS_TABSTOP))
            widget->setFocusPolicy(static_cast<Qt::FocusPolicy>(widget->focusPolicy() & ~Qt::TabFocus));
        m_controls.push_back(widget);
    }

    // Each link joins two neighbours, so previous advances only on controls that take Tab: for
    // edit, label, button the edit is linked to the button.
    QWidget* previous = nullptr;
    for (QWidget* widget : m_controls) {
        if (!(widget->focusPolicy() & Qt::TabFocus))
            continue;
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
    GroupRadioButtons(dialog, dialogTemplate);
    LinkLabels(dialogTemplate);
    // Connected last, so texts set during the build do not reach onCommand as changes.
    ConnectCommands(dialogTemplate, options);

    bool allPlaced = true;
    for (const auto& [id, member] : unplaced) {
        if (!member)
            continue;
        // A leftover member is reported but not fatal: the dialog is complete apart from it, and
        // the caller learns of it from the result.
        qWarning("dialog member control %d: the template has no control with this id", id);
        allPlaced = false;
    }
    return allPlaced;
}

// Tries the registered factory, then the standard classes, then the placeholder, so the result is
// not null and Build can use it unchecked.
QWidget* DialogBuilder::MakeControl(QWidget& dialog, const DialogControl& control, const DialogBuildOptions& options)
{
    const ControlCreation creation{control, dialog, options.resources};
    QWidget* widget = nullptr;
    if (const ControlFactory factory = FindControlFactory(control.className))
        widget = factory(creation);
    if (!widget)
        widget = CreateStandardControl(creation);
    if (!widget)
        widget = MakePlaceholder(dialog, control);
    // Build places the widget in dialog coordinates, so one that a factory parented elsewhere is
    // moved under the dialog.
    if (widget->parentWidget() != &dialog)
        widget->setParent(&dialog);
    return widget;
}

void DialogBuilder::GroupRadioButtons(QWidget& dialog, const DialogTemplate& dialogTemplate)
{
    QButtonGroup* group = nullptr;
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        const DialogControl& control = dialogTemplate.controls[i];
        // WS_GROUP on a control of any class ends the running group. With radio buttons A, B and C
        // where C has the flag, A and B exclude each other and C starts a new group.
        if (control.style & WS_GROUP)
            group = nullptr;
        auto* radio = qobject_cast<QRadioButton*>(m_controls[i]);
        if (!radio || (control.style & BS_TYPEMASK) != BS_AUTORADIOBUTTON)
            continue;
        if (!group) {
            group = new QButtonGroup(&dialog);
            group->setExclusive(true);
        }
        // Qt's automatic exclusivity spans sibling buttons of the same parent; it is switched off
        // so that the button group alone decides.
        radio->setAutoExclusive(false);
        group->addButton(radio);
    }
}

void DialogBuilder::LinkLabels(const DialogTemplate& dialogTemplate)
{
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        const DialogControl& control = dialogTemplate.controls[i];
        auto* label = qobject_cast<QLabel*>(m_controls[i]);
        if (!label || !IsTextStatic(control) || (control.style & SS_NOPREFIX))
            continue;
        // The search passes over controls without WS_TABSTOP, so two labels in a row before an
        // edit both get the edit as their buddy.
        QWidget* next = nullptr;
        for (std::size_t j = i + 1; j < m_controls.size() && !next; ++j) {
            if (dialogTemplate.controls[j].style & WS_TABSTOP)
                next = m_controls[j];
        }
        if (next)
            label->setBuddy(next);
        else
            label->setText(WithoutMnemonics(label->text())); // its mnemonic has nowhere to go
    }
}

void DialogBuilder::ConnectCommands(const DialogTemplate& dialogTemplate, const DialogBuildOptions& options)
{
    if (!options.onCommand)
        return;
    // The lambdas hold their own copy, because the connections outlive this call and its options
    // reference.
    const auto sink = options.onCommand;
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        QWidget* widget = m_controls[i];
        const DialogControl& control = dialogTemplate.controls[i];
        const int id = control.id;
        // The resulting slot takes no arguments, so it fits signals with different parameters.
        auto notify = [sink, id](int code) {
            return [sink, id, code] {
                sink(id, code);
            };
        };
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            QObject::connect(button, &QAbstractButton::clicked, button, notify(BN_CLICKED));
        } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
            QObject::connect(line, &QLineEdit::textChanged, line, notify(EN_CHANGE));
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
            QObject::connect(plain, &QPlainTextEdit::textChanged, plain, notify(EN_CHANGE));
        } else if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
            QObject::connect(rich, &QTextEdit::textChanged, rich, notify(EN_CHANGE));
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            // Both combo signals come from user action only, so selecting an entry in code sends
            // no command, whereas the textChanged signals above also follow changes made in code.
            QObject::connect(combo, &QComboBox::activated, combo, notify(CBN_SELCHANGE));
            if (combo->lineEdit())
                QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo, notify(CBN_EDITCHANGE));
        } else if (auto* list = qobject_cast<QListWidget*>(widget);
                   list && IsClass(control, "ListBox") && (control.style & LBS_NOTIFY)) {
            // A list widget that stands for a class other than ListBox, or lacks LBS_NOTIFY, is
            // left unconnected.
            QObject::connect(list, &QListWidget::itemSelectionChanged, list, notify(LBN_SELCHANGE));
            QObject::connect(list, &QListWidget::itemDoubleClicked, list, notify(LBN_DBLCLK));
        }
    }
}

} // namespace platform::gui
