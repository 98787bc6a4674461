/*
 * Shows the preset names of a store in a modal window and turns a click into a result code for
 * done() plus a string in m_chosen, which the opener reads once exec() has returned. New, Edit,
 * Delete, Select and Import end the window this way, while Export and Export All write PC files
 * and leave it open. Names, paths and yes/no answers come from std::function members that the
 * constructor fills with real dialogs. The store, the maximum and the other settings have to be in
 * place before exec(), because that is where the list is filled and the buttons get their first
 * state.
 */
#include "ui/config/manage_presets_dlg.h"

#include "app/ui/auto_close.h"
#include "app/ui/message_box.h"
#include "app/ui/message_box_types.h"
#include "app/ui/rtf_message_box.h"
#include "app/ui/string_edit_dlg.h"
#include "platform/format.h"
#include "platform/gui/colour.h"
#include "service/pc_file_name.h"
#include "service/ui/file_paths_dlg.h"
#include "service/ui/pc_file_dialog.h"
#include "ui/config/config_pc_file.h"
#include "ui/config/preset_names.h"
#include "util/field_excerpt.h"
#include "util/sorted_string_list.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <map>

namespace {

// Besides being a window title, this text is built into others, such as "No Configuration Preset
// available!", so it has to read well inside a sentence.
constexpr const char* kTitle = "Configuration Preset";
constexpr platform::gui::COLORREF kWhite = 0xFFFFFF;
constexpr platform::gui::COLORREF kDarkGreen = platform::gui::RGB(0, 100, 0);
constexpr int kOperationGroup = 2;

} // namespace

CManagePresetsDlg::CManagePresetsDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Presets"));
    auto* layout = new QHBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QString::number(kListId));
    // Several rows can be marked at once for Export; Edit, Delete and Select act on exactly one.
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(m_list, 1);
    auto* column = new QVBoxLayout;
    // Ids and captions in the order of the column. Close has no separate control id: its result
    // code 2 serves as both.
    const std::pair<int, const char*> buttons[] = {
        {kNewId, "New"},       {kEditId, "Edit"},     {kDeleteId, "Delete"},        {kSelectId, "Select"},
        {kImportId, "Import"}, {kExportId, "Export"}, {kExportAllId, "Export All"}, {kResultClose, "Close"},
    };
    for (const auto& [id, text] : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(text), this);
        // The id becomes the object name, "1203" for New, and Button() finds the widget by that
        // text. The connect calls below depend on it.
        button->setObjectName(QString::number(id));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then
        // click one of them.
        button->setAutoDefault(false);
        m_buttons.push_back(button);
        // The stretch goes in just before Close, which pushes that button to the bottom of the
        // column.
        if (id == kResultClose)
            column->addStretch(1);
        column->addWidget(button);
    }
    layout->addLayout(column);
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(Button(kNewId), &QPushButton::clicked, this, [this] { OnNew(); });
    connect(Button(kEditId), &QPushButton::clicked, this, [this] { OnEditDeleteSelect(kResultEdit); });
    connect(Button(kDeleteId), &QPushButton::clicked, this, [this] { OnEditDeleteSelect(kResultDelete); });
    connect(Button(kSelectId), &QPushButton::clicked, this, [this] { OnEditDeleteSelect(kResultSelect); });
    connect(Button(kImportId), &QPushButton::clicked, this, [this] { OnImport(); });
    connect(Button(kExportId), &QPushButton::clicked, this, [this] { OnExport(); });
    connect(Button(kExportAllId), &QPushButton::clicked, this, [this] { OnExportAll(); });
    connect(Button(kResultClose), &QPushButton::clicked, this, [this] { done(kResultClose); });
    InstallDefaultQuestions();
}

