#pragma once
// Tool tips on a grid's cells, greyed ones included, so that a cell can say why
// it cannot be used: the text of each cell is kept on the grid by cell name and
// shown while the mouse rests on the cell.
#include <string>

class CVexGrid;

namespace gridtips {

// Makes the grid show its cells' tool tips; once is enough, again is harmless.
void Install(CVexGrid& grid);
// The cell's text; empty: none.
void Set(CVexGrid& grid, const std::string& cellName, const std::string& text);
std::string Get(const CVexGrid& grid, const std::string& cellName);

} // namespace gridtips
