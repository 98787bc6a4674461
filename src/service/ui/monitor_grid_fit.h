#pragma once
// Sizes a monitor window to the lines its grid shows, so hidden lines leave no gap.

class QWidget;
class CVexGrid;

namespace monitor_grid {

// Makes the grid as tall as its shown lines plus a margin above and below, and the
// window (which holds only the grid) exactly that size.
void FitWindowToShownLines(QWidget& window, CVexGrid& grid, int margin);

} // namespace monitor_grid
