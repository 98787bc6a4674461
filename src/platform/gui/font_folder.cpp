/*
 * Locates the font folder and loads font files into Qt's application font database, either a whole
 * folder or a single file whose family is not there yet.
 */
#include "platform/gui/font_folder.h"

#include <QDir>
#include <QFontDatabase>
#include <QString>
#include <QStringList>

#include <cstdlib>

namespace platform::gui {

std::string ProgramFontFolder()
{
    const char* configured = std::getenv("QX4_FONT_DIR");
    // A variable that is set but empty counts as not set.
    if (configured && *configured)
        return configured;
    return "/usr/share/wine/fonts";
}

int RegisterFontFolder(const std::string& folder)
{
    const QDir dir(QString::fromStdString(folder));
    // The empty path needs its own test, because QDir takes it as the current directory, which
    // exists.
    if (folder.empty() || !dir.exists())
        return 0;
    int registered = 0;
    const QStringList files =
        dir.entryList({"*.ttf", "*.TTF", "*.otf", "*.OTF", "*.ttc", "*.TTC"}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        // A negative id means Qt could not load the file; it is not counted and the loop goes on.
        if (QFontDatabase::addApplicationFont(dir.filePath(file)) >= 0)
            ++registered;
    }
    return registered;
}

bool AddPrivateFontWhenMissing(const std::string& face, const std::string& file)
{
    const QString family = QString::fromStdString(face);
    if (QFontDatabase::families().contains(family, Qt::CaseInsensitive))
        return true;
    if (QFontDatabase::addApplicationFont(QString::fromStdString(file)) < 0)
        return false;
    // Loading can succeed for a file that holds some other family, so the list is asked again.
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

} // namespace platform::gui
