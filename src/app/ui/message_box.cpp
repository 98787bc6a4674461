#include "app/ui/message_box.h"

#include "app/application.h"
#include "app/ui/auto_close.h"
#include "app/ui/rtf_message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QThread>

#include <cstdio>

void ShowPlainMessageBox(const std::string& text)
{
    QMessageBox box(QMessageBox::NoIcon,
                    QString::fromUtf8(kProductTitle.data(), static_cast<qsizetype>(kProductTitle.size())),
                    QString::fromStdString(text), QMessageBox::Ok);
    ScheduleAutoClose(box);
    box.exec();
}

void ShowErrorMessageBox(const std::string& text)
{
    RtfMessageBox(text, std::string_view(), MB_OK, QApplication::activeWindow(), kErrorTextColour, kErrorBackColour,
                  "Tahoma");
}

SettingsErrorReporter GuiErrorReporter()
{
    return [](const std::string& message) {
        // Also on stderr, so that a start that ends early leaves a trace in logs.
        std::fprintf(stderr, "%s\n", message.c_str());
        std::fflush(stderr);
        QCoreApplication* application = QCoreApplication::instance();
        if (!application)
            return;
        // Windows live on the UI thread only: a report from another thread is
        // shown there when the UI thread gets to it, without holding the
        // reporting thread up.
        if (QThread::currentThread() != application->thread()) {
            QMetaObject::invokeMethod(
                application, [message] { ShowErrorMessageBox(message); }, Qt::QueuedConnection);
            return;
        }
        ShowErrorMessageBox(message);
    };
}
