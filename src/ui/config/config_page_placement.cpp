/*
 * Creates frames, labels and captioned sliders as children of a page, each at a fixed rectangle.
 * PlaceSlider builds its caption and value with PlaceText, then makes the value label the slider's
 * buddy.
 */
#include "ui/config/config_page_placement.h"

#include "controls/buttons/easy_slider.h"
#include "ui/config/config_property_page.h"

#include <QGroupBox>
#include <QLabel>

QGroupBox* PlaceGroup(QWidget* page, const QString& caption, const QRect& rect, int id)
{
    auto* group = WithControlId(new QGroupBox(caption, page), id);
    group->setGeometry(rect);
    // Frames lie under their controls, which are the page's children too.
    group->lower();
    return group;
}

QLabel* PlaceText(QWidget* page, const QString& text, const QRect& rect, int id)
{
    auto* label = new QLabel(text, page);
    if (id != 0)
        WithControlId(label, id);
    label->setGeometry(rect);
    return label;
}

PlacedSlider PlaceSlider(QWidget* page, const QString& caption, const QRect& rect, int sliderId, int valueId,
                         int captionWidth, int valueWidth)
{
    PlacedSlider placed;
    placed.caption = PlaceText(page, caption, QRect(rect.x(), rect.y(), captionWidth, rect.height()));
    placed.slider = WithControlId(new CEasySliderCtrl(Qt::Horizontal, page), sliderId);
    placed.slider->setGeometry(rect.x() + captionWidth, rect.y(), rect.width() - captionWidth - valueWidth,
                               rect.height());
    placed.slider->setTickPosition(QSlider::TicksBelow);
    // QRect::right() is x + width - 1, hence the + 1. For x 10, width 300, captionWidth 80 and
    // valueWidth 40, the slider covers 90 to 269 and the value 274 to 309, which leaves a gap of 4
    // pixels between them.
    placed.value =
        PlaceText(page, QString(), QRect(rect.right() + 1 - valueWidth + 4, rect.y(), valueWidth - 4, rect.height()),
                  valueId);
    placed.value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placed.slider->SetBuddy(placed.value, "%d");
    return placed;
}