// Fills the question members with real dialogs. The lambdas capture this, so they must not be
// copied out and called after the window is gone. An optional without a value means cancelled
// throughout, and the handlers then return with the window still open.
void CManagePresetsDlg::InstallDefaultQuestions()
{
    askName = [this]() -> std::optional<std::string> {
        CStringEditDlg dialog(this);
        dialog.SetInitData("Enter Preset Name",
                           {{"Name :", "", kPresetNameLimit, std::string(kPresetNameChars), "", false}});
        // Any result but 1 counts as cancelled; the text of the only field has index 0.
        if (dialog.DoModal() != 1)
            return std::nullopt;
        return dialog.GetString(0);
    };
    askYesNo = [this](const std::string& question) {
        return RtfAppMessageBox(question, MB_YESNO | MB_ICONQUESTION, this) == IDYES;
    };
    chooseImportFile = [this](const std::string& filter) -> std::optional<std::string> {
        QFileDialog dialog(this, {}, {}, QString::fromStdString(filter));
        dialog.setObjectName(QStringLiteral("PresetImportDialog"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        // A name typed without its extension means the preset file.
        dialog.setDefaultSuffix(QString::fromStdString(Extension()));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().front().toStdString();
    };
    chooseExportFile = [this](const std::string& name) -> std::optional<std::string> {
        const std::string extension = Extension();
        CFilePathsDlg window(this);
        window.unitPath = PresetUnitFileName(name);
        // For a preset TEST on a unit without ISDN the filter reads "Configuration Preset Files
        // (*.Q4P)|*.Q4P||" and the suggested name is "TEST.Q4P". This filter form uses bars,
        // unlike the Qt form made by Filter().
        window.SetTransfer(kTitle, false, platform::Format("%s Files (*.%s)|*.%s||", kTitle, extension, extension),
                           name + "." + extension, extension);
        if (window.DoModal() != IDOK || window.pcPath.empty())
            return std::nullopt;
        return window.pcPath;
    };
    chooseFolder = [this]() -> std::optional<std::string> {
        // Opens where the other file windows of exports open, never in the
        // folder the program was started in.
        QFileDialog dialog(this);
        dialog.setObjectName(QStringLiteral("PresetExportFolderDialog"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        return RunPcFileDialog(dialog, true);
    };
    // Errors and successes use different boxes; only the success box gets this window as its
    // parent and the white and dark green colours.
    report = [this](const std::string& text, bool error) {
        if (error)
            ShowErrorMessageBox(text);
        else
            RtfMessageBox(text, std::string_view(kTitle), MB_OK, this, kWhite, kDarkGreen, "Tahoma");
    };
}

// Searches by object name and returns null for an id that is not in the constructor's table.
// Callers in this class use the result unchecked, so they may pass only ids from that table.
QPushButton* CManagePresetsDlg::Button(int id) const
{
    for (QPushButton* button : m_buttons)
        if (button->objectName() == QString::number(id))
            return button;
    return nullptr;
}

// QDialog::exec() blocks until the window ends, so the list, the button states and the automatic
// closing are set up before it. The return value is the code given to done(). Escape rejects the
// dialog and yields 0, which is none of the kResult codes.
int CManagePresetsDlg::exec()
{
    FillList();
    UpdateButtons();
    Button(kSelectId)->setVisible(m_showSelect);
    ScheduleAutoClose(*this);
    return QDialog::exec();
}

// Meaningful after New, Edit, Delete or Select. After Import m_chosen holds a PC path instead,
// which GetChosenPath() returns.
std::string CManagePresetsDlg::GetPresetName(bool unitFileName) const
{
    return unitFileName ? PresetUnitFileName(m_chosen) : m_chosen;
}

// Qt takes the pattern from the parentheses: "Preset Files (*.Q4I)" for ISDN hardware, "Preset
// Files (*.Q4P)" otherwise.
std::string CManagePresetsDlg::Filter() const
{
    return platform::Format("Preset Files (*.%s)", Extension());
}

// Rebuilds the list from the store and marks the earlier selection again by its text. Of several
// selected rows only the first one returned is remembered. Without a store the list stays empty.
void CManagePresetsDlg::FillList()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    // The text is copied because clear() deletes the items that the selected pointers refer to.
    const QString remembered = selected.isEmpty() ? QString() : selected.front()->text();
    m_list->clear();
    if (m_store != nullptr) {
        CSortedStringList names;
        m_store->ListNames(names, false);
        for (const std::string& name : names)
            m_list->addItem(QString::fromStdString(name));
    }
    for (QListWidgetItem* item : m_list->findItems(remembered, Qt::MatchExactly))
        item->setSelected(!remembered.isEmpty());
}

// Sorted, so that exports and their questions run in name order and not in whatever order the list
// reports its selection.
std::vector<std::string> CManagePresetsDlg::SelectedNames() const
{
    std::vector<std::string> names;
    for (QListWidgetItem* item : m_list->selectedItems())
        names.push_back(item->text().toStdString());
    std::sort(names.begin(), names.end());
    return names;
}

// Derives the button states from the row count, the number of selected rows and the maximum. It
// runs on a selection change and once from exec(), since an unchanged empty selection sends no
// signal. Edit, Delete and Select share one state, New and Import another.
void CManagePresetsDlg::UpdateButtons()
{
    const PresetButtons buttons =
        ComputePresetButtons(m_list->count(), static_cast<int>(m_list->selectedItems().size()), m_maximum);
    Button(kExportAllId)->setEnabled(buttons.exportAll);
    Button(kExportId)->setEnabled(buttons.exportSelected);
    for (const int id : {kEditId, kDeleteId, kSelectId})
        Button(id)->setEnabled(buttons.editDeleteSelect);
    Button(kNewId)->setEnabled(buttons.newImport);
    Button(kImportId)->setEnabled(buttons.newImport);
}

// Asks until there is a usable answer. Cancelling, or a name that ValidPresetName refuses, leaves
// the loop with the window open; declining to overwrite asks for a name again. The preset itself
// is not created here.
void CManagePresetsDlg::OnNew()
{
    while (true) {
        const std::optional<std::string> typed = askName();
        if (!typed)
            return;
        const std::optional<std::string> name = ValidPresetName(*typed);
        if (!name)
            return;
        if (!m_list->findItems(QString::fromStdString(*name), Qt::MatchExactly).isEmpty() &&
            !askYesNo("Preset name already exists!\n\nOverwrite existing preset?"))
            continue;
        // The normalised name is passed on, not the text as typed.
        m_chosen = *name;
        done(kResultNew);
        return;
    }
}

// The result code also tells which action was clicked: Delete and Select ask for confirmation
// first, Edit goes straight on. Anything but exactly one selected row is ignored.
void CManagePresetsDlg::OnEditDeleteSelect(int result)
{
    const std::vector<std::string> names = SelectedNames();
    if (names.size() != 1)
        return;
    // A stored name that ValidPresetName refuses is used as it stands, so such a preset can still
    // be edited, deleted or selected.
    const std::string name = ValidPresetName(names.front()).value_or(names.front());
    // Only the question shows this form; m_chosen gets the name itself.
    const std::string shownName = QuotableText(name);
    if (result == kResultDelete &&
        !askYesNo(platform::Format("Do you really want to delete the preset %s ?", shownName)))
        return;
    if (result == kResultSelect &&
        !askYesNo(platform::Format("Do you really want to select the preset %s ?", shownName)))
        return;
    m_chosen = name;
    done(result);
}

// Checks the file in steps and leaves reading its settings to the opener: first the name derived
// from the path, then whether that preset exists, then the file's header. A failure or a "no" at
// any step returns with the window still open.
void CManagePresetsDlg::OnImport()
{
    const std::optional<std::string> path = chooseImportFile(Filter());
    if (!path)
        return;
    // The file's name becomes the preset's: it has to be one a preset may have.
    // A name that is not is quoted by its start, kept on its line.
    const std::string fileName = PresetNameOfPcFile(*path);
    const std::optional<std::string> name = ValidPresetName(fileName);
    if (!name) {
        // The text passes through Format, so the doubled percent sign appears as a single one.
        report(platform::Format("%s is no valid preset name!\n\nA preset name has at most %d characters: letters, "
                                "digits, space and #+-!&%%$,;()",
                                FieldExcerpt(fileName), kPresetNameLimit),
               true);
        return;
    }
    // Looking the preset up serves as the test for existence: a null result means the name is free
    // and no question is asked.
    if (m_store != nullptr && m_store->GetConfig(PresetUnitFileName(*name), false) != nullptr &&
        !askYesNo(platform::Format("Preset %s already exists!\n\nDo you want to overwrite the file?", *name)))
        return;
    // An empty text means the header is accepted; otherwise it is the message to show.
    const std::string refusal = CheckPresetFileHeader(*path);
    if (!refusal.empty()) {
        ShowPlainMessageBox(refusal);
        return;
    }
    // The whole path is kept, not the preset's name, because the opener needs to know which file
    // to read.
    m_chosen = *path;
    done(kResultImport);
}

// Returns true only when the file has been written. Failed saves are reported here, so callers
// need not look at the result.
bool CManagePresetsDlg::ExportOne(const std::string& name, const std::string& path)
{
    CQx4ConfigBase* preset = m_store != nullptr ? m_store->GetConfig(PresetUnitFileName(name), false) : nullptr;
    if (preset == nullptr)
        return false; // a preset gone from the store exports nothing, without a word
    const ConfigFileResult saved = SaveConfigToPcFile(*preset, path, kOperationGroup);
    if (!saved.ok) {
        report(saved.message, true);
        return false;
    }
    report(platform::Format("%s successfully exported.\n\nSaved as %s", QuotableText(name), QuotableText(path)), false);
    return true;
}

// Each preset is saved and reported separately through ExportOne, so one that fails does not stop
// those after it.
void CManagePresetsDlg::ExportAllToFolder(const std::vector<std::string>& names, const std::string& folder)
{
    std::vector<std::string> presets;
    if (m_store != nullptr) {
        CSortedStringList stored;
        m_store->ListNames(stored, false);
        presets.assign(stored.begin(), stored.end());
    }
    // File names are worked out from all stored presets, not just the ones to export, so the name
    // a preset gets does not depend on what else is selected.
    const std::map<std::string, std::string> files = PresetPcFileNames(presets, Extension());
    for (const std::string& name : names) {
        // A name that is no longer in the store has no entry in the map and is passed over.
        const auto file = files.find(name);
        if (file == files.end())
            continue;
        const std::string path = (std::filesystem::path(folder) / file->second).string();
        // Answering no skips this preset alone; the loop goes on with the next.
        if (PcPathTaken(path) && !askYesNo(ReplacePcFileQuestion(path)))
            continue;
        ExportOne(name, path);
    }
}

// One selected preset goes through the file window, where its path can be chosen freely. Several
// go into one folder under derived names, with a question for each path already taken.
void CManagePresetsDlg::OnExport()
{
    const std::vector<std::string> names = SelectedNames();
    if (names.empty())
        return;
    if (names.size() == 1) {
        const auto path = chooseExportFile(names.front());
        if (path)
            ExportOne(names.front(), *path);
        return;
    }
    const std::optional<std::string> folder = chooseFolder();
    if (!folder)
        return;
    ExportAllToFolder(names, *folder);
}

// Works from the store and not from the list, so the selection plays no part. A missing store and
// an empty one give the same error.
void CManagePresetsDlg::OnExportAll()
{
    if (m_store == nullptr || m_store->GetCount() == 0) {
        report(platform::Format("No %s available!", kTitle), true);
        return;
    }
    const std::optional<std::string> folder = chooseFolder();
    if (!folder)
        return;
    // Names are read after the folder has been chosen, so they reflect the store at that moment.
    CSortedStringList names;
    m_store->ListNames(names, false);
    ExportAllToFolder({names.begin(), names.end()}, *folder);
}
