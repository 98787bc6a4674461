// The grid's layout: line heights from their height codes, cell widths from
// their width codes, groups of lines inside their anchor cells, and hosted
// windows moved into their cells. The layout never repaints.
#include "controls/lists/vex_grid.h"

#include "platform/gui/dpi_scaler.h"

#include <algorithm>
#include <cstdint>

namespace {

// Lengths are worked out in 64 bits and kept within this bound, so that codes
// far beyond any screen still add up without overflow.
constexpr std::int64_t kMaxLength = 1 << 26;

int Clamp(std::int64_t n)
{
    return static_cast<int>(std::clamp(n, -kMaxLength, kMaxLength));
}

std::int64_t Truncated(double n)
{
    return static_cast<std::int64_t>(std::clamp(n, -static_cast<double>(kMaxLength), static_cast<double>(kMaxLength)));
}

std::int64_t ScaledX(std::int64_t code, CDpiScaler* dpi)
{
    return FixedSizeX(static_cast<int>(std::clamp<std::int64_t>(code, 0, kSizeUnscaled - 1)), dpi);
}

// A fixed size code (not negative) in pixels.
std::int64_t FixedWidth(std::int64_t code, CDpiScaler* dpi)
{
    return code >= kSizeUnscaled ? code - kSizeUnscaled : ScaledX(code, dpi);
}

std::int64_t FixedHeight(std::int64_t code, CDpiScaler* dpi)
{
    if (code >= kSizeUnscaled)
        return code - kSizeUnscaled;
    return FixedSizeY(static_cast<int>(std::clamp<std::int64_t>(code, 0, kSizeUnscaled - 1)), dpi);
}

void SetRect(CColumnDescriber& cell, std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height)
{
    cell.x = Clamp(x);
    cell.y = Clamp(y);
    cell.width = Clamp(std::max<std::int64_t>(0, width));
    cell.height = Clamp(std::max<std::int64_t>(0, height));
}

} // namespace

int CVexGrid::RecalcLayout(int leftMargin, int topMargin, int rightMargin, int bottomMargin, bool fit)
{
    return LayoutGroup({}, QRect(0, 0, width(), height()), leftMargin, topMargin, rightMargin, bottomMargin, fit);
}

bool CVexGrid::IsGroupInProgress(std::string_view groupName) const
{
    return std::find(m_groupsInProgress.begin(), m_groupsInProgress.end(), groupName) != m_groupsInProgress.end();
}

int CVexGrid::LayoutGroup(std::string_view groupName, const QRect& rect, int leftMargin, int topMargin, int rightMargin,
                          int bottomMargin, bool fit)
{
    if (!groupName.empty() && IsGroupInProgress(groupName))
        return 0;
    m_groupsInProgress.emplace_back(groupName);
    const int used = LayoutGroupOnce(groupName, rect, leftMargin, topMargin, rightMargin, bottomMargin, fit);
    m_groupsInProgress.pop_back();
    if (m_groupsInProgress.empty()) {
        // Moving and showing windows runs their handlers at once, and those may
        // change the grid: the windows are placed once no cell is in use.
        const std::vector<CWindowPlacement> placements = std::move(m_pendingPlacements);
        m_pendingPlacements.clear();
        for (const CWindowPlacement& placement : placements)
            placement.Apply();
    }
    return used;
}

void CVexGrid::QueueWindowPlacement(const CColumnDescriber& cell)
{
    if (std::optional<CWindowPlacement> placement = cell.WindowPlacement())
        m_pendingPlacements.push_back(std::move(*placement));
}

