/*
 * Renders a widget to a PNG on disk and supplies the dark palette for the panels being pictured.
 * The two functions share no state, but a palette has to be set on the widget before the picture
 * is taken, because the picture holds the colours of that moment.
 */
#pragma once
// Screenshots of the list-folder controls: <test binary folder>/screenshots/<name>.png,
// and the dark console palette the panels in them use.
#include <QCoreApplication>
#include <QDir>
#include <QPalette>
#include <QWidget>

#include <string>

namespace testsupport {

inline std::string SaveListsScreenshot(QWidget& widget, const std::string& name)
{
    const QDir folder(QCoreApplication::applicationDirPath() + "/screenshots");
    // mkpath(".") makes the folder itself with its missing parents and accepts one that is already
    // there; save() makes no folders.
    folder.mkpath(".");
    const QString path = folder.filePath(QString::fromStdString(name) + ".png");
    widget.grab().save(path);
    return path.toStdString();
}

// The console's panels: dark grey window, darker fields, light text.
inline QPalette ConsolePalette()
{
    QPalette colours;
    colours.setColor(QPalette::Window, QColor(0x42, 0x42, 0x42));
    colours.setColor(QPalette::WindowText, QColor(0xE8, 0xE8, 0xE8));
    colours.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
    colours.setColor(QPalette::AlternateBase, QColor(0x2D, 0x2D, 0x2D));
    colours.setColor(QPalette::Text, QColor(0xF0, 0xF0, 0xF0));
    colours.setColor(QPalette::Button, QColor(0x3A, 0x3A, 0x3A));
    colours.setColor(QPalette::ButtonText, QColor(0xE8, 0xE8, 0xE8));
    colours.setColor(QPalette::Highlight, QColor(0x00, 0x78, 0xD7));
    colours.setColor(QPalette::HighlightedText, Qt::white);
    colours.setColor(QPalette::Light, QColor(0x74, 0x74, 0x74));
    colours.setColor(QPalette::Midlight, QColor(0x5A, 0x5A, 0x5A));
    colours.setColor(QPalette::Mid, QColor(0x2D, 0x2D, 0x2D));
    colours.setColor(QPalette::Dark, QColor(0x1A, 0x1A, 0x1A));
    colours.setColor(QPalette::Shadow, Qt::black);
    // setColor without a group writes all colour groups, so the two disabled greys must follow the
    // general Text and WindowText lines or be overwritten.
    colours.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    colours.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    return colours;
}

} // namespace testsupport
