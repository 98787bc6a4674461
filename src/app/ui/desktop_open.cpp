#include "app/ui/desktop_open.h"

#include "app/ui/message_box_types.h"
#include "app/ui/rtf_message_box.h"
#include "util/nothing_opens_text.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

bool OpenWithDesktop(const std::filesystem::path& path, QWidget* parent)
{
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path.string()))))
        return true;
    RtfAppMessageBox(NothingOpensText(path.string()), MB_OK | MB_ICONEXCLAMATION, parent, kErrorTextColour,
                     kErrorBackColour);
    return false;
}
