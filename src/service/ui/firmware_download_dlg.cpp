/*
 * Builds the download window, keeps its controls in step with the download state, and shows the
 * console's units as a tree that can be ticked. Input arrives in OnCommand, from the buttons and
 * from commands posted to the window, and goes on to the methods that start, abort or advance a
 * download. After construction m_state changes only in EnableControls, which starts or stops the
 * watchdog with it. The served unit can vanish while the window is open, so it is reached through
 * GetUnit, which tests a life token, and a null answer ends the work at hand.
 */
#include "service/ui/firmware_download_dlg.h"

#include "app/message_pump_wait.h"
#include "controls/lists/easy_tree_ctrl.h"
#include "registers/basic_information_base.h"
#include "service/firmware_boot_worker.h"
#include "service/firmware_unit_caption.h"
#include "unit/kpl_base.h"
#include "unit/unit_file_transfers.h"
#include "unit/unit_messages.h"
#include "unit/unit_window_messages.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Slots run from 0 to 29. The download flow has its own constant of this name for collecting the
// ticked slots, so both must agree.
constexpr int kSlotCount = 30;
// Item data with the slot number of a unit's leaf. Group items carry none, which is how the tree
// walks tell them from units. SetUpMultiUnit reads the same data as Qt::UserRole, so the two must
// stay equal.
constexpr int kSlotRole = Qt::UserRole;

// The tree's icons by their image-list index.
enum UnitIcon { kNoUnitIcon = 0, kConnectedIcon = 1, kServingIcon = 3, kNotConnectedIcon = 6 };

QIcon UnitIconOf(int index)
{
    // Grey remains for kNoUnitIcon and for an index without a colour of its own.
    QColor colour(160, 160, 160);
    if (index == kConnectedIcon)
        colour = QColor(0, 160, 0);
    else if (index == kServingIcon)
        colour = QColor(0, 90, 220);
    else if (index == kNotConnectedIcon)
        colour = QColor(200, 0, 0);
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(colour.darker());
    // Ten pixels starting at 3 leave a margin of 3 on the far side too: 16 - 3 - 10 = 3.
    painter.drawEllipse(3, 3, 10, 10);
    return QIcon(pixmap);
}

QString Q(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// Hands out a reference to one static string, so what OnBrowse assigns through it is found by
// windows opened later in the same process.
std::string& CFirmwareDownloadDlg::RememberedPath()
{
    static std::string path;
    return path;
}

// The watchdog takes its clock from m_context, not from the parameter, which has been moved from
// by then. This relies on m_context being declared before m_watchdog.
CFirmwareDownloadDlg::CFirmwareDownloadDlg(Context context, QWidget* parent)
    : CBDialog(kTemplateId, parent),
      m_context(std::move(context)),
      m_tree(new CEasyTreeCtrl(this)),
      m_file(new QLineEdit(this)),
      m_start(new QPushButton(this)),
      m_browse(new QPushButton(this)),
      m_abort(new QPushButton(this)),
      m_close(new QPushButton(this)),
      m_progress(new QProgressBar(this)),
      m_messages(new QListWidget(this)),
      m_watchdog(m_context.clock)
{
    m_unit = m_context.unit;
    if (m_unit != nullptr)
        m_unitAlive = m_unit->GetLifeToken();
    // Until a run over several units starts, this is a slot number. SetUpMultiUnit turns it into a
    // position in m_slotsToServe.
    m_currentSlot = m_context.slot;
    BindControl(kUnitsId, m_tree);
    BindControl(kFileId, m_file);
    BindControl(kStartId, m_start);
    BindControl(kBrowseId, m_browse);
    BindControl(kAbortId, m_abort);
    BindControl(kCloseId, m_close);
    BindControl(kProgressId, m_progress);
    BindControl(kMessagesId, m_messages);
    Create(kTemplateId, parent);
}

CFirmwareDownloadDlg::~CFirmwareDownloadDlg()
{
    // The worker goes first: it must not post to, or wait for, what follows.
    m_worker.reset();
    // Both steps check life tokens, so they do nothing to a unit that has gone before the window.
    Unregister();
    RestoreSerialParameters();
}

// The token expires with the unit, so the raw pointer is handed out only while its unit lives. Ask
// again after anything that pumps messages instead of keeping an earlier result.
CKplBase* CFirmwareDownloadDlg::GetUnit() const
{
    return m_unitAlive.expired() ? nullptr : m_unit;
}

// Null when the id is unknown or belongs to a control that is not a push button.
QPushButton* CFirmwareDownloadDlg::GetButton(int id) const
{
    return qobject_cast<QPushButton*>(GetDlgItem(id));
}

std::vector<std::string> CFirmwareDownloadDlg::Messages() const
{
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(m_messages->count()));
    for (int row = 0; row < m_messages->count(); ++row)
        texts.push_back(m_messages->item(row)->text().toStdString());
    return texts;
}

