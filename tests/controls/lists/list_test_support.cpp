/*
 * Records what a control under test reports to its parent window and saves pictures of widgets.
 * Commands and notifications are appended to two vectors in order of arrival. CommandIds flushes
 * the event queue first, so posted commands count, while NotifyCodes reads just what has been
 * recorded by then.
 */
#include "list_test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>

namespace testsupport {

ListParent::ListParent()
{
    resize(420, 260);
}

void ListParent::DeliverPosted()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

std::vector<std::uint32_t> ListParent::CommandIds()
{
    DeliverPosted();
    std::vector<std::uint32_t> ids;
    for (const Command& command : commands)
        ids.push_back(command.id);
    return ids;
}

std::vector<int> ListParent::NotifyCodes() const
{
    std::vector<int> codes;
    for (const controls::ListNotify& notify : notifications)
        codes.push_back(notify.header.code);
    return codes;
}

void ListParent::OnCommand(std::uint32_t id, std::intptr_t param)
{
    commands.push_back({id, param});
}

std::intptr_t ListParent::OnNotify(int, controls::NotifyHeader& header)
{
    switch (header.code) {
    case controls::NM_CLICK:
    case controls::NM_RCLICK:
    case controls::NM_DBLCLK:
    case controls::LVN_COLUMNCLICK:
        // These four codes are taken to come with a complete ListNotify around the header, so the
        // row fields are copied too. Other codes keep their header and get -1 in both numbers.
        notifications.push_back(reinterpret_cast<controls::ListNotify&>(header));
        break;
    default:
        notifications.push_back(controls::ListNotify{header, -1, -1, {}});
        break;
    }
    return 0;
}

std::string SaveListScreenshot(QWidget& widget, const std::string& name)
{
    const QDir folder(QCoreApplication::applicationDirPath() + "/screenshots");
    folder.mkpath(".");
    const QString path = folder.filePath(QString::fromStdString(name) + ".png");
    widget.grab().save(path);
    return path.toStdString();
}

} // namespace testsupport
