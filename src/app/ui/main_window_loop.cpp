#include "app/ui/main_window_loop.h"

#include <QDialog>
#include <QEventLoop>

int RunAsMainWindow(QDialog& window)
{
    QEventLoop loop;
    QObject::connect(&window, &QDialog::finished, &loop, &QEventLoop::exit);
    window.setModal(false);
    window.show();
    return loop.exec();
}
