// A unit tile's base: the unit, its connection, the state LED, the selection.
#include "ui/operator/single_control_overview_dlg.h"

#include "app/profile_storage.h"
#include "app/ui/current_resources.h"
#include "link/comm_interface.h"
#include "platform/format.h"
#include "registers/update_object.h"
#include "unit/kpl_base.h"
#include "unit/unit_messages.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <thread>

namespace {

constexpr int kLedImagesId = 10209;
constexpr int kLedMaskId = 10208;
constexpr platform::gui::COLORREF kTileBackground = 0x2D2D2D;
constexpr int kMaxInfoWidth = 444;

} // namespace

// m_self owns only a pointer to the tile, not the tile itself. Its weak copies tell code that
// outlives a call whether the tile still exists.
CSingleControlOverviewDlg::CSingleControlOverviewDlg(unsigned templateId, QWidget* parent, const GuiServices& gui,
                                                     UnitServices unitServices)
    : CKplBaseDialog(templateId, parent, gui, std::move(unitServices)),
      m_stateLed(nullptr),
      m_noConnection([this] { Reconnect(); }),
      m_probe(DefaultTcpUnitProbe()),
      m_self(std::make_shared<CSingleControlOverviewDlg*>(this))
{
    // A child panel of the overview: Enter and Escape in it close nothing.
    m_closeLocked = true;
    // Single shot, because each unanswered probe starts the timer again. The wait therefore counts
    // from the failed answer, and a slow probe cannot pile up further ones.
    m_probeRetry.setSingleShot(true);
    QObject::connect(&m_probeRetry, &QTimer::timeout, this, [this] { ProbeTcpUnitAsync(); });
}

CSingleControlOverviewDlg::~CSingleControlOverviewDlg()
{
    // A probe still running finds the tile gone.
    m_self.reset();
    // The connecting box is a member and is destroyed before the base class part, so the unit must
    // stop notifying it first.
    if (CKplBase* const unit = GetUnit())
        unit->RemoveObserver(m_connectingBox);
    m_probeRetry.stop();
}

bool CSingleControlOverviewDlg::OnInitDialog()
{
    CKplBaseDialog::OnInitDialog();
    if (CKplBase* const unit = GetUnit()) {
        // SetSelected returns early when nothing changes, so a tile that starts unselected would
        // never have its pop-ups suppressed if it were not done here.
        unit->GetMessageHistory().SetPopUpsSuppressed(!m_selected);
        unit->AddObserver(m_connectingBox);
    }
    const platform::gui::ResourceLibrary resources = CurrentResourceLibrary();
    m_stateLed.setParent(this);
    m_stateLed.LoadImageStrip(resources.Bitmap(kLedImagesId), resources.Bitmap(kLedMaskId), kLedWidth, kLedHeight,
                              kTileBackground);
    m_stateLed.resize(kLedWidth, kLedHeight);
    // The unit's timers and posts need the finished window: connect right after
    // (or when the overview's turn for this tile comes). Until that first
    // attempt there is nothing to report, and the no-connection window is made
    // only once it has something to say.
    m_firstConnectPending = m_slot >= 0;
    if (m_slot >= 0 && m_connectOnInit)
        QTimer::singleShot(0, this, [this] { StartConnect(); });
    // Must come after m_firstConnectPending is set: UpdateStatus also refreshes the no-connection
    // window, which would otherwise appear before the first attempt.
    UpdateStatus();
    return true;
}

// Common start for the first connection and for each later Reconnect. TCP goes through the probe
// and reaches ConnectNow only when the unit answers; the other types connect at once.
void CSingleControlOverviewDlg::StartConnect()
{
    // Cleared first, since RefreshNoConnectionInfo shows nothing while it is set.
    m_firstConnectPending = false;
    const int type = SlotInterfaceType();
    if (type == CCommInterface::kTcp) {
        // The link opens once the unit answers; until then the operator sees why it is not there.
        m_noConnection.SetConnectionText(LinkText(type));
        RefreshNoConnectionInfo();
        ProbeTcpUnitAsync();
        return;
    }
    ConnectNow(type);
}

int CSingleControlOverviewDlg::SlotInterfaceType() const
{
    // The type is stored in the slot's own section, such as "7", while the details of each
    // transport are in sections below it, such as "7\TCPIP". Without an entry the link is serial.
    return GetInterfaceProfileInt(platform::Format("%d", m_slot), "InterfaceType", CCommInterface::kRs232,
                                  GetGuiServices().settings);
}