int CVexGrid::LayoutGroupOnce(std::string_view groupName, const QRect& rect, int leftMargin, int topMargin,
                              int rightMargin, int bottomMargin, bool fit)
{
    const std::int64_t left = rect.x();
    const std::int64_t top = rect.y();
    const std::int64_t right = left + rect.width();
    const std::int64_t bottom = top + rect.height();

    // Pass 1: the height of one proportional weight.
    std::int64_t weightSum = 0;
    std::int64_t fixedSum = 0;
    for (const CLineDescriber& line : m_lines) {
        if (line.hidden || line.anchorName != groupName)
            continue;
        const std::int64_t h = line.HeightCode();
        if (h < 0) {
            weightSum += -h;
            // The lines of a cell group fill their anchor cell.
            if (!fit && !line.anchorName.empty())
                fit = true;
        } else {
            fixedSum += FixedHeight(h, m_dpi);
        }
    }
    std::int64_t unit = 0;
    if (weightSum > 0) {
        const auto fitUnit = [&] {
            return Truncated(static_cast<double>(bottom - top - topMargin - bottomMargin - fixedSum) /
                             static_cast<double>(weightSum));
        };
        if (fit) {
            unit = fitUnit();
        } else {
            // Unfitted lines share the fixed height by the whole grid's line count.
            // When the weights reach that count there is nothing to divide by;
            // the proportional lines then share the room left as if fitted.
            const std::int64_t divisor = static_cast<std::int64_t>(m_lines.size()) - weightSum;
            unit = divisor > 0 ? Truncated(static_cast<double>(fixedSum) / static_cast<double>(divisor)) : fitUnit();
        }
        unit = std::max<std::int64_t>(0, unit);
    }

    // Pass 2: placing.
    const bool inGroup = !groupName.empty();
    const bool anchorVisible = !inGroup || IsCellVisible(groupName);
    const std::int64_t lineStart = left + leftMargin;
    const std::int64_t lineEnd = right - rightMargin;
    const std::int64_t available = right - left - leftMargin - rightMargin;
    std::int64_t y = top + topMargin;
    for (CLineDescriber& line : m_lines) {
        if (line.anchorName != groupName)
            continue;
        if (!anchorVisible) {
            for (CColumnDescriber& cell : line.cells) {
                SetRect(cell, 0, 0, 0, 0);
                QueueWindowPlacement(cell);
                const std::string name = GetCellName(&cell);
                if (!name.empty() && HasLinesAnchoredTo(name))
                    ClearGroup(name);
            }
            continue;
        }
        const std::int64_t h = line.HeightCode();
        std::int64_t lineHeight = 0;
        if (!line.hidden)
            lineHeight = h < 0 ? std::min(kMaxLength, -h * unit) : FixedHeight(h, m_dpi);

        // The remaining width, the count of equal shares and the percentages.
        std::int64_t remaining = available;
        std::int64_t equalShares = 0;
        std::int64_t share = 0; // 1/100000
        for (const CColumnDescriber& cell : line.cells) {
            const std::int64_t w = cell.widthCode;
            if (cell.state == kCellHidden || w == 0)
                continue;
            if (w > 0)
                remaining -= FixedWidth(w, m_dpi);
            else if (w == kWidthEqualShare)
                ++equalShares;
            else if (w >= -100)
                share += -w * 1000;
            else if (w <= -1000)
                share += -w;
        }

        std::int64_t x = lineStart;
        const std::size_t n = line.cells.size();
        for (std::size_t j = 0; j < n; ++j) {
            CColumnDescriber& cell = line.cells[j];
            const std::int64_t w = cell.widthCode;
            const bool last = j + 1 == n;
            std::int64_t cellX = x;
            std::int64_t cellY = y;
            std::int64_t cellWidth = 0;
            bool movesBack = false; // an overlay takes no room of its own
            const bool overlay = w == kWidthOverlayPrevious || w == kWidthWholeLine;
            const bool hidden = cell.state == kCellHidden;
            // The last cell always reaches the line end, an overlay excepted.
            const bool toLineEnd = last ? (hidden || !overlay) : (!hidden && w == kWidthRest);
            // Hidden cells, overlays with nothing before them to lie over, and
            // the codes -1000 .. -105 take no width.
            const bool empty = hidden || (j == 0 && (w == kWidthOverlayPrevious || last)) || (w >= -1000 && w <= -105);
            if (toLineEnd) {
                cellWidth = lineEnd - x;
            } else if (empty) {
                cellWidth = 0;
            } else if (w == kWidthOverlayPrevious) {
                CColumnDescriber& previous = line.cells[j - 1];
                if (last) {
                    // The last overlay takes the previous cell to the line end.
                    SetRect(previous, previous.x, previous.y, lineEnd - previous.x, lineHeight);
                    QueueWindowPlacement(previous);
                }
                cellX = previous.x;
                cellY = previous.y;
                cellWidth = previous.width;
                movesBack = true;
            } else if (w == kWidthWholeLine) {
                cellX = lineStart;
                cellWidth = available;
                movesBack = true;
            } else if (w == kWidthEqualShare) {
                if (equalShares > 0)
                    cellWidth =
                        Truncated(static_cast<double>(remaining) * (static_cast<double>(100000 - share) / 100000.0) /
                                  static_cast<double>(equalShares));
            } else if (w < -1000) {
                cellWidth = Truncated(static_cast<double>(remaining) * (static_cast<double>(w) / -100000.0));
            } else if (w < 0) {
                cellWidth = Truncated(static_cast<double>(remaining) * (static_cast<double>(w) / -100.0));
            } else {
                cellWidth = FixedWidth(w, m_dpi);
            }
            if (cell.maxWidthCode >= 1 && cell.kind != kCellImageButton)
                cellWidth = std::min(cellWidth, FixedWidth(cell.maxWidthCode, m_dpi));
            // A line whose cells overrun it leaves the cells past its end empty.
            cellWidth = std::max<std::int64_t>(0, cellWidth);
            if (movesBack)
                x -= cellWidth;

            SetRect(cell, cellX, cellY, cellWidth, lineHeight);
            QueueWindowPlacement(cell);

            const std::string name = GetCellName(&cell);
            if (!name.empty() && HasLinesAnchoredTo(name) && !IsGroupInProgress(name)) {
                const QRect whole = cell.WholeRect();
                if (cell.heightCode < 0) {
                    const int used = LayoutGroup(name, whole, 0, 0, 0, 0, false);
                    if (used > lineHeight) {
                        // The group's content makes the line taller from here on.
                        lineHeight = used;
                        SetRect(cell, cell.x, cell.y, cell.width, lineHeight);
                        QueueWindowPlacement(cell);
                    }
                } else {
                    LayoutGroup(name, whole, 0, 0, 0, 0, true);
                }
            }
            x += cellWidth;
        }
        y += lineHeight;
    }
    return Clamp(y - top - topMargin);
}

void CVexGrid::ClearGroup(std::string_view groupName)
{
    if (IsGroupInProgress(groupName))
        return;
    m_groupsInProgress.emplace_back(groupName);
    for (CLineDescriber& line : m_lines) {
        if (line.anchorName != groupName)
            continue;
        for (CColumnDescriber& cell : line.cells) {
            SetRect(cell, 0, 0, 0, 0);
            QueueWindowPlacement(cell);
            const std::string name = GetCellName(&cell);
            if (!name.empty() && HasLinesAnchoredTo(name))
                ClearGroup(name);
        }
    }
    m_groupsInProgress.pop_back();
}
