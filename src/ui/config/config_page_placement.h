#pragma once
// Controls placed at fixed positions on a configuration page, as a dialog
// template places them: group checks find the controls of their frame by
// position among the page's children, so those pages lay out by rectangles.
#include <QRect>
#include <QString>

class CEasySliderCtrl;
class QGroupBox;
class QLabel;
class QWidget;

// A frame with a caption at rect.
QGroupBox* PlaceGroup(QWidget* page, const QString& caption, const QRect& rect, int id);
// A text at rect, id 0 for a text without an id.
QLabel* PlaceText(QWidget* page, const QString& text, const QRect& rect, int id = 0);

// A captioned horizontal slider with its value text on the right: caption
// captionWidth wide, value text valueWidth wide, the slider between them.
struct PlacedSlider {
    QLabel* caption = nullptr;
    CEasySliderCtrl* slider = nullptr;
    QLabel* value = nullptr;
};
PlacedSlider PlaceSlider(QWidget* page, const QString& caption, const QRect& rect, int sliderId, int valueId,
                         int captionWidth, int valueWidth);
