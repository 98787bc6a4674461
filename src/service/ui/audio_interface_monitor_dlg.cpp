/*
 * Builds a grid window with a label, an input meter and an output meter per row and keeps it in
 * step with one unit. SetUnit binds the listener, Show registers it and refreshes the rows, and
 * level telegrams then end in UpdateMeters. Refresh and UpdateMeters both use m_maps, so labels
 * and levels agree on which interface a row stands for. The unit is held as a bare pointer beside
 * a life token, and Show and Hide reach it through Unit(), which tests the token.
 */
#include "service/ui/audio_interface_monitor_dlg.h"

#include "app/ui/current_resources.h"
#include "app/ui/window_placement.h"
#include "controls/buttons/level_indicator.h"
#include "registers/basic_configuration_base.h"
#include "service/ui/monitor_grid_fit.h"
#include "unit/line_call_state.h"
#include "unit/qx4.h"
#include "unit/unit_definitions.h"

#include <QPushButton>

#include <algorithm>
#include <string>

namespace {

using platform::gui::COLORREF;

constexpr COLORREF kFaceColour = 0xF0F0F0;
constexpr COLORREF kValueBackground = 0x303030;
constexpr COLORREF kValueTextColour = 0xFFFFFF;
constexpr COLORREF kSeparatorColour = 0x505050;
constexpr int kRowHeight = 17;
constexpr int kSeparatorHeight = 5;
constexpr int kGridMargin = 4;
constexpr int kMeterWidth = 194; // the width of the meter pictures
constexpr std::uint32_t kNameFormat = 2084;
constexpr const char* kFace = "Tahoma";

// Makes the grid name of a row's cell: Name("Sep", 3) gives "Sep3". BuildGrid hands these names
// out and Refresh finds the lines by them, so both must use the same kinds.
std::string Name(const char* kind, int row)
{
    return kind + std::to_string(row);
}

} // namespace

CAudioInterfaceMonitorDlg::CAudioInterfaceMonitorDlg(QWidget* parent)
    : CBDialog(kTemplateId, parent), m_close(new QPushButton(this))
{
    BindControl(kGridId, &m_grid);
    BindControl(IDOK, m_close);
}

CAudioInterfaceMonitorDlg::~CAudioInterfaceMonitorDlg()
{
    // Runs before the members are destroyed, so the listener leaves the unit while the window it
    // reports to is still whole.
    m_listener.Detach();
}

CQx4* CAudioInterfaceMonitorDlg::Unit() const
{
    // The token is tested first so that a pointer to a unit that is gone is not handed out. A
    // default token counts as expired too, so having no unit also gives null.
    return m_unitAlive.expired() ? nullptr : m_unit;
}

CBmpLevelIndicator& CAudioInterfaceMonitorDlg::InputMeter(int row) const
{
    // A row out of range is pulled to the nearest one, -1 to row 0 for example. The meters are
    // made in OnInitDialog, so the window must have been created before this is called.
    return *m_inputMeters[static_cast<std::size_t>(std::clamp(row, 0, audiomon::kRows - 1))];
}

CBmpLevelIndicator& CAudioInterfaceMonitorDlg::OutputMeter(int row) const
{
    return *m_outputMeters[static_cast<std::size_t>(std::clamp(row, 0, audiomon::kRows - 1))];
}

void CAudioInterfaceMonitorDlg::SetUnit(CQx4* unit)
{
    // The listener follows one unit: it leaves the previous unit's set before it
    // is attached to the next, so that unit's telegrams no longer reach it.
    m_listener.Detach();
    m_listener.Attach(unit, false, false);
    m_unit = unit;
    m_unitAlive = unit != nullptr ? unit->GetLifeToken() : std::weak_ptr<const bool>();
    m_maps = audiomon::DefaultRowMaps();
}

bool CAudioInterfaceMonitorDlg::CreateHidden()
{
    return HasHandle() || Create(kTemplateId, parentWidget());
}

void CAudioInterfaceMonitorDlg::Show()
{
    if (!CreateHidden())
        return;
    m_listener.Register();
    if (CQx4* const unit = Unit()) {
        Refresh(unit);
        // The flag is set before the lines update, so code that asks IsMonitorOpen during the
        // update already sees the new state. Hide keeps the same order.
        m_monitorOpen = true;
        UpdateLines(unit);
    }
    show();
    raise();
    activateWindow();
    EnsureWindowOnMonitor(*this);
}

