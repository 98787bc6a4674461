// Painting of the grid: the lines, their frames and every cell kind.
#include "controls/lists/vex_grid.h"

#include <QPaintEvent>
#include <QPainter>

void CVexGrid::paintEvent(QPaintEvent* /*event*/) {}

void CVexGrid::DrawLines(QPainter& /*painter*/, const QRect& /*clientRect*/, bool /*erase*/,
                         std::vector<QWidget*>* /*windowCollector*/)
{
}

void CLineDescriber::Draw(QPainter& /*painter*/, int /*drawMode*/, const CGridResources& /*resources*/,
                          const QRect& /*clip*/, std::vector<QWidget*>* /*windowCollector*/)
{
}

void CColumnDescriber::Draw(QPainter& /*painter*/, int /*drawMode*/, const CGridResources& /*resources*/,
                            const QRect& /*clip*/, std::vector<QWidget*>* /*windowCollector*/)
{
}

void CColumnDescriber::DrawBackground(QPainter& /*painter*/, const QRect& /*edgeRect*/, const QRect& /*wholeRect*/,
                                      bool /*blinkPhase*/) const
{
}

void DrawPartlyRoundedRect(QPainter& /*painter*/, const QRect& /*rect*/, int /*cornerWidth*/, int /*cornerHeight*/,
                           int /*cornerFlags*/, platform::gui::COLORREF /*pen*/, platform::gui::COLORREF /*brush*/)
{
}

void DrawImageThreeSlice(QPainter& /*painter*/, const controls::ImageList& /*list*/, int /*index*/, int /*x*/,
                         int /*y*/, int /*imageWidth*/, int /*imageHeight*/, int /*width*/)
{
}

void DrawImageNineSlice(QPainter& /*painter*/, const controls::ImageList& /*list*/, int /*index*/, int /*x*/,
                        int /*y*/, int /*imageWidth*/, int /*imageHeight*/, int /*width*/, int /*height*/)
{
}
