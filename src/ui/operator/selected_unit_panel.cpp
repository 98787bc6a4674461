/*
 * Shows the name, line labels and audio levels of one unit that the panel observes but does not
 * own. Create builds the child widgets, and until then the null title makes the layout and refresh
 * methods return early. SetUnit stores the unit with its life token and refreshes everything;
 * later OnUnitChanged turns change flags into RefreshLevels or RefreshLines, which both fetch the
 * unit through GetUnit. The column and row arithmetic of the layout is matched by that of the
 * minimum height, so the two have to be changed together.
 */
#include "ui/operator/selected_unit_panel.h"

#include "platform/format.h"
#include "platform/gui/colour.h"
#include "registers/qx4_config_base.h"
#include "registers/update_object.h"
#include "ui/operator/line_level_meters.h"
#include "ui/operator/operator_look.h"
#include "unit/line_call_state.h"
#include "unit/qx4.h"

#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace {

constexpr platform::gui::COLORREF kAmber = 0x30C0FF; // the unit's name, as on its tile
constexpr int kMargin = 6;
constexpr int kLabelWidth = 58;
constexpr int kRowGap = 4;
constexpr int kMinimumMeterWidth = 140;

void StyleLabel(QLabel& label, const std::string& face, int pixelSize, int weight, platform::gui::COLORREF colour)
{
    QFont font(QString::fromStdString(face));
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    label.setFont(font);
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, platform::gui::ColorFromColorRef(colour));
    label.setPalette(palette);
}

} // namespace

CSelectedUnitPanel::CSelectedUnitPanel(const GuiServices& gui, QWidget* parent) : QWidget(parent), m_gui(gui) {}

CSelectedUnitPanel::~CSelectedUnitPanel() = default;

void CSelectedUnitPanel::Create()
{
    const OperatorLook look(m_gui);
    const std::string face = look.Face();
    m_title = new QLabel(QStringLiteral("LEVELS"), this);
    m_title->setAlignment(Qt::AlignCenter);
    StyleLabel(*m_title, face, 14, 700, look.Colour(6));
    m_unitName = new QLabel(this);
    m_unitName->setAlignment(Qt::AlignCenter);
    StyleLabel(*m_unitName, face, 13, 700, kAmber);
    for (int line = 0; line < kLineCount; ++line) {
        QLabel* const label = new QLabel(QString::fromStdString(platform::Format("LINE %d", line + 1)), this);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        StyleLabel(*label, face, 12, 700, look.Colour(6));
        m_lineLabels.at(static_cast<std::size_t>(line)) = label;
        // The labels belong to the panel as Qt children, while each level panel is also held by a
        // unique_ptr member, which destroys it before the QWidget base would delete its remaining
        // children.
        auto level = std::make_unique<CMt2LevelDlg>(nullptr, look.Colour(4));
        // The compact panel without a scale, as a tile's row carries it.
        level->Create(CMt2LevelDlg::kTileTemplateId, this);
        level->show();
        m_meterHeight = level->height();
        m_levels.at(static_cast<std::size_t>(line)) = std::move(level);
    }
    LayOut();
}

int CSelectedUnitPanel::HeaderHeight() const
{
    if (m_title == nullptr)
        return 0;
    return kMargin + m_title->sizeHint().height() + m_unitName->sizeHint().height() + kRowGap;
}

int CSelectedUnitPanel::ColumnsFor(int width)
{
    // Six lines in 1, 2, 3 or 6 columns, as many as the width gives room for.
    for (const int columns : {6, 3, 2}) {
        // A column needs 58 + 140 + 6 = 204 pixels and the panel 6 more: six columns fit from
        // 1230, three from 618, two from 414; anything narrower gets one.
        if (columns * (kLabelWidth + kMinimumMeterWidth + kMargin) + kMargin <= width)
            return columns;
    }
    return 1;
}

int CSelectedUnitPanel::MinimumHeightFor(int width) const
{
    // The division is exact because each possible column count divides six; at a width of 700
    // there are three columns and so two rows.
    return HeaderHeight() + kLineCount / ColumnsFor(width) * (m_meterHeight + kRowGap) + kMargin;
}

