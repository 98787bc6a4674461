/*
 * Adds up the heights of the shown grid lines and gives grid and window that one size.
 */
#include "service/ui/monitor_grid_fit.h"

#include "controls/lists/vex_grid.h"

#include <QWidget>

namespace monitor_grid {

void FitWindowToShownLines(QWidget& window, CVexGrid& grid, int margin)
{
    int height = 0;
    for (const CLineDescriber& line : grid.Lines()) {
        // front() needs a cell, so a line without cells adds nothing.
        if (!line.hidden && !line.cells.empty())
            height += line.cells.front().heightCode;
    }
    // Lines of 20 and 22 with margin 3 give 42 + 6 = 48.
    height += 2 * margin;
    const int gridWidth = grid.width() > 0 ? grid.width() : window.width();
    grid.setGeometry(0, 0, gridWidth, height);
    window.setFixedSize(gridWidth, height);
    grid.RecalcLayout(margin, margin, margin, margin);
    grid.update();
}

} // namespace monitor_grid
