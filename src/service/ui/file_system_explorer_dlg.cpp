/*
 * Shows a unit's drives and files in two lists, and deletes files or copies them to and from the
 * PC. Choosing a drive runs FillFiles, which sets m_currentDrive, the letter the delete and copy
 * commands put before the selected name. Copies go through RunCopy and its progress window. For a
 * read, the unit hands the data to OnUnitFileRead, SaveReceivedFile writes it, and the progress
 * window learns the outcome through m_saved. m_requestedUnitFile and m_pcTargetPath therefore have
 * to be set before a read starts.
 */
#include "service/ui/file_system_explorer_dlg.h"

#include "app/ui/rtf_message_box.h"
#include "platform/file_io.h"
#include "platform/format.h"
#include "platform/gui/utf8_text.h"
#include "service/file_explorer_rules.h"
#include "unit/file_system_info.h"
#include "unit/kpl_base.h"
#include "unit/unit_file_names.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>

using platform::gui::Utf8;

namespace {

// A unit path as typed, without the blanks before it.
std::string WithoutLeadingBlanks(const std::string& text)
{
    // Only blanks are skipped, not tabs; a text of nothing but blanks becomes empty.
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

constexpr unsigned kYesNo = 4;
constexpr int kAnswerYes = 6;
constexpr int kPresetsPhase = 0;

int CurrentYear()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900, so 124 gives 2024.
    return local.tm_year + 1900;
}

} // namespace

CFileSystemExplorerDlg::CFileSystemExplorerDlg(CKplBase& unit, QWidget* parent)
    : CBDialog(kTemplateId, parent),
      m_unit(unit),
      m_unitAlive(unit.GetLifeToken()),
      m_unitToPc(new QPushButton(this)),
      m_pcToUnit(new QPushButton(this)),
      m_delete(new QPushButton(this)),
      m_statistics(new QLabel(this)),
      m_files(new QTreeWidget(this)),
      m_drives(new QTreeWidget(this))
{
    BindControl(kUnitToPcId, m_unitToPc);
    BindControl(kPcToUnitId, m_pcToUnit);
    BindControl(kDeleteId, m_delete);
    BindControl(kStatisticsId, m_statistics);
    BindControl(kFilesId, m_files);
    BindControl(kDrivesId, m_drives);
    // From here on the unit can call OnUnitFileRead; the destructor takes this back.
    m_unit.AddObserver(*this);
}

CFileSystemExplorerDlg::~CFileSystemExplorerDlg()
{
    // Once the unit is gone, m_unit refers to nothing and must not be touched, not even to leave
    // its observers.
    if (CKplBase* unit = Unit())
        unit->RemoveObserver(*this);
}

// The reference m_unit cannot show that its unit is gone, but the weak life token can. A pointer
// got here holds only until the next box or copy window, whose event loop may see the unit go; ask
// again after one.
CKplBase* CFileSystemExplorerDlg::Unit() const
{
    return m_unitAlive.expired() ? nullptr : &m_unit;
}

QPushButton& CFileSystemExplorerDlg::Button(int id) const
{
    switch (id) {
    case kDeleteId:
        return *m_delete;
    case kPcToUnitId:
        return *m_pcToUnit;
    // Any other id yields the unit to PC button; there is no failure for an unknown one.
    default:
        return *m_unitToPc;
    }
}

int CFileSystemExplorerDlg::Message(const std::string& text, unsigned type, QWidget* over)
{
    // A runner that was set gets only the text and type; the window to lie over matters to the
    // styled box alone.
    if (m_messages)
        return m_messages(text, type);
    return RtfMessageBox(text, std::string_view(CKplBase::GetApplicationTitle()), type, over != nullptr ? over : this);
}

// Turns the next Run into a single read from the unit. It has to come before Run, since
// OnInitDialog also looks at the flag and then leaves the lists empty.
void CFileSystemExplorerDlg::SetPendingCopy(const std::string& unitFile, const std::string& pcPath)
{
    m_requestedUnitFile = unitFile;
    m_pcTargetPath = pcPath;
    m_pendingCopy = true;
}