void CAudioInterfaceMonitorDlg::Hide()
{
    hide();
    m_listener.Unregister();
    if (CQx4* const unit = Unit()) {
        m_monitorOpen = false;
        UpdateLines(unit);
    }
}

void CAudioInterfaceMonitorDlg::UpdateLines(CQx4* unit)
{
    unit->GetLines().Update();
}

void CAudioInterfaceMonitorDlg::OnOK()
{
    // Hides instead of ending the dialog, so the window, its grid and its meters are kept for the
    // next Show.
    Hide();
}

void CAudioInterfaceMonitorDlg::OnCancel()
{
    Hide();
}

bool CAudioInterfaceMonitorDlg::OnInitDialog()
{
    CBDialog::OnInitDialog();
    // Makes it a window of its own although it has a parent. Qt hides a widget when this changes,
    // which fits here because only Show brings it up.
    setWindowFlag(Qt::Window, true);
    for (int row = 0; row < audiomon::kRows; ++row) {
        const auto at = static_cast<std::size_t>(row);
        for (auto* meters : {&m_outputMeters, &m_inputMeters}) {
            // The dialog is the Qt parent and deletes the meter; the arrays only hold bare
            // pointers to it.
            auto* meter = new CBmpLevelIndicator(this);
            meter->SetBitmapSource(CurrentResourceLibrary);
            meter->SetBitmaps(false, true, kUnlitBitmap, kLitBitmap, 1, 0, 0, 0, 0);
            meter->SetRange(audiomon::kMeterMinimum, audiomon::kMeterMaximum);
            meter->SetLevel(audiomon::kMeterMinimum);
            (*meters)[at] = meter;
        }
    }
    // Comes after the loop because the grid's window cells take the meter pointers.
    BuildGrid();
    return true;
}

void CAudioInterfaceMonitorDlg::BuildGrid()
{
    m_grid.SetDoubleBuffered(true);
    m_grid.SetBackgroundColour(kValueBackground);
    m_grid.SetCellsTextColour(kValueTextColour, false);
    // The fonts are added before any line, since the column descriptions below refer to them by
    // the index returned here.
    m_titleFont = m_grid.AddFont(-14, 700, 0, kFace, false, false, 6);
    m_valueFont = m_grid.AddFont(-14, 400, 0, kFace, false, false, 6);

    const auto title = [&](int width, const char* caption) {
        return CColumnDescriber(kTextCell, width, caption, m_titleFont, kNameFormat, kCellActive, kColoursBoth,
                                kFaceColour, 0x000000, 0, 15);
    };
    const CColumnDescriber faceSpacer = title(10, "");
    const CColumnDescriber interfaceTitle = title(-100, "Audio Interface");
    // The column is 194 + 10 = 204 wide, the same as the meter cells below, so each caption stands
    // above its meters.
    const CColumnDescriber inputTitle = title(kMeterWidth + 10, "Input");
    const CColumnDescriber outputTitle = title(kMeterWidth + 10, "Output");
    m_grid.AddLine(kRowHeight + 4, {&faceSpacer, &interfaceTitle, &inputTitle, &outputTitle});
    const CColumnDescriber rule(kTextCell, -100, "", m_valueFont, 0, kCellActive, kColoursBoth, kSeparatorColour,
                                kSeparatorColour, 0, 15);
    m_grid.AddLine(2, {&rule});

    const CColumnDescriber spacer(kTextCell, 10, "", m_valueFont, 0, kCellActive, kColoursGrid, 0, 0, 0, 15);
    const CColumnDescriber gap(kTextCell, -100, "", m_valueFont, 0, kCellActive, kColoursGrid, 0, 0, 0, 15);
    const CColumnDescriber label(kTextCell, -100, "", m_valueFont, kNameFormat, kCellActive, kColoursGrid, 0, 0, 0, 15);
    for (int row = 0; row < audiomon::kRows; ++row) {
        const auto at = static_cast<std::size_t>(row);
        const CColumnDescriber input(kWindowCell, kMeterWidth + 10, m_grid.AddWindow(m_inputMeters[at]), kAlignLeft,
                                     kCellActive, kColoursGrid, 0, 0, 0, 15);
        const CColumnDescriber output(kWindowCell, kMeterWidth + 10, m_grid.AddWindow(m_outputMeters[at]), kAlignLeft,
                                      kCellActive, kColoursGrid, 0, 0, 0, 15);
        const int line = m_grid.AddLine(kRowHeight, {&spacer, &label, &input, &output});
        // Column 1 is the label, as the spacer takes column 0. The separator line has a single
        // cell, hence its column 0.
        m_grid.SetCellName(Name("AiLabel", row), line, 1);
        m_grid.SetCellText(Name("AiLabel", row), GetAudioInterfaceName(row));
        const int separator = m_grid.AddLine(kSeparatorHeight, {&gap});
        m_grid.SetCellName(Name("Sep", row), separator, 0);
    }
    m_grid.AddLine(2, {&rule});
    const CColumnDescriber closeCell(kWindowCell, 100, m_grid.AddWindow(m_close), kAlignStretch, kCellActive,
                                     kColoursGrid, 0, 0, 0, 15);
    m_grid.AddLine(6, {&gap});
    m_grid.AddLine(kRowHeight + 7, {&gap, &closeCell, &spacer});
    m_grid.AddLine(kGridMargin, {&gap});
    // Rows beyond the interfaces stay hidden until a refresh shows what the unit has.
    for (int row = audiomon::kInterfaceRows; row < audiomon::kRows; ++row) {
        // A row and the separator under it are hidden together; otherwise a gap of 5 would remain
        // for each hidden row.
        m_grid.ShowLine(Name("AiLabel", row), false);
        m_grid.ShowLine(Name("Sep", row), false);
    }
    for (auto* meters : {&m_outputMeters, &m_inputMeters}) {
        for (CBmpLevelIndicator* meter : *meters)
            meter->raise(); // above the grid, which joined the window after them
    }
    FitToLines();
}