// Fills in the file name by priority: text already in the field, the opener's file, the remembered
// path mapped to this hardware, then a default name by hardware kind. Fails when the unit is
// already gone.
bool CFirmwareDownloadDlg::OnInitDialog()
{
    CBDialog::OnInitDialog();
    CKplBase* const unit = GetUnit();
    if (unit == nullptr)
        return false;
    m_progress->setRange(0, 100);
    m_tree->setHeaderHidden(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    QObject::connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int) {
        // Ticks matter only while idle. The refresh is posted, so it runs after the tree has
        // finished its own change.
        if (m_state == ControlState::Idle)
            Handle().PostCommand(kTreeChangedCommand);
    });
    EnableControls(ControlState::Idle);
    if (m_file->text().isEmpty()) {
        if (!m_context.fileName.empty()) {
            m_file->setText(Q(m_context.fileName));
            // Posted rather than called, so the start is handled after the unit is registered and
            // the tree filled below.
            Handle().PostCommand(kStartId);
        } else if (!RememberedPath().empty()) {
            m_file->setText(Q(Mapped(RememberedPath())));
        } else {
            m_file->setText(unit->GetHardwareInformation().IsIsdnHardware() ? "qx4isdn.ssw" : "qx4.ssw");
        }
    }
    Register(unit);
    FillUnitTree();
    return true;
}

// ---- controls ----

void CFirmwareDownloadDlg::EnableControls(ControlState state)
{
    m_state = state;
    const bool idle = state == ControlState::Idle;
    m_close->setEnabled(idle);
    m_abort->setEnabled(state == ControlState::Downloading);
    m_browse->setEnabled(idle);
    m_file->setEnabled(idle);
    m_tree->setEnabled(idle);
    // Without a unit directory or a slot the window serves its own unit and needs no tick;
    // otherwise at least one existing unit must be ticked.
    m_start->setEnabled(idle && (m_context.units == nullptr || m_currentSlot < 0 || HasCheckedUnit()));
    if (state == ControlState::Downloading) {
        // The watchdog runs only during a transfer. Waiting for switch-on has no progress to feed
        // it, so that state leaves it disarmed.
        m_watchdog.Arm();
        SetTimer(kWatchdogTimer, 1000);
    } else {
        m_watchdog.Disarm();
        KillTimer(kWatchdogTimer);
    }
}

void CFirmwareDownloadDlg::Append(const std::string& text)
{
    m_messages->addItem(Q(text));
    m_messages->scrollToBottom();
}

// The box goes through the unit's message history, so nothing is shown once the unit has gone.
void CFirmwareDownloadDlg::ShowBox(const std::string& text, bool success)
{
    CKplBase* const unit = GetUnit();
    if (unit == nullptr)
        return;
    UnitMessage message;
    message.text = text;
    message.caption = CKplBase::GetApplicationTitle();
    message.boxType = success ? kMessageBoxIconInformation : kMessageBoxIconStop;
    message.parent = Handle();
    message.backgroundColour = success ? kMessageBackgroundGreen : kMessageBackgroundRed;
    unit->GetMessageHistory().ShowMessage(message);
}

bool CFirmwareDownloadDlg::IsConnected(const CKplBase& unit) const
{
    return unit.GetConnectionState() != CKplBase::kStateNoConnection;
}

// Gives 0 when the unit has no information base. Callers compare only the low byte with the
// firmware file's type.
std::uint32_t CFirmwareDownloadDlg::HardwareTypeOf(const CKplBase& unit) const
{
    const CBasicInformationBase* const info = unit.GetInfoBase();
    return info != nullptr ? static_cast<std::uint32_t>(info->hardwareType.GetValue()) : 0;
}

std::string CFirmwareDownloadDlg::Mapped(const std::string& name) const
{
    const CKplBase* const unit = GetUnit();
    if (unit == nullptr)
        return name;
    return MapFirmwareFileToHardware(name, IsConnected(*unit), HardwareTypeOf(*unit));
}