int CFileSystemExplorerDlg::Run()
{
    if (!Create(kTemplateId, parentWidget()))
        return IDCANCEL;
    // With a copy pending, this window's own modal loop is not entered: the progress window runs
    // the read, and its result becomes the result of Run.
    if (m_pendingCopy) {
        const int result = RunCopy({.pcToUnit = false, .quiet = true}, m_requestedUnitFile, m_pcTargetPath);
        m_requestedUnitFile.clear();
        m_pcTargetPath.clear();
        return result == IDOK ? IDOK : IDCANCEL;
    }
    return exec();
}

bool CFileSystemExplorerDlg::OnInitDialog()
{
    CBDialog::OnInitDialog();
    m_delete->setText(QStringLiteral("Delete File"));
    m_pcToUnit->setText(QStringLiteral("Copy PC -> Unit"));
    m_unitToPc->setText(QStringLiteral("Copy Unit -> PC"));
    m_statistics->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    for (QTreeWidget* list : {m_drives, m_files}) {
        list->setRootIsDecorated(false);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setAllColumnsShowFocus(true);
    }
    m_drives->setHeaderLabels({QStringLiteral("Drives")});
    m_drives->setColumnWidth(0, m_drives->width() - 4);
    m_files->setHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Date/Time"), QStringLiteral("Attrib.")});
    const ExplorerColumnWidths widths = ExplorerColumns(m_files->width());
    m_files->setColumnWidth(0, widths.name);
    m_files->setColumnWidth(1, widths.size);
    m_files->setColumnWidth(2, widths.dateTime);
    m_files->setColumnWidth(3, widths.attributes);
    m_files->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    m_files->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);

    // Files dropped from the desktop.
    m_files->setAcceptDrops(true);
    m_files->viewport()->setAcceptDrops(true);
    // A scroll area's mouse and drag events go to its viewport, so the filter sits there and
    // brings them to eventFilter.
    m_files->viewport()->installEventFilter(this);

    QObject::connect(m_drives, &QTreeWidget::itemSelectionChanged, this, [this] {
        // FillDrives and SelectDrive change the rows and the selection themselves; while they do,
        // this handler must not fill the file list as well.
        if (m_filling)
            return;
        const QList<QTreeWidgetItem*> selected = m_drives->selectedItems();
        if (!selected.isEmpty())
            FillFiles(static_cast<char>(selected.front()->data(0, Qt::UserRole).toInt()));
    });
    // A click that leaves no drive chosen chooses the current one again.
    QObject::connect(m_drives, &QTreeWidget::itemPressed, this, [this] {
        if (m_drives->selectedItems().isEmpty() && m_currentDrive != 0)
            SelectDrive(m_currentDrive);
    });
    QObject::connect(m_files, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });

    // Selecting the first row fills the file list through the handler connected above, so the
    // connections have to be in place by now.
    if (!m_pendingCopy) {
        FillDrives();
        if (m_drives->topLevelItemCount() > 0)
            m_drives->topLevelItem(0)->setSelected(true);
    }
    UpdateButtons();
    return true;
}

void CFileSystemExplorerDlg::FillDrives()
{
    m_filling = true;
    m_drives->clear();
    for (const ExplorerDriveRow& row : ExplorerDrives(m_unit.GetFileSystemInfo())) {
        auto* item = new QTreeWidgetItem(m_drives, {Utf8(row.text)});
        // The letter is stored as a number beside the display text, 'A' as 65, and read back with
        // a cast to char wherever a drive row is used.
        item->setData(0, Qt::UserRole, static_cast<int>(row.letter));
    }
    m_filling = false;
}

// Fills the file list exactly once. The selection signal is muted and FillFiles is called
// directly, because a row that is already selected might give no signal and the files would stay
// stale.
void CFileSystemExplorerDlg::SelectDrive(char drive)
{
    for (int row = 0; row < m_drives->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = m_drives->topLevelItem(row);
        if (item->data(0, Qt::UserRole).toInt() == drive) {
            m_filling = true;
            m_drives->clearSelection();
            item->setSelected(true);
            m_filling = false;
            FillFiles(drive);
            return;
        }
    }
    // A drive without a row still goes to FillFiles, which empties the list if the unit has no
    // section for it.
    FillFiles(drive);
}