void CSelectedUnitPanel::LayOut()
{
    if (m_title == nullptr)
        return;
    const int w = width();
    int y = kMargin;
    m_title->setGeometry(0, y, w, m_title->sizeHint().height());
    y += m_title->height();
    m_unitName->setGeometry(kMargin, y, std::max(0, w - 2 * kMargin), m_unitName->sizeHint().height());
    y += m_unitName->height() + kRowGap;
    // The rows share what is left, each at least a meter high.
    const int columns = ColumnsFor(w);
    const int rows = kLineCount / columns;
    // When the height is too small, the rows keep the meter's height and run past the lower edge
    // instead of overlapping.
    const int row = std::max(m_meterHeight, (height() - y - kMargin) / rows);
    const int cellWidth = (w - kMargin) / columns;
    for (int line = 0; line < kLineCount; ++line) {
        // Lines fill a row from left to right: with three columns, line index 4 lands in column 1
        // of row 1.
        const int left = kMargin + line % columns * cellWidth;
        const int rowTop = y + line / columns * row;
        const int meterLeft = left + kLabelWidth;
        m_lineLabels.at(static_cast<std::size_t>(line))->setGeometry(left, rowTop, kLabelWidth, row);
        Level(line).setGeometry(meterLeft, rowTop + (row - m_meterHeight) / 2,
                                std::max(0, left + cellWidth - kMargin - meterLeft), m_meterHeight);
    }
}

CQx4* CSelectedUnitPanel::GetUnit() const
{
    // The token expires with the unit, so the raw pointer is not handed out after that. With no
    // unit set the token is an empty weak_ptr, which also counts as expired.
    return m_unitAlive.expired() ? nullptr : m_unit;
}

void CSelectedUnitPanel::SetUnit(CQx4* unit)
{
    m_unit = unit;
    m_unitAlive = unit != nullptr ? unit->GetLifeToken() : std::weak_ptr<const bool>();
    RefreshLines();
    RefreshLevels();
}

void CSelectedUnitPanel::OnUnitChanged(const CUpdateObject& flags)
{
    // Both tests may hold for one update, so levels and lines can be refreshed together.
    if (flags.IsFlagSet(kFlagLevels) || flags.IsFlagSet(kFlagConnectionState) || flags.IsFlagSet(kFlagSyncPhases))
        RefreshLevels();
    if (flags.IsFlagSet(kFlagLines) || flags.IsFlagSet(kFlagSystemSettings) || flags.IsFlagSet(34))
        RefreshLines();
}

void CSelectedUnitPanel::RefreshLevels()
{
    if (m_title == nullptr)
        return;
    // Levels of a unit that is not online are none the operator may trust: the meters stay dark.
    CQx4* const unit = GetUnit();
    const bool online = unit != nullptr && unit->IsConnectedAndSynchronised();
    for (int line = 0; line < kLineCount; ++line) {
        if (online) {
            Level(line).UpdateLevels(unit, line);
        } else {
            // Written on each refresh, so a unit that drops offline does not leave its last levels
            // standing.
            Level(line).MeterA().SetLevel(kNoMeterLevel);
            Level(line).MeterB().SetLevel(kNoMeterLevel);
        }
    }
}

void CSelectedUnitPanel::RefreshLines()
{
    if (m_title == nullptr)
        return;
    const OperatorLook look(m_gui);
    CQx4* const unit = GetUnit();
    std::string name;
    if (unit != nullptr && unit->GetQx4ConfigBase() != nullptr)
        name = unit->GetQx4ConfigBase()->unitName.GetValue();
    m_unitName->setText(QString::fromStdString(name));
    for (int line = 0; line < kLineCount; ++line) {
        std::string label = unit != nullptr ? unit->GetLines().GetLine(line).FormatDisplayName() : std::string();
        if (label.empty())
            label = platform::Format("LINE %d", line + 1);
        m_lineLabels.at(static_cast<std::size_t>(line))->setText(QString::fromStdString(label));
        Level(line).UpdateState(unit, line, look.Colour(4));
    }
}

void CSelectedUnitPanel::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(rect(), platform::gui::ColorFromColorRef(OperatorLook(m_gui).Colour(4)));
}

void CSelectedUnitPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayOut();
}
