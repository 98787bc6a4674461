#include "platform/desktop_opener.h"

#include <QCoreApplication>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

namespace platform {

namespace {

// The answer is given once, whichever comes first: the opener's end or the bound.
struct OpenerAnswer {
    std::function<void(bool)> opened;
    bool given = false;

    void Give(bool result)
    {
        if (given)
            return;
        given = true;
        opened(result);
    }
};

} // namespace

void OpenWithDesktopOpener(const std::string& target, std::function<void(bool opened)> opened,
                           std::chrono::milliseconds bound)
{
    auto answer = std::make_shared<OpenerAnswer>(OpenerAnswer{std::move(opened)});
    if (target.starts_with('-')) {
        QTimer::singleShot(0, [answer] { answer->Give(false); });
        return;
    }
    // The process lives until the opener ends, however long the program it
    // runs stays open (deleting a running QProcess would end it), or until the
    // program ends.
    auto* opener = new QProcess(QCoreApplication::instance());
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    opener->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, answer](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return; // a crash ends in finished too
        opener->deleteLater();
        // Posted: a start can fail before it returns, and the caller hears later.
        QTimer::singleShot(0, [answer] { answer->Give(false); });
    });
    QObject::connect(opener, &QProcess::finished, opener, [opener, answer](int exitCode, QProcess::ExitStatus status) {
        const auto keep = answer; // the connection holding it goes with the process
        opener->deleteLater();
        keep->Give(status == QProcess::NormalExit && exitCode == 0);
    });
    QTimer::singleShot(bound, opener, [answer] {
        const auto keep = answer;
        keep->Give(true);
    });
    opener->start(QStringLiteral("xdg-open"), {QString::fromStdString(target)});
}

} // namespace platform
