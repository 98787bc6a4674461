/*
 * Fills a grid with one row per SIP line and keeps it in step with one unit. The constructor makes
 * the buttons, OnInitDialog has BuildGrid place them in the grid, and from then on texts, colours
 * and hidden rows change through ShowView. Data reaches ShowView from two sides: Refresh, where
 * the caller names the unit, and OnSipStateChanged, where the observed unit reports news.
 * FollowUnit changes the unit pointer, its life token and the observer flag together, and GetUnit
 * gives the pointer out only while the token lives. Clicks travel the other way, as command
 * numbers through OnCommand.
 */
#include "service/ui/sip_state_monitor_dlg.h"

#include "app/ui/window_placement.h"
#include "service/ui/monitor_grid_fit.h"
#include "unit/kpl_base.h"

#include <QPushButton>

#include <algorithm>
#include <string>

namespace {

using platform::gui::COLORREF;

constexpr COLORREF kFaceColour = 0xF0F0F0;
constexpr COLORREF kValueBackground = 0xFFFFFF;
constexpr COLORREF kSeparatorColour = 0xC0C0C0;
constexpr int kLineHeight = 25;
constexpr int kSeparatorHeight = 1;
constexpr int kGridMargin = 4;
constexpr int kButtonWidth = 50;
constexpr std::uint32_t kNameFormat = 2084; // left-aligned, single line, centred vertically
constexpr const char* kFace = "Tahoma";

// A cell's name: its kind and the line ("SipUser0").
std::string Name(const char* kind, int line)
{
    return kind + std::to_string(line);
}

} // namespace

// The buttons get the window as their parent, so Qt deletes them; the raw pointers here own
// nothing.
CSipStateMonitorDlg::CSipStateMonitorDlg(QWidget* parent)
    : CBDialog(kTemplateId, parent), m_recordSipLog(new QPushButton(this)), m_close(new QPushButton(this))
{
    BindControl(kGridId, &m_grid);
    BindControl(kRecordSipLogId, m_recordSipLog);
    BindControl(IDCANCEL, m_close);
    for (int n = 0; n < sipmon::kMaxLines; ++n) {
        const auto at = static_cast<std::size_t>(n);
        m_testMain[at] = new QPushButton(QStringLiteral("Test"), this);
        m_testBackup[at] = new QPushButton(QStringLiteral("Test"), this);
        // The buttons carry the commands of the window's test ranges.
        connect(m_testMain[at], &QPushButton::clicked, this,
                [this, n] { OnCommand(static_cast<std::uint32_t>(sipmon::kMainTestFirst + n), 0); });
        connect(m_testBackup[at], &QPushButton::clicked, this,
                [this, n] { OnCommand(static_cast<std::uint32_t>(sipmon::kBackupTestFirst + n), 0); });
    }
}

CSipStateMonitorDlg::~CSipStateMonitorDlg()
{
    // Takes the window off the observer list of a unit that still lives; otherwise the unit would
    // go on notifying a destroyed object.
    FollowUnit(nullptr);
}

CKplBase* CSipStateMonitorDlg::GetUnit() const
{
    // The raw pointer says nothing about the unit's life, so the token is asked first. Code here
    // should reach the unit through this method and not through m_unit.
    return m_unitAlive.expired() ? nullptr : m_unit;
}

QPushButton& CSipStateMonitorDlg::TestButton(int line, bool backup) const
{
    // A line out of range is moved to the nearest row: -1 gives the first line's button, kMaxLines
    // the last one's.
    const auto at = static_cast<std::size_t>(std::clamp(line, 0, sipmon::kMaxLines - 1));
    return backup ? *m_testBackup[at] : *m_testMain[at];
}

bool CSipStateMonitorDlg::CreateHidden()
{
    return HasHandle() || Create(kTemplateId, parentWidget());
}

void CSipStateMonitorDlg::Show()
{
    if (!CreateHidden())
        return;
    show();
    raise();
    activateWindow();
    EnsureWindowOnMonitor(*this);
}

// Moves the observer registration from the old unit to the new one. A unit that has died in the
// meantime reads as null here, so nothing is called on it.
void CSipStateMonitorDlg::FollowUnit(CKplBase* unit)
{
    CKplBase* const previous = GetUnit();
    // Refresh comes here on each call; without this test the same unit would be given the observer
    // again each time.
    if (previous == unit && m_observing)
        return;
    if (previous != nullptr && m_observing)
        previous->RemoveObserver(*this);
    m_observing = false;
    m_unit = unit;
    m_unitAlive = unit != nullptr ? unit->GetLifeToken() : std::weak_ptr<const bool>();
    if (unit != nullptr) {
        unit->AddObserver(*this);
        m_observing = true;
    }
}