void CSingleControlOverviewDlg::ConnectNow(int interfaceType)
{
    CKplBase* const unit = GetUnit();
    if (unit == nullptr)
        return;
    m_linkAsked = true;
    // Opening the link runs the event loop (the TCP link's connecting box, a
    // message about a port that would not open): a dialog's OK meanwhile may
    // remake this tile.
    const std::weak_ptr<CSingleControlOverviewDlg*> alive = m_self;
    unit->Connect(interfaceType, Handle(), platform::Format("%d\\", m_slot));
    if (alive.expired())
        return;
    RefreshNoConnectionInfo();
}

void CSingleControlOverviewDlg::Reconnect()
{
    if (m_slot < 0)
        return;
    // A retry still waiting would only repeat the probe started here. A probe already running is
    // left to finish, as ProbeTcpUnitAsync returns while m_probing is set.
    m_probeRetry.stop();
    StartConnect();
}

// Asks the unit on a worker thread and brings the answer back to the application's thread.
// m_probing allows one probe at a time and is touched only outside the worker.
void CSingleControlOverviewDlg::ProbeTcpUnitAsync()
{
    if (m_probing || !m_probe)
        return;
    m_probing = true;
    const std::string section = platform::Format("%d\\TCPIP", m_slot);
    // The settings are read before the thread starts, and the worker gets copies, so it uses no
    // member of the tile.
    const std::string address = GetInterfaceProfileString(section, "Address", "", GetGuiServices().settings);
    const int port = GetInterfaceProfileInt(section, "RemotePort", 10000, GetGuiServices().settings);
    const std::weak_ptr<CSingleControlOverviewDlg*> tile = m_self;
    // Detached, so destroying the tile does not wait for a slow probe; the weak pointer takes care
    // of an answer that comes too late.
    std::thread([tile, probe = m_probe, address, port] {
        const bool answers = probe(address, port);
        QCoreApplication* const application = QCoreApplication::instance();
        if (application == nullptr)
            return;
        // Queued on the application object rather than the tile, because the worker cannot know
        // whether the tile still exists. The check then runs in the thread that owns the widgets.
        QMetaObject::invokeMethod(
            application,
            [tile, answers] {
                // Not held while the link opens, so that the tile's own check
                // sees it go.
                CSingleControlOverviewDlg* const live = [&] {
                    // The lock ends with this inner function. If it lasted through ConnectNow, the
                    // weak pointer there would not expire even after the tile's destructor ran.
                    const std::shared_ptr<CSingleControlOverviewDlg*> self = tile.lock();
                    return self ? *self : nullptr;
                }();
                if (live == nullptr)
                    return;
                CSingleControlOverviewDlg& dialog = *live;
                // Reset before connecting, since ConnectNow can run the event loop and may return
                // with the tile destroyed.
                dialog.m_probing = false;
                if (answers) {
                    dialog.ConnectNow(CCommInterface::kTcp);
                } else {
                    dialog.RefreshNoConnectionInfo();
                    dialog.m_probeRetry.start(kProbeRetry);
                }
            },
            Qt::QueuedConnection);
    }).detach();
}

// Gives "address:port" for TCP and UDP and the port name for every other type. The default port
// 10000 has to match the one in ProbeTcpUnitAsync, or the operator would read a different port
// from the one being asked.
std::string CSingleControlOverviewDlg::LinkText(int interfaceType) const
{
    CProfileStorage* const settings = GetGuiServices().settings;
    const std::string slot = platform::Format("%d\\", m_slot);
    switch (interfaceType) {
    case CCommInterface::kTcp:
    case CCommInterface::kUdp: {
        const std::string section = slot + (interfaceType == CCommInterface::kTcp ? "TCPIP" : "UDP");
        return platform::Format("%s:%d", GetInterfaceProfileString(section, "Address", "", settings),
                                GetInterfaceProfileInt(section, "RemotePort", 10000, settings));
    }
    default:
        return GetInterfaceProfileString(slot + "RS232", "Port", "COM1", settings);
    }
}

bool CSingleControlOverviewDlg::ShowsNoConnectionInfo(int) const
{
    return true;
}

