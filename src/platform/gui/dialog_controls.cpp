/*
 * Keeps a control's id in a dynamic Qt property on the widget and reaches its text through
 * whichever accessor its class offers. Lookup by id walks the dialog's direct children in order
 * and reads that property back, so a widget that was never given an id is not found. Reading and
 * writing text test the same classes in the same order, then a declared "text" property, then the
 * window title.
 */
#include "platform/gui/dialog_controls.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>

namespace platform::gui {
namespace {

constexpr const char* kIdProperty = "qx4ControlId";

QString ToQString(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace

void SetControlId(QWidget& control, int id)
{
    control.setProperty(kIdProperty, id);
}

std::optional<int> ControlId(const QWidget& control)
{
    const QVariant id = control.property(kIdProperty);
    if (!id.isValid())
        return std::nullopt;
    return id.toInt();
}

QWidget* FindControlAfter(const QWidget& dialog, int id, const QWidget* after)
{
    // If `after` is not a child of the dialog, the flag stays false and the result is nullptr.
    // With children A (id 5), B (id 7) and C (id 5), a search for 5 after A skips A itself and
    // returns C, so passing in the last result steps through controls that share an id.
    bool searching = after == nullptr;
    for (QObject* child : dialog.children()) {
        if (!searching) {
            searching = child == after;
            continue;
        }
        auto* widget = qobject_cast<QWidget*>(child);
        // A widget without an id yields an empty optional, which equals no int, so a search for id
        // 0 does not stop at it.
        if (widget && ControlId(*widget) == id)
            return widget;
    }
    return nullptr;
}

QWidget* FindControl(const QWidget& dialog, int id)
{
    return FindControlAfter(dialog, id, nullptr);
}

void SetControlText(QWidget& control, std::string_view utf8)
{
    const QString text = ToQString(utf8);
    if (auto* button = qobject_cast<QAbstractButton*>(&control))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(&control))
        label->setText(text);
    else if (auto* line = qobject_cast<QLineEdit*>(&control))
        line->setText(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(&control))
        plain->setPlainText(text);
    else if (auto* rich = qobject_cast<QTextEdit*>(&control))
        rich->setPlainText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(&control))
        group->setTitle(text);
    else if (auto* combo = qobject_cast<QComboBox*>(&control)) {
        // A combo box that is not editable keeps its selection and does not fall through to the
        // window title, so the text set here may differ from what ControlText returns.
        if (combo->isEditable())
            combo->setEditText(text);
    } else if (control.metaObject()->indexOfProperty("text") >= 0)
        control.setProperty("text", text);
    else
        control.setWindowTitle(text);
}

std::string ControlText(const QWidget& control)
{
    QString text;
    if (auto* button = qobject_cast<const QAbstractButton*>(&control))
        text = button->text();
    else if (auto* label = qobject_cast<const QLabel*>(&control))
        text = label->text();
    else if (auto* line = qobject_cast<const QLineEdit*>(&control))
        text = line->text();
    else if (auto* plain = qobject_cast<const QPlainTextEdit*>(&control))
        text = plain->toPlainText();
    else if (auto* rich = qobject_cast<const QTextEdit*>(&control))
        text = rich->toPlainText();
    else if (auto* group = qobject_cast<const QGroupBox*>(&control))
        text = group->title();
    else if (auto* combo = qobject_cast<const QComboBox*>(&control))
        text = combo->currentText();
    else if (control.metaObject()->indexOfProperty("text") >= 0)
        text = control.property("text").toString();
    else
        text = control.windowTitle();
    return text.toStdString();
}

} // namespace platform::gui