void CAudioInterfaceMonitorDlg::Refresh(CQx4* unit)
{
    // The unit is remembered even when there is no window yet, so that a later Show can refresh
    // from it. The listener is not moved here; that is left to SetUnit.
    m_unit = unit;
    m_unitAlive = unit != nullptr ? unit->GetLifeToken() : std::weak_ptr<const bool>();
    if (!HasHandle())
        return;
    const CBasicConfigurationBase* const config = unit != nullptr ? unit->GetConfigBase() : nullptr;
    setWindowTitle(QString::fromStdString(
        audiomon::MonitorTitle(config != nullptr ? std::string(config->unitName.GetValue()) : std::string())));
    bool linesChanged = false;
    for (int row = 0; row < audiomon::kRows; ++row) {
        const bool shown = audiomon::IsRowShown(row, m_maps);
        // ShowLine stands before the "or" on purpose: with the operands swapped, the first change
        // would cut the evaluation short and the remaining lines would no longer be shown or
        // hidden.
        linesChanged = m_grid.ShowLine(Name("AiLabel", row), shown) || linesChanged;
        linesChanged = m_grid.ShowLine(Name("Sep", row), shown) || linesChanged;
        if (shown)
            m_grid.SetCellText(Name("AiLabel", row), audiomon::RowLabel(row, m_maps));
    }
    // The window is fitted once after the loop, and only when a line appeared or vanished, so a
    // refresh that changes labels alone leaves its size as it is.
    if (linesChanged)
        FitToLines();
}

void CAudioInterfaceMonitorDlg::UpdateMeters(CQx4& unit)
{
    // Without the window the meter pointers are still null.
    if (!HasHandle())
        return;
    // The unit's level set A holds the inputs, set B the outputs.
    const auto levels = audiomon::MeterLevels(m_maps, unit.GetLevelSetA(), unit.GetLevelSetB());
    for (std::size_t row = 0; row < levels.size(); ++row) {
        // A side for which the row has no level is skipped, and its meter keeps the last value.
        if (levels[row].output)
            m_outputMeters[row]->SetLevel(*levels[row].output);
        if (levels[row].input)
            m_inputMeters[row]->SetLevel(*levels[row].input);
    }
}

void CAudioInterfaceMonitorDlg::FitToLines()
{
    monitor_grid::FitWindowToShownLines(*this, m_grid, kGridMargin);
}