void CSingleControlOverviewDlg::RefreshNoConnectionInfo()
{
    CKplBase* const unit = GetUnit();
    // Any state other than kStateNoConnection counts as connected here; a tile without a unit
    // counts as not connected.
    const bool connected = unit != nullptr && unit->GetConnectionState() != CKplBase::kStateNoConnection;
    // The type the unit reports goes first; a negative one means falling back on the slot's
    // setting.
    const int type = unit != nullptr && unit->GetInterfaceType() >= 0 ? unit->GetInterfaceType() : SlotInterfaceType();
    const bool show = m_slot >= 0 && !connected && !m_firstConnectPending && ShowsNoConnectionInfo(type);
    if (show && !m_noConnection.HasHandle())
        m_noConnection.CreateModeless(this);
    if (show) {
        const std::string text = LinkText(type);
        if (m_noConnection.Text().find(text) == std::string::npos) {
            if (type == CCommInterface::kTcp || type == CCommInterface::kUdp)
                m_noConnection.SetConnectionText(text);
            else
                m_noConnection.SetSerialPortText(text);
        }
        CentreErrorInfo();
    }
    // The hook runs only when the visibility changes, although this method is called on every
    // status update.
    if (show != IsNoConnectionInfoShown()) {
        m_noConnection.Show(show);
        OnNoConnectionInfoShown(show);
    }
    RefreshErrorInfo();
}

void CSingleControlOverviewDlg::CentreErrorInfo()
{
    // A tile 400 wide gives a window of 398 at x 1; one 600 wide gives the full 444 at x 78.
    const int w = std::min(width() - 2, kMaxInfoWidth);
    const int h = std::max(0, height() - m_titleHeight - 1);
    m_noConnection.setGeometry((width() - w) / 2, m_titleHeight, w, h);
}

void CSingleControlOverviewDlg::OnNoConnectionInfoShown(bool) {}

void CSingleControlOverviewDlg::UpdateStatus()
{
    CKplBase* const unit = GetUnit();
    const int state = unit != nullptr ? unit->GetConnectionState() : CKplBase::kStateNoConnection;
    const TileLed led = TileLedForState(m_status.StateToShow(state, GetStateTimer().GetId() != 0));
    m_stateLed.SetImageIndex(led.image, led.blinkImage);
    // A negative blink image means a steady LED, so a blink left from an earlier state has to be
    // stopped.
    if (led.blinkImage >= 0)
        m_stateLed.StartBlink(kTileLedOnMs, kTileLedOffMs);
    else
        m_stateLed.StopBlink();
    // Keeps the no-connection window in step with the state the LED has just taken.
    RefreshNoConnectionInfo();
}

void CSingleControlOverviewDlg::SetSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    // Before the window exists only the flag and the pop-ups change.
    if (HasHandle()) {
        SetBackgroundColor(GetBackgroundColor(), selected ? 0x0A : 0, 15);
        update();
    }
    // Messages about the unit pop up only while its tile is selected.
    if (CKplBase* const unit = GetUnit())
        unit->GetMessageHistory().SetPopUpsSuppressed(!selected);
}

// Only reports the click; m_selected changes when SetSelected is called. Without a
// platform::Window as parent nothing is sent.
void CSingleControlOverviewDlg::NotifySelected()
{
    if (auto* const overview = dynamic_cast<platform::Window*>(parentWidget()))
        overview->Handle().SendCommand(kSelectedNotification, m_slot);
}

void CSingleControlOverviewDlg::OnCommand(std::uint32_t id, std::intptr_t param)
{
    CKplBaseDialog::OnCommand(id, param);
}

void CSingleControlOverviewDlg::OnTelegramsQueued()
{
    // Draining handles all kinds of telegrams; the level display is redrawn only when levels were
    // among them.
    if (DrainTelegramsAndTakeLevels())
        RefreshLevels();
}

void CSingleControlOverviewDlg::mouseReleaseEvent(QMouseEvent* event)
{
    CKplBaseDialog::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        NotifySelected();
}

void CSingleControlOverviewDlg::contextMenuEvent(QContextMenuEvent* event)
{
    // The selection is reported before the menu command is posted, so the main window gets the
    // menu request for a tile already announced as clicked.
    NotifySelected();
    if (m_mainWindow != nullptr)
        m_mainWindow->Handle().PostCommand(kContextMenuCommand, m_slot);
    event->accept();
}
