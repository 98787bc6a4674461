#pragma once
// The audio line list of the mode and audio line page: a report list that draws
// each row as the page describes it (red text, background, a drop-down arrow in
// the interface column, state images and a label shrunk to fit).
#include "controls/lists/easy_list_ctrl.h"

#include <QColor>
#include <QPixmap>

#include <functional>
#include <optional>
#include <string>

class AudioLineListCtrl : public CEasyListCtrl {
public:
    struct RowLook {
        bool red = false;
        std::optional<QColor> background;
        bool arrow = false;             // drop-down arrow in the interface column
        std::optional<int> alarmImage;  // no-input alarm column
        std::optional<int> accessImage; // ON AIR access column
        bool accessRed = false;
        std::string label; // custom label column
    };
    using LookOfRow = std::function<RowLook(int row)>;

    static constexpr int kInterfaceColumn = 3;
    static constexpr int kAlarmColumn = 4;
    static constexpr int kAccessColumn = 5;
    static constexpr int kLabelColumn = 6;
    static constexpr int kImageSize = 19;

    explicit AudioLineListCtrl(QWidget* parent = nullptr);

    void SetLookOfRow(LookOfRow look) { m_look = std::move(look); }
    // The state images: cells of kImageSize, white transparent.
    void SetStateImages(const QImage& strip);
    // The centred image's place in a cell.
    QRect ImageRect(int row, int column) const;

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void DrawImage(QPainter& painter, int row, int column, int image, bool red) const;
    void DrawLabel(QPainter& painter, int row, const std::string& label, const QColor& colour) const;

    LookOfRow m_look;
    QPixmap m_images;
};
