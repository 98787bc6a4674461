/*
 * Drops each mark and copies the character after it unexamined, so "R&&&D" gives "R&D".
 */
#include "platform/gui/mnemonics.h"

QString WithoutMnemonics(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size())
                shown += text[++i];
            continue;
        }
        shown += text[i];
    }
    return shown;
}