// Points the unit's download messages at this window. Registering the same living unit again does
// nothing; a different one first releases its predecessor.
void CFirmwareDownloadDlg::Register(CKplBase* unit)
{
    if (unit == m_registeredUnit && !m_registeredAlive.expired())
        return;
    Unregister();
    if (unit == nullptr)
        return;
    unit->SetFirmwareDownloadDlg(Handle());
    m_registeredUnit = unit;
    m_registeredAlive = unit->GetLifeToken();
}

void CFirmwareDownloadDlg::Unregister()
{
    // The registered unit is tracked apart from m_unit, so the right one is released even if
    // m_unit has moved on. All three links to the window are cut: messages, progress window and
    // progress watcher.
    if (m_registeredUnit != nullptr && !m_registeredAlive.expired()) {
        m_registeredUnit->SetFirmwareDownloadDlg({});
        m_registeredUnit->SetProgressWindow({}, {});
        m_registeredUnit->GetFileTransfers().WatchProgress({}, {});
    }
    m_registeredUnit = nullptr;
    m_registeredAlive.reset();
}

// Waits while messages are handled, during which the window itself may be destroyed. On false the
// caller must return at once without touching a member.
bool CFirmwareDownloadDlg::WaitPumping(std::uint32_t milliseconds)
{
    // A copy on the stack outlives the window. The test below looks at it first, so GetUnit is not
    // called on a destroyed object.
    const std::weak_ptr<const bool> alive = m_alive;
    WaitWithMessagePump(milliseconds);
    return !alive.expired() && GetUnit() != nullptr;
}

// ---- the unit tree ----

CKplBase* CFirmwareDownloadDlg::UnitOfSlot(int slot) const
{
    if (m_context.units == nullptr || slot < 0 || slot >= kSlotCount)
        return nullptr;
    return m_context.units->GetUnitInSlot(slot);
}

QTreeWidgetItem* CFirmwareDownloadDlg::ItemOfSlot(int slot) const
{
    for (QTreeWidgetItemIterator it(m_tree); *it != nullptr; ++it) {
        const QVariant data = (*it)->data(0, kSlotRole);
        if (data.isValid() && data.toInt() == slot)
            return *it;
    }
    return nullptr;
}

// Rebuilds the tree from connected units plus the current slot, even if that one is not connected.
// Each caption is split into levels: with levels A and B, group A is reused or created and B
// becomes a new leaf beneath it.
void CFirmwareDownloadDlg::FillUnitTree()
{
    // Clearing, filling and ticking would otherwise raise itemChanged and post refresh commands.
    const QSignalBlocker quiet(m_tree);
    m_tree->clear();
    if (m_context.units != nullptr) {
        for (int slot = 0; slot < kSlotCount; ++slot) {
            const CKplBase* const unit = UnitOfSlot(slot);
            if (unit == nullptr || (!IsConnected(*unit) && slot != m_currentSlot))
                continue;
            QTreeWidgetItem* parent = nullptr;
            const std::vector<std::string> levels =
                FirmwareTreeLevels(FirmwareTreePath(m_context.units->GetSlotCaption(slot)));
            for (std::size_t level = 0; level < levels.size(); ++level) {
                const bool leaf = level + 1 == levels.size();
                QTreeWidgetItem* found = nullptr;
                const int count = parent != nullptr ? parent->childCount() : m_tree->topLevelItemCount();
                for (int i = 0; i < count && !leaf; ++i) {
                    QTreeWidgetItem* child = parent != nullptr ? parent->child(i) : m_tree->topLevelItem(i);
                    // Only an item without a slot can serve as a group. Leaves are not looked up
                    // at all, so two units with the same caption keep separate items.
                    if (child->text(0) == Q(levels[level]) && !child->data(0, kSlotRole).isValid())
                        found = child;
                }
                if (found == nullptr) {
                    found = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
                    found->setText(0, Q(levels[level]));
                }
                parent = found;
            }
            // A caption that yields no levels gives no item to tick.
            if (parent == nullptr)
                continue;
            parent->setData(0, kSlotRole, slot);
            parent->setFlags(parent->flags() | Qt::ItemIsUserCheckable);
            parent->setCheckState(0, slot == m_currentSlot ? Qt::Checked : Qt::Unchecked);
        }
        m_tree->expandAll();
    }
    UpdateUnitIcons();
    m_start->setEnabled(m_state == ControlState::Idle && (m_currentSlot < 0 || HasCheckedUnit()));
}

