/*
 * Keeps each cell's tip as a dynamic property of the grid, keyed by cell name, so the texts live
 * and end with the grid itself. Install puts an event filter on the grid; on a tool tip event the
 * filter finds the cell under the mouse, reads its text through Get and shows or hides the tip.
 * Set works before or after Install, as the text is looked up at each event.
 */
#include "ui/operator/grid_cell_tool_tips.h"

#include "controls/lists/vex_grid.h"

#include <QEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <QVariant>

namespace {

constexpr const char* kInstalled = "qx4CellToolTips";

// The grid property that holds a cell's text.
QByteArray PropertyName(const std::string& cellName)
{
    return QByteArray("qx4ToolTip:") + QByteArray::fromStdString(cellName);
}

class CellToolTipFilter : public QObject {
public:
    // The grid is the filter's parent, so Qt deletes the two together.
    explicit CellToolTipFilter(CVexGrid& grid) : QObject(&grid) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip)
            return false;
        auto& grid = static_cast<CVexGrid&>(*watched);
        const auto* help = static_cast<QHelpEvent*>(event);
        const CColumnDescriber* cell = grid.HitTest(help->pos());
        const std::string text = cell != nullptr ? gridtips::Get(grid, grid.GetCellName(cell)) : std::string();
        if (text.empty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), QString::fromStdString(text), &grid, cell->WholeRect());
        return true;
    }
};

} // namespace

namespace gridtips {

void Install(CVexGrid& grid)
{
    if (grid.property(kInstalled).toBool())
        return;
    grid.installEventFilter(new CellToolTipFilter(grid));
    grid.setProperty(kInstalled, true);
}

void Set(CVexGrid& grid, const std::string& cellName, const std::string& text)
{
    // An invalid QVariant removes the property; Get then reads an empty string.
    grid.setProperty(PropertyName(cellName).constData(), text.empty() ? QVariant() : QString::fromStdString(text));
}

std::string Get(const CVexGrid& grid, const std::string& cellName)
{
    return grid.property(PropertyName(cellName).constData()).toString().toStdString();
}

} // namespace gridtips
