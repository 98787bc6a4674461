#include "platform/gui/draw_text.h"

#include <QFontMetrics>
#include <QPainter>
#include <QString>

namespace {

int QtFlags(unsigned format)
{
    int flags = 0;
    if (format & DT_CENTER)
        flags |= Qt::AlignHCenter;
    else if (format & DT_RIGHT)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;

    if (format & DT_SINGLELINE) {
        flags |= Qt::TextSingleLine;
        if (format & DT_VCENTER)
            flags |= Qt::AlignVCenter;
        else if (format & DT_BOTTOM)
            flags |= Qt::AlignBottom;
        else
            flags |= Qt::AlignTop;
    } else {
        flags |= Qt::AlignTop;
        if (format & DT_WORDBREAK)
            flags |= Qt::TextWordWrap;
    }
    if (format & DT_EXPANDTABS)
        flags |= Qt::TextExpandTabs;
    if (format & DT_NOCLIP)
        flags |= Qt::TextDontClip;
    flags |= (format & DT_NOPREFIX) ? 0 : Qt::TextShowMnemonic;
    return flags;
}

// The text as shown: single lines are cut with an ellipsis when the format asks for it.
QString ShownText(const QFontMetrics& metrics, const QString& text, const QRect& rect,
                  unsigned format)
{
    const unsigned ellipsis = format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS);
    if (!ellipsis || (format & DT_CALCRECT) || !(format & DT_SINGLELINE))
        return text;
    const Qt::TextElideMode mode = (format & DT_PATH_ELLIPSIS) ? Qt::ElideMiddle : Qt::ElideRight;
    return metrics.elidedText(text, mode, rect.width(),
                              (format & DT_NOPREFIX) ? 0 : Qt::TextShowMnemonic);
}

} // namespace

int DrawText(QPainter& painter, std::string_view text, QRect& rect, unsigned format)
{
    const QString qtext = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QFontMetrics metrics(painter.font(), painter.device());
    const int flags = QtFlags(format);
    const QString shown = ShownText(metrics, qtext, rect, format);

    if (format & DT_CALCRECT) {
        const int wrapWidth = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE) && rect.width() > 0
                                  ? rect.width()
                                  : 1 << 20;
        const QRect bounds = metrics.boundingRect(QRect(0, 0, wrapWidth, 1 << 20), flags, shown);
        rect.setSize(bounds.size());
        return bounds.height();
    }
    QRect drawn;
    painter.drawText(rect, flags, shown, &drawn);
    return drawn.height();
}

QRect MeasureText(const QFont& font, std::string_view text, unsigned format)
{
    const QString qtext = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QFontMetrics metrics(font);
    const QRect bounds = metrics.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), QtFlags(format), qtext);
    return QRect(0, 0, bounds.width(), bounds.height());
}
