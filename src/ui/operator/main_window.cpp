#include "ui/operator/main_window.h"

#include "app/application.h"
#include "app/ui/auto_close.h"
#include "ui/operator/blink_phase_timer.h"

#include <QDialog>
#include <QString>
#include <QTimer>

#include <cstdio>

void RunMainWindow(const GuiServices& services)
{
    QDialog window;
    // Timer 34: the blink phase every unit tile's grid follows.
    CBlinkPhaseTimer blink(services.blinkPhase);
    blink.Start();
    window.setWindowTitle(QString::fromUtf8(kProductTitle.data(), static_cast<qsizetype>(kProductTitle.size())));
    window.resize(800, 600);
    if (AutoCloseDelayMs()) {
        // Unattended runs learn here that start-up is over and the window is up.
        QTimer::singleShot(0, &window, [] {
            std::puts("main window open");
            std::fflush(stdout);
        });
        ScheduleAutoClose(window);
    }
    window.exec();
}
