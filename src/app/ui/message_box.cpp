#include "app/ui/message_box.h"

#include "app/application.h"
#include "app/error_report.h"
#include "app/ui/auto_close.h"

#include <QMessageBox>
#include <QString>

#include <cstdio>

void ShowPlainMessageBox(const std::string& text)
{
    QMessageBox box(QMessageBox::NoIcon,
                    QString::fromUtf8(kProductTitle.data(), static_cast<qsizetype>(kProductTitle.size())),
                    QString::fromStdString(text), QMessageBox::Ok);
    ScheduleAutoClose(box);
    box.exec();
}

void InstallGuiErrorReporter()
{
    SetSettingsErrorReporter([](const std::string& message) {
        // Also on stderr, so that a start that ends early leaves a trace in logs.
        std::fprintf(stderr, "%s\n", message.c_str());
        std::fflush(stderr);
        ShowPlainMessageBox(message);
    });
}
