#include "app/ui/modal_run.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

int RunModalReturningActivation(QDialog& dialog)
{
    const QPointer<QWidget> before = QApplication::activeWindow();
    const QPointer<QDialog> self = &dialog;
    const int result = dialog.exec();
    // Another window that took over meanwhile keeps the activation.
    QWidget* const now = QApplication::activeWindow();
    const bool nobodyActive = now == nullptr || now == self.data() || !now->isVisible();
    if (before != nullptr && before.data() != self.data() && before->isVisible() && nobodyActive)
        before->activateWindow();
    return result;
}