void CFileSystemExplorerDlg::FillFiles(char drive)
{
    m_files->clear();
    m_statistics->clear();
    const CDriveSection* section = m_unit.GetFileSystemInfo().FindDrive(static_cast<char16_t>(drive));
    if (section != nullptr) {
        m_statistics->setText(Utf8(ExplorerDriveStatistics(*section)));
        for (const ExplorerFileRow& row : ExplorerFiles(*section, CurrentYear())) {
            auto* item = new QTreeWidgetItem(m_files, {Utf8(row.name), Utf8(row.size), Utf8(row.dateTime),
                                                       Utf8(row.attributes)});
            item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
            item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    // Set even when the unit has no section for the drive; the file list is then empty.
    m_currentDrive = drive;
    // The rebuilt list has no selected row, so the buttons that need a file are switched off here.
    UpdateButtons();
}

std::string CFileSystemExplorerDlg::SelectedFile() const
{
    const QList<QTreeWidgetItem*> selected = m_files->selectedItems();
    return selected.isEmpty() ? std::string() : selected.front()->text(0).toStdString();
}

void CFileSystemExplorerDlg::UpdateButtons()
{
    // The PC to unit button is left alone: that copy needs no selected file, since its unit path
    // can be typed.
    const bool fileChosen = !m_files->selectedItems().isEmpty();
    m_delete->setEnabled(fileChosen);
    m_unitToPc->setEnabled(fileChosen);
}

// Rebuilds both lists from the unit's present file system info and chooses the same drive and file
// again. Without a selected drive it falls back to 'A'. A pending copy has no filled lists to
// restore.
void CFileSystemExplorerDlg::ReselectItems()
{
    if (!HasHandle() || m_pendingCopy)
        return;
    // File and drive are noted by name and letter, because the refill below deletes the items
    // themselves.
    const std::string file = SelectedFile();
    const QList<QTreeWidgetItem*> drives = m_drives->selectedItems();
    const char drive = drives.isEmpty() ? 'A' : static_cast<char>(drives.front()->data(0, Qt::UserRole).toInt());
    FillDrives();
    SelectDrive(drive);
    if (file.empty())
        return;
    // The whole name has to match. If the file is no longer there, nothing is selected and the
    // buttons stay off.
    const QList<QTreeWidgetItem*> found = m_files->findItems(Utf8(file), Qt::MatchExactly, 0);
    if (!found.isEmpty())
        found.front()->setSelected(true);
}

void CFileSystemExplorerDlg::OnCommand(std::uint32_t id, std::intptr_t param)
{
    switch (id) {
    case kDeleteId:
        DeleteFile();
        return;
    case kPcToUnitId:
        CopyPcToUnit();
        return;
    case kUnitToPcId:
        CopyUnitToPc();
        return;
    // Posted by DropFile, not sent by a button.
    case kDropCommand:
        CopyDroppedFile();
        return;
    default:
        CBDialog::OnCommand(id, param);
    }
}

void CFileSystemExplorerDlg::DeleteFile()
{
    CKplBase* const unit = Unit();
    const std::string file = SelectedFile();
    if (unit == nullptr || m_currentDrive == 0 || file.empty())
        return;
    // Drive 'A' and file "notes.txt" give "A:notes.txt".
    const std::string name = platform::Format("%c:%s", m_currentDrive, file);
    // The unit may go while the question is open, so it is looked up again before the pointer
    // taken above is used.
    if (Message(DeleteFileQuestion(name), kYesNo) != kAnswerYes || Unit() == nullptr)
        return;
    const int result = unit->EraseUnitFile(name);
    if (result != 0)
        Message(FormatUnitErrorText(result), 0x30);
    if (Unit() == nullptr)
        return;
    // These steps follow a failed erase too. The phase is marked undone before the next step is
    // asked for, so that the step can find it open.
    unit->SetSyncPhaseDone(kPresetsPhase, false);
    unit->SyncNextStep();
    unit->ReadFileSystemInfo();
}

int CFileSystemExplorerDlg::RunCopy(const CFileCopyProgressDlg::Options& options, const std::string& source,
                                    const std::string& target)
{
    CKplBase* const unit = Unit();
    if (unit == nullptr)
        return IDCANCEL;
    CFileCopyProgressDlg copy(*unit, this);
    copy.SetOptions(options);
    copy.SetFiles(source, target);
    // Only a read needs these: its data is written by SaveReceivedFile here, and the progress
    // window has no other way to learn how that went. Both read the members when called, not now.
    if (!options.pcToUnit) {
        copy.SetReceivedFileCheck([this] { return m_saved; });
        copy.SetReceivedFileNote([this] { return m_savedNote; });
    }
    if (m_messages)
        copy.SetMessageBoxRunner(m_messages);
    // Comes after the other settings and before the start, so it can replace any of them.
    if (m_copySetup)
        m_copySetup(copy);
    // Cleared before each copy, or the outcome of the one before would pass for this one's. An
    // empty m_saved means that nothing has been written yet.
    m_saved.reset();
    m_savedNote.clear();
    return copy.Run();
}

void CFileSystemExplorerDlg::CheckCopyPaths(CFilePathsDlg& paths, bool pcToUnit)
{
    // Holding paths by reference is sound because the runner is stored in that same window.
    paths.SetMessageBoxRunner(
        [this, &paths](const std::string& text, unsigned type) { return Message(text, type, &paths); });
    paths.SetPathsCheck(
        [pcToUnit](const std::string& pcPath, const std::string& unitPath) -> std::optional<CFilePathsDlg::Refusal> {
            // The blanks are taken off just as for the copy itself, so both see the same path. The
            // focus follows the flag: with an empty PC path the PC field is to mend, otherwise the
            // unit field.
            if (std::optional<std::string> refusal = CopyPathsRefusal(pcToUnit, pcPath, WithoutLeadingBlanks(unitPath)))
                return CFilePathsDlg::Refusal{std::move(*refusal), !pcPath.empty()};
            // Only a read writes on the PC, so only a read has its PC target looked at.
            if (pcToUnit)
                return std::nullopt;
            if (std::optional<std::string> refusal = ChosenPcTargetRefusal(pcPath))
                return CFilePathsDlg::Refusal{std::move(*refusal), false};
            return std::nullopt;
        });
}

void CFileSystemExplorerDlg::CopyPcToUnit()
{
    CFilePathsDlg paths(this);
    paths.SetTransfer({}, true, "All Files (*.*)|*.*||", {}, {});
    if (m_chooser)
        paths.SetFileChooser(m_chooser);
    CheckCopyPaths(paths, true);
    const std::string file = SelectedFile();
    // Merely an offer: the field stays open for typing, as no prefix was set.
    if (!file.empty() && m_currentDrive != 0)
        paths.unitPath = platform::Format("%c:%s", m_currentDrive, file);
    if (paths.DoModal() != IDOK)
        return;
    // Default options mean a PC to unit copy.
    RunCopy({}, paths.pcPath, WithoutLeadingBlanks(paths.unitPath));
    ReselectItems();
}

void CFileSystemExplorerDlg::CopyUnitToPc()
{
    const std::string file = SelectedFile();
    if (file.empty() || m_currentDrive == 0)
        return;
    const std::string unitPath = platform::Format("%c:%s", m_currentDrive, file);
    const CopyFilter filter = UnitToPcCopyFilter(unitPath);
    CFilePathsDlg paths(this);
    // The PC name is offered from the bare file name, while the unit path shown in the window
    // carries the drive.
    paths.SetTransfer({}, false, filter.filter, file, filter.defaultExtension);
    if (m_chooser)
        paths.SetFileChooser(m_chooser);
    CheckCopyPaths(paths, false);
    paths.unitPath = unitPath;
    if (paths.DoModal() != IDOK)
        return;
    // Has to be set before the copy starts: SaveReceivedFile accepts data only for exactly this
    // name and writes it to this path.
    m_requestedUnitFile = paths.unitPath;
    m_pcTargetPath = paths.pcPath;
    RunCopy({.pcToUnit = false}, paths.unitPath, paths.pcPath);
    // Data that still arrives after the copy has ended finds no request and is not written.
    m_requestedUnitFile.clear();
    m_pcTargetPath.clear();
    ReselectItems();
}

void CFileSystemExplorerDlg::DropFile(const std::string& pcPath)
{
    m_droppedPaths.push_back(pcPath);
    // Posted rather than run here, so that the copy's modal window does not open in the middle of
    // the drop event.
    Handle().PostCommand(kDropCommand);
}

void CFileSystemExplorerDlg::CopyDroppedFile()
{
    // Several files dropped at once are copied one after another; a command
    // that arrives while their copies run finds them queued.
    if (m_copyingDrops)
        return;
    m_copyingDrops = true;
    char drive = 0;
    // Looked at anew before each file, because a copy runs its own event loop and the unit or the
    // selection may be gone after it. What is left in the queue is then thrown away below.
    while (!m_droppedPaths.empty() && Unit() != nullptr && !m_drives->selectedItems().isEmpty()) {
        const std::string path = m_droppedPaths.front();
        m_droppedPaths.pop_front();
        drive = static_cast<char>(m_drives->selectedItems().front()->data(0, Qt::UserRole).toInt());
        const std::string target = DroppedFileTarget(drive, path);
        // A protected target is passed over without a message, and the next file follows.
        if (!IsProtectedUnitPath(target))
            RunCopy({.pcToUnit = true}, path, target);
    }
    m_droppedPaths.clear();
    m_copyingDrops = false;
    // The drive is 0 when no file was taken from the queue; otherwise it is that of the last one.
    if (drive != 0 && HasHandle())
        FillFiles(drive);
}

bool CFileSystemExplorerDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_files->viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // Drag enter and drag move events both derive from QDropEvent, so one cast serves
            // both. A drag without URLs goes on to the base class.
            auto* drag = static_cast<QDropEvent*>(event);
            if (drag->mimeData()->hasUrls()) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            // Files only (links followed to their targets); folders are ignored.
            for (const QUrl& url : drop->mimeData()->urls()) {
                if (!url.isLocalFile())
                    continue;
                // With an error code, a missing file or a broken link is skipped instead of
                // throwing out of the event filter.
                std::error_code error;
                const std::filesystem::path path =
                    std::filesystem::canonical(std::filesystem::path(url.toLocalFile().toStdString()), error);
                if (!error && std::filesystem::is_regular_file(path, error))
                    DropFile(path.string());
            }
            drop->acceptProposedAction();
            return true;
        }
    }
    return CBDialog::eventFilter(watched, event);
}

void CFileSystemExplorerDlg::OnUnitFileRead(const std::string& name, std::span<const std::uint8_t> data)
{
    SaveReceivedFile(name, data);
}

void CFileSystemExplorerDlg::SaveReceivedFile(const std::string& unitFile, std::span<const std::uint8_t> data)
{
    // An empty request means that no copy to the PC is under way. Other files the unit reads
    // meanwhile are told apart by name and ignored.
    if (m_requestedUnitFile.empty() || unitFile != m_requestedUnitFile)
        return;
    // The copy window waiting for this read reports a failure.
    // Beside the target, renamed over it only once all is on disk: a failed or
    // cut write never leaves a half file under the name. A link at the target
    // is replaced, never written through.
    errno = 0;
    const bool written =
        platform::WriteChosenFile(m_pcTargetPath,
                                  std::string_view(reinterpret_cast<const char*>(data.data()), data.size()),
                                  &m_savedNote);
    // The write tells only success or failure, so the reason comes from errno, cleared beforehand
    // to keep out an older error. If errno is still 0 after a failure, EIO stands in, because 0
    // would count as success.
    m_saved = written ? 0 : (errno != 0 ? errno : EIO);
}
