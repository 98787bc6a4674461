/*
 * Turns a '|'-separated filter list into QFileDialog's ";;" form, keeping only the descriptions.
 */
#include "service/ui/file_dialog_filter.h"

#include <QStringList>

QString DialogFilter(const std::string& filter)
{
    const QStringList parts =
        QString::fromUtf8(filter.data(), static_cast<qsizetype>(filter.size())).split(QLatin1Char('|'));
    QStringList descriptions;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // The closing "||" leaves an empty pair, dropped here.
        if (!parts[i].isEmpty())
            descriptions << parts[i];
    }
    return descriptions.join(QStringLiteral(";;"));
}
