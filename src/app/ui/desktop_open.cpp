/*
 * Passes a path or link to the desktop's opener and shows an error box when its callback reports
 * failure. Paths are made absolute and then take the same route as links.
 */
#include "app/ui/desktop_open.h"

#include "app/ui/message_box_types.h"
#include "app/ui/rtf_message_box.h"
#include "platform/desktop_opener.h"
#include "util/nothing_opens_text.h"

#include <QPointer>
#include <QWidget>

#include <system_error>

void OpenWithDesktop(const std::filesystem::path& path, QWidget* parent)
{
    // Absolute, so the opener never takes a name for an option.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    OpenLinkWithDesktop(error ? path.string() : absolute.string(), parent);
}

void OpenLinkWithDesktop(const std::string& target, QWidget* parent)
{
    // The callback can run after the parent is destroyed; the QPointer is null by then, where a
    // plain pointer would dangle.
    const QPointer<QWidget> window(parent);
    platform::OpenWithDesktopOpener(target, [target, window](bool opened) {
        if (!opened)
            RtfAppMessageBox(NothingOpensText(target), MB_OK | MB_ICONEXCLAMATION, window.data(), kErrorTextColour,
                             kErrorBackColour);
    });
}
