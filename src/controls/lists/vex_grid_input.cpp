// Mouse and touch input of the grid, the blink timer and the commands it posts.
#include "controls/lists/vex_grid.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWheelEvent>

void CVexGrid::mousePressEvent(QMouseEvent* event) { QWidget::mousePressEvent(event); }

void CVexGrid::mouseMoveEvent(QMouseEvent* event) { QWidget::mouseMoveEvent(event); }

void CVexGrid::mouseReleaseEvent(QMouseEvent* event) { QWidget::mouseReleaseEvent(event); }

void CVexGrid::mouseDoubleClickEvent(QMouseEvent* event) { QWidget::mouseDoubleClickEvent(event); }

void CVexGrid::wheelEvent(QWheelEvent* event) { QWidget::wheelEvent(event); }

bool CVexGrid::event(QEvent* event) { return QWidget::event(event); }

void CVexGrid::OnButtonDown(bool /*right*/, QPoint /*point*/, std::uint32_t /*wParam*/) {}

void CVexGrid::OnButtonUp(bool /*right*/, QPoint /*point*/, std::uint32_t /*wParam*/) {}

void CVexGrid::OnCaptureChanged() {}

bool CVexGrid::OnWndMsg(unsigned /*message*/, std::uintptr_t /*wParam*/, std::intptr_t /*lParam*/,
                        std::intptr_t* /*result*/)
{
    return false;
}

bool CVexGrid::PostCommandToParent(std::uint32_t /*commandId*/) const { return false; }

CColumnDescriber* CVexGrid::CellAt(QPoint point) const { return HitTest(point, true); }

bool CVexGrid::SetBlinkSource(const std::uint8_t* /*phase*/) { return false; }

void CVexGrid::KillBlinkSource() {}

void CVexGrid::OnBlinkTimer() {}

bool CColumnDescriber::OnMouse(int /*message*/, std::uint32_t /*wParam*/, int /*px*/, int /*py*/,
                               bool& /*handledByWindow*/, bool /*captured*/)
{
    return false;
}

void CColumnDescriber::EndPress() {}

void CColumnDescriber::CheckLongPress(int /*message*/, std::uint32_t /*pointerId*/, int /*px*/, int /*py*/) {}
