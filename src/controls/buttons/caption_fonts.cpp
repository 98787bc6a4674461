/*
 * Tells whether a font face is installed, and whether it is an installed symbol font. Each
 * question goes to its callback if one is set, and otherwise to a case-insensitive search of Qt's
 * font list. The callbacks sit in one function-local static, which the setter overwrites as a
 * whole.
 */
#include "controls/buttons/caption_fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QString>

#include <utility>

namespace {

CaptionFontLookup& Lookup()
{
    static CaptionFontLookup lookup;
    return lookup;
}

// The family of the font list whose name matches the face without regard to
// case, or an empty text.
QString InstalledFamily(std::string_view face)
{
    // The cast also turns away a plain QCoreApplication, since QFontDatabase needs the GUI
    // application.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || face.empty())
        return {};
    const QString wanted = QString::fromUtf8(face.data(), static_cast<qsizetype>(face.size()));
    for (const QString& family : QFontDatabase::families()) {
        if (family.compare(wanted, Qt::CaseInsensitive) == 0)
            return family;
    }
    return {};
}

} // namespace

void SetCaptionFontLookup(CaptionFontLookup lookup)
{
    Lookup() = std::move(lookup);
}

bool CaptionFaceIsSymbolFont(std::string_view face)
{
    if (Lookup().isSymbolFontInstalled)
        return Lookup().isSymbolFontInstalled(face);
    const QString family = InstalledFamily(face);
    return !family.isEmpty() && QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol);
}

bool CaptionFaceIsInstalled(std::string_view face)
{
    if (Lookup().isFontInstalled)
        return Lookup().isFontInstalled(face);
    return !InstalledFamily(face).isEmpty();
}
