#include "ui/config/gpio_port_list_page.h"

#include "controls/lists/easy_list_ctrl.h"
#include "gpio/gpio_port_edits.h"
#include "registers/qx4_config_base.h"
#include "ui/config/ps_configuration.h"
#include "unit/qx4.h"

#include <algorithm>

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

constexpr int kRowHeight = 19;

} // namespace

CGpioPortListPage::CGpioPortListPage(std::string caption) : CConfigPropertyPage(std::move(caption))
{
    resize(kConfigPageWidth, kConfigPageHeight);
    auto* page = new QVBoxLayout(this);
    m_list = WithControlId(new CEasyListCtrl(this), kListId);
    m_list->SetRowHeight(kRowHeight);
    page->addWidget(m_list);
    m_list->viewport()->installEventFilter(this);
}

int CGpioPortListPage::ListWidth() const
{
    // Before the page is first laid out the list has no width of its own yet.
    const int width = m_list->viewport()->width();
    return width > kConfigPageWidth / 2 ? width : kConfigPageWidth - 24;
}

int CGpioPortListPage::ColumnWidth(const Column& column, std::size_t index) const
{
    // Never narrower than its heading and its widest cell (two digits at least),
    // so that no heading, port number or id is cut to dots.
    const QFontMetrics metrics(m_list->font());
    const int least = std::max({metrics.horizontalAdvance(QString::fromStdString(column.heading)),
                                metrics.horizontalAdvance(QString::fromStdString(WidestCell(index))),
                                metrics.horizontalAdvance(QStringLiteral("64"))}) +
                      12;
    return std::max(ListWidth() * column.percent / 100, least);
}

void CGpioPortListPage::FitColumns()
{
    const std::vector<Column> columns = Columns();
    for (std::size_t i = 0; i < columns.size() && static_cast<int>(i) < m_list->GetColumnCount(); ++i)
        m_list->SetColumnWidth(static_cast<int>(i), ColumnWidth(columns[i], i));
}

bool CGpioPortListPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::Resize)
        FitColumns();
    // A double-click on a row opens its port; beside the rows it opens nothing.
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            const int row = m_list->HitTest(mouse->position().toPoint());
            if (row >= 0)
                OpenRow(row);
            return true;
        }
    }
    return CConfigPropertyPage::eventFilter(watched, event);
}

CQx4* CGpioPortListPage::Unit() const
{
    return GetSheet() != nullptr ? dynamic_cast<CQx4*>(GetSheet()->GetUnit()) : nullptr;
}

GpioEditContext CGpioPortListPage::Context(int port, GpioPortType kind) const
{
    return {.portIndex = port,
            .unitType = 0,
            .unit = Unit(),
            .configuration = &Copy(),
            .kind = kind,
            .editors = &m_editors};
}

void CGpioPortListPage::LoadFromCopy()
{
    // The page works on its own copy of the unit's hardware facts (pins, TTL count).
    if (CQx4* unit = Unit())
        m_hardware = unit->GetHardwareInformation();
    const int ttlPorts = m_hardware.GetCapability(kCapabilityTtlPorts);
    m_editors = CQx4GpioParameterEditors(ttlPorts > 0 ? ttlPorts : gpio_ports::kTtlPorts);
    InitList();
    RefreshRows();
}

void CGpioPortListPage::InitList()
{
    m_list->DeleteAllItemsAndColumns();
    const std::vector<Column> columns = Columns();
    for (std::size_t i = 0; i < columns.size(); ++i)
        m_list->AddColumn(columns[i].heading, LVCFMT_LEFT, ColumnWidth(columns[i], i));
    int row = 0;
    for (const std::string& name : RowNames())
        m_list->AddRow(name.empty() ? " " : name, row++);
}

void CGpioPortListPage::RefreshRows()
{
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        RefreshRow(row);
}

void CGpioPortListPage::RefreshRow(int row)
{
    if (row < 0 || row >= m_list->GetItemCount())
        return;
    int subItem = 1;
    for (const std::string& text : RowCells(row))
        m_list->SetItemTextIfChanged(row, subItem++, text);
}

bool CGpioPortListPage::OpenRow(int row)
{
    if (row < 0 || row >= m_list->GetItemCount())
        return false;
    m_list->SelectOnly(row);
    RunDialog(row);
    // Redrawn whatever the result: the row that was opened, not its neighbour.
    RefreshRow(row);
    return true;
}