void CSipStateMonitorDlg::Refresh(CKplBase* unit)
{
    // The unit is followed even before the window exists, which is why OnSipStateChanged checks
    // the handle too.
    FollowUnit(unit);
    if (!HasHandle())
        return;
    if (unit == nullptr) {
        // A view with 0 lines makes ShowView hide all the line rows, so nothing of the previous
        // unit stays visible.
        ShowView(sipmon::MonitorView{sipmon::MonitorTitle(""), 0, {}});
        return;
    }
    ShowView(sipmon::ReadMonitorView(*unit));
}

void CSipStateMonitorDlg::OnSipStateChanged()
{
    if (CKplBase* const unit = GetUnit(); unit != nullptr && HasHandle())
        ShowView(sipmon::ReadMonitorView(*unit));
}

void CSipStateMonitorDlg::OnDataModelReleased()
{
    // The unit is going: it empties its observers itself.
    m_observing = false;
    m_unit = nullptr;
    m_unitAlive.reset();
}

bool CSipStateMonitorDlg::OnInitDialog()
{
    CBDialog::OnInitDialog();
    setWindowFlag(Qt::Window, true);
    BuildGrid();
    // The grid joined the window after the test buttons were made: they go on top of it.
    for (int n = 0; n < sipmon::kMaxLines; ++n) {
        m_testMain[static_cast<std::size_t>(n)]->raise();
        m_testBackup[static_cast<std::size_t>(n)]->raise();
    }
    return true;
}

// Builds the grid once, from top to bottom. Fonts and button windows are registered first because
// the column descriptions refer to them by the index that the grid returns.
void CSipStateMonitorDlg::BuildGrid()
{
    m_grid.SetDoubleBuffered(true);
    m_grid.SetBackgroundColour(kValueBackground);
    m_titleFont = m_grid.AddFont(-15, 700, 0, kFace, false, false, 6);
    m_valueFont = m_grid.AddFont(-15, 400, 0, kFace, false, false, 6);
    m_buttonFont = m_grid.AddFont(-12, 400, 0, kFace, false, false, 6);

    const auto text = [&](int width, const char* caption, int font) {
        return CColumnDescriber(kTextCell, width, caption, font, kNameFormat, kCellActive, kColoursGrid, 0, 0, 0, 15);
    };
    const auto title = [&](int width, const char* caption) {
        return CColumnDescriber(kTextCell, width, caption, m_titleFont, kNameFormat, kCellActive, kColoursBoth,
                                kFaceColour, 0x000000, 0, 15);
    };
    const CColumnDescriber faceSpacer = title(10, "");
    const CColumnDescriber faceGap = title(kButtonWidth + 6, "");
    const CColumnDescriber userTitle = title(-26, "SIP User");
    const CColumnDescriber mainTitle = title(-37, "Main SIP Server");
    const CColumnDescriber backupTitle = title(-37, "Backup SIP Server");
    // Title row and line rows must share their widths so that the columns line up. The fixed
    // widths are 10 + 56 + 56 + 10 = 132 here and 10 + 50 + 6 + 50 + 6 + 10 = 132 below; the
    // negative ones are -26, -37 and -37 in both.
    m_grid.AddLine(kLineHeight, {&faceSpacer, &userTitle, &faceGap, &mainTitle, &faceGap, &backupTitle, &faceSpacer});
    const CColumnDescriber rule(kTextCell, -100, "", m_valueFont, 0, kCellActive, kColoursBoth, kSeparatorColour,
                                kSeparatorColour, 0, 15);
    m_grid.AddLine(kSeparatorHeight, {&rule});

    const CColumnDescriber spacer = text(10, "", m_valueFont);
    const CColumnDescriber gap = text(6, "", m_valueFont);
    const CColumnDescriber user = text(-26, "", m_valueFont);
    const CColumnDescriber state = text(-37, "", m_valueFont);
    for (int n = 0; n < sipmon::kMaxLines; ++n) {
        const auto at = static_cast<std::size_t>(n);
        m_testMain[at]->setFont(QFont(kFace, 8));
        m_testBackup[at]->setFont(QFont(kFace, 8));
        const CColumnDescriber testMain(kWindowCell, kButtonWidth, m_grid.AddWindow(m_testMain[at]), kAlignStretch,
                                        kCellActive, kColoursGrid, 0, 0, 0, 15);
        const CColumnDescriber testBackup(kWindowCell, kButtonWidth, m_grid.AddWindow(m_testBackup[at]), kAlignStretch,
                                          kCellActive, kColoursGrid, 0, 0, 0, 15);
        const int line =
            m_grid.AddLine(kLineHeight, {&spacer, &user, &testMain, &gap, &state, &testBackup, &gap, &state, &spacer});
        // The last argument is the cell's place in the list above, counted from 0 with spacers and
        // gaps included. ShowView finds the cells by these names, so a column added to the line
        // moves the numbers.
        m_grid.SetCellName(Name("SipUser", n), line, 1);
        m_grid.SetCellName(Name("TestMain", n), line, 2);
        m_grid.SetCellName(Name("MainState", n), line, 4);
        m_grid.SetCellName(Name("TestBackup", n), line, 5);
        m_grid.SetCellName(Name("BackupState", n), line, 7);
        // Each line has its own rule with a named cell, so that ShowView can hide the rule along
        // with the line.
        const int separator = m_grid.AddLine(kSeparatorHeight, {&rule});
        m_grid.SetCellName(Name("Sep", n), separator, 0);
    }

    const CColumnDescriber fill = text(-100, "", m_valueFont);
    m_grid.AddLine(kLineHeight / 2, {&fill});
    const CColumnDescriber closeCell(kWindowCell, 130, m_grid.AddWindow(m_close), kAlignStretch, kCellActive,
                                     kColoursGrid, 0, 0, 0, 15);
    const CColumnDescriber logCell(kWindowCell, 130, m_grid.AddWindow(m_recordSipLog), kAlignStretch, kCellActive,
                                   kColoursGrid, 0, 0, 0, 15);
    const CColumnDescriber stretch = text(-100, "", m_valueFont);
    const int line = m_grid.AddLine(kLineHeight, {&stretch, &logCell, &gap, &closeCell, &spacer});
    m_grid.SetCellName("Record SIP Logfile", line, 1);
    m_grid.SetCellName("Close", line, 3);
    m_grid.AddLine(kGridMargin * 2, {&fill});
    FitToLines();
}

