// Which cell lies under a point: the press handling asks it.
#include "controls/lists/vex_grid.h"

namespace {

bool HasCommand(const CColumnDescriber& cell)
{
    return cell.clickCommand != 0 || cell.longPressCommand != 0;
}

} // namespace

CColumnDescriber* CVexGrid::HitTest(QPoint point, bool preferCommands) const
{
    // An empty group name selects the lines anchored to no cell. Those of a cell are reached only
    // by recursion with its name.
    return HitTestGroup({}, point, preferCommands);
}

CColumnDescriber* CVexGrid::HitTestGroup(std::string_view group, QPoint point, bool preferCommands) const
{
    if (!group.empty()) {
        // Anchors may form a circle, such as a line anchored to a cell inside its own group. A
        // group already on the stack answers null, which ends the recursion.
        if (IsGroupInProgress(group))
            return nullptr;
        m_groupsInProgress.emplace_back(group);
    }
    CColumnDescriber* found = nullptr;
    for (const CLineDescriber& line : m_lines) {
        if (line.hidden || line.anchorName != group)
            continue;
        // Holds the first cell under the point while later ones are tried for a command: a plain
        // cell followed by an overlay with clickCommand 5 yields the overlay, and without that
        // command the plain cell.
        CColumnDescriber* firstHit = nullptr;
        for (const CColumnDescriber& cell : line.cells) {
            if (!cell.WholeRect().contains(point))
                continue;
            auto* hit = const_cast<CColumnDescriber*>(&cell);
            // A hit in the cell's own group wins.
            const std::string name = GetCellName(&cell);
            if (!name.empty() && HasLinesAnchoredTo(name)) {
                if (CColumnDescriber* inner = HitTestGroup(name, point, preferCommands)) {
                    found = inner;
                    break;
                }
            }
            if (!preferCommands || HasCommand(cell)) {
                found = hit;
                break;
            }
            if (!firstHit)
                firstHit = hit;
        }
        if (!found)
            found = firstHit;
        if (found)
            break;
    }
    if (!group.empty())
        m_groupsInProgress.pop_back();
    return found;
}