void CFirmwareDownloadDlg::UpdateUnitIcons()
{
    // During a run m_currentSlot is a position, so it is looked up: with slots 3, 7, 9 and
    // position 1 the served slot is 7. Outside a run -1 matches no item.
    const int servedSlot = m_busy && m_currentSlot >= 0 && m_currentSlot < static_cast<int>(m_slotsToServe.size())
                               ? m_slotsToServe[static_cast<std::size_t>(m_currentSlot)]
                               : -1;
    // Setting an icon raises itemChanged too. Unblocked while idle, it would post the command that
    // calls this method again, without end.
    const QSignalBlocker quiet(m_tree);
    for (QTreeWidgetItemIterator it(m_tree); *it != nullptr; ++it) {
        const QVariant data = (*it)->data(0, kSlotRole);
        if (!data.isValid())
            continue;
        const int slot = data.toInt();
        const CKplBase* const unit = UnitOfSlot(slot);
        int icon = kNotConnectedIcon;
        if (unit == nullptr)
            icon = kNoUnitIcon;
        else if (m_busy && slot == servedSlot)
            icon = kServingIcon;
        else if (IsConnected(*unit))
            icon = kConnectedIcon;
        (*it)->setIcon(0, UnitIconOf(icon));
    }
}

// A tick counts only while its slot still holds a unit.
bool CFirmwareDownloadDlg::HasCheckedUnit() const
{
    for (QTreeWidgetItemIterator it(m_tree); *it != nullptr; ++it) {
        const QVariant data = (*it)->data(0, kSlotRole);
        if (data.isValid() && (*it)->checkState(0) == Qt::Checked && UnitOfSlot(data.toInt()) != nullptr)
            return true;
    }
    return false;
}

// ---- commands ----

void CFirmwareDownloadDlg::OnOK()
{
    // "Close": only while nothing runs (the button is off otherwise).
    if (m_state == ControlState::Idle)
        CBDialog::OnOK();
}

void CFirmwareDownloadDlg::OnCancel()
{
    // The title bar's close acts as "Close".
    if (m_state == ControlState::Idle)
        CBDialog::OnCancel();
}

void CFirmwareDownloadDlg::keyPressEvent(QKeyEvent* event)
{
    // Enter and Escape neither start nor close anything here.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    CBDialog::keyPressEvent(event);
}

void CFirmwareDownloadDlg::OnCommand(std::uint32_t id, std::intptr_t param)
{
    // Posted messages carry two numbers packed into one parameter: code and value for download
    // messages, kind and percent for progress.
    const WindowMessageValues values = UnpackWindowMessage(param);
    switch (id) {
    case kStartId:
        OnStart();
        return;
    case kBrowseId:
        OnBrowse();
        return;
    case kAbortId:
        OnAbort();
        return;
    case kNextUnitCommand:
        OnNextUnit();
        return;
    case kTreeChangedCommand:
        UpdateUnitIcons();
        m_start->setEnabled(m_state == ControlState::Idle && (m_currentSlot < 0 || HasCheckedUnit()));
        return;
    case kFirmwareDownloadMessage:
        OnDownloadMessage(values.first, values.second);
        return;
    case kTransferProgressMessage:
        OnProgress(values.first, values.second);
        return;
    default:
        CBDialog::OnCommand(id, param);
    }
}

void CFirmwareDownloadDlg::OnTimer(std::uint32_t id)
{
    if (id != kWatchdogTimer || !m_watchdog.IsExpired())
        return;
    // The transfer stopped moving: it is given up, and the window is free again.
    if (CKplBase* const unit = GetUnit())
        unit->AbortTransferOfFile(m_unitFileName);
    // No next unit is posted here, so a stalled transfer ends a whole run over several units, not
    // just the current one.
    Append("File transfer failed!");
    RestoreSerialParameters();
    m_busy = false;
    EnableControls(ControlState::Idle);
}

void CFirmwareDownloadDlg::OnBrowse()
{
    CKplBase* const unit = GetUnit();
    if (unit == nullptr || !m_context.chooseFile)
        return;
    // This is the static string itself, so the default path put in here stays remembered even when
    // the choice is cancelled.
    std::string& remembered = RememberedPath();
    if (remembered.empty())
        remembered =
            (m_context.programFolder / (unit->GetHardwareInformation().IsIsdnHardware() ? "qx4isdn.ssw" : "qx4.ssw"))
                .string();
    const std::string folder = std::filesystem::path(remembered).parent_path().string();
    const std::optional<std::string> chosen = m_context.chooseFile(folder, m_file->text().toStdString());
    if (!chosen)
        return;
    m_file->setText(Q(*chosen));
    remembered = *chosen;
}