// Brings the grid to the state of the view: the first view.lines rows are shown and filled, the
// others hidden.
void CSipStateMonitorDlg::ShowView(const sipmon::MonitorView& view)
{
    setWindowTitle(QString::fromStdString(view.title));
    bool linesChanged = false;
    for (int n = 0; n < sipmon::kMaxLines; ++n) {
        const bool shown = n < view.lines;
        // ShowLine stands to the left of ||. The other way round, the first change would stop the
        // calls for all later lines.
        linesChanged = m_grid.ShowLine(Name("SipUser", n), shown) || linesChanged;
        linesChanged = m_grid.ShowLine(Name("Sep", n), shown) || linesChanged;
        // A hidden line keeps its old texts; they are written anew before it can be seen again
        // with a later view. This also keeps rows beyond view.lines from being read.
        if (!shown)
            continue;
        const sipmon::LineView& row = view.rows[static_cast<std::size_t>(n)];
        m_grid.SetCellText(Name("SipUser", n), row.user);
        const auto server = [&](const char* stateName, const char* testName, const sipmon::ServerCell& cell,
                                QPushButton& button) {
            m_grid.SetCellTextAndColours(Name(stateName, n).c_str(), cell.text.c_str(), kColoursText, kValueBackground,
                                         cell.colour);
            // The grid cell and the real button each have their own enabled state, so both are set
            // from the same flag.
            m_grid.SetCellActive(Name(testName, n), cell.testActive);
            button.setEnabled(cell.testActive);
        };
        server("MainState", "TestMain", row.main, *m_testMain[static_cast<std::size_t>(n)]);
        server("BackupState", "TestBackup", row.backup, *m_testBackup[static_cast<std::size_t>(n)]);
    }
    // The window is resized only when a line came or went, not on each change of state.
    if (linesChanged)
        FitToLines();
    m_grid.update();
}

void CSipStateMonitorDlg::FitToLines()
{
    monitor_grid::FitWindowToShownLines(*this, m_grid, kGridMargin);
}

void CSipStateMonitorDlg::OnOK()
{
    // Only hides: the window object and its observer registration stay, and Show brings the same
    // window back.
    hide();
}

void CSipStateMonitorDlg::OnCancel()
{
    hide();
}

void CSipStateMonitorDlg::OnCommand(std::uint32_t id, std::intptr_t param)
{
    const int command = static_cast<int>(id);
    // Both ranges include their first number and exclude first + kTestCommandRange. The number is
    // passed on unchanged, since it carries both the line and the choice of server.
    const bool test =
        (command >= sipmon::kMainTestFirst && command < sipmon::kMainTestFirst + sipmon::kTestCommandRange) ||
        (command >= sipmon::kBackupTestFirst && command < sipmon::kBackupTestFirst + sipmon::kTestCommandRange);
    if (test) {
        if (CKplBase* const unit = GetUnit())
            sipmon::StartRegistrationTest(*unit, command);
        // A test command ends here even without a unit, so it does not fall through to the base
        // dialog.
        return;
    }
    if (command == kRecordSipLogId) {
        if (CKplBase* const unit = GetUnit())
            unit->ShowRecordLogfileDlg();
        return;
    }
    CBDialog::OnCommand(id, param);
}
