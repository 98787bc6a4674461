// The unit window's system configuration commands: the selected unit's whole
// configuration (system settings and operation presets) to and from a PC file.
#include "ui/operator/kpl_base_dialog.h"

#include "service/ui/pc_file_dialog.h"
#include "unit/kpl_base.h"
#include "unit/system_config_transfer.h"
#include "unit/unit_messages.h"

#include <QFileDialog>
#include <QString>

namespace {

constexpr unsigned kYesNoQuestion = 36;
constexpr unsigned kExclamation = 48;
constexpr int kIdYes = 6;
constexpr std::uint32_t kDarkGreen = 0x006400;
constexpr const char* kImportCaption = "Import";

// The line break goes in only once the text holds something, so "a" and "b" give "a\nb" with no
// break at either end. No lines give an empty string, and empty lines at the front leave no trace.
std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

} // namespace

void CKplBaseDialog::OnExportSystemConfig()
{
    CKplBase* const unit = GetUnit();
    if (unit == nullptr)
        return;
    const std::optional<std::string> path = ChooseSystemConfigFile(true, SystemConfigFileExtension(*unit));
    // Events run while the file dialog is open, so the window may show a different unit by the
    // time a path comes back. The export then stops rather than act on a unit that was not
    // selected when the command came.
    if (!path || GetUnit() != unit)
        return;
    // Written through a temporary file: a failed write leaves the old file whole.
    std::string message;
    const bool exported = ExportSystemConfig(*unit, *path, message);
    ShowUnitMessage(message, exported ? kMessageBoxOk : kExclamation, exported ? kDarkGreen : kMessageBackgroundRed);
}

void CKplBaseDialog::OnImportSystemConfig()
{
    CKplBase* const unit = GetUnit();
    // Unlike the export, the import goes on only after CheckAdminLogin returns true. The null test
    // stands first because the login is a call on the unit itself.
    if (unit == nullptr || !unit->CheckAdminLogin(false, Handle()))
        return;
    const std::optional<std::string> path = ChooseSystemConfigFile(false, SystemConfigFileExtension(*unit));
    if (!path || GetUnit() != unit)
        return;
    // The handle and the life token are local copies taken before the transfer, so they can still
    // be asked once this window or the unit has gone.
    const platform::WindowHandle self = Handle();
    const std::weak_ptr<const bool> alive = unit->GetLifeToken();
    // The tests stand before ShowUnitMessage so that a question arriving after the window or unit
    // has gone is answered with no, without touching either. An answer other than Yes also counts
    // as no.
    const SystemConfigImportResult result = ImportSystemConfigFile(*unit, *path, [&](const std::string& question) {
        return self.IsValid() && !alive.expired() &&
               ShowUnitMessage(question, kYesNoQuestion, kMessageBackgroundRed, kImportCaption) == kIdYes;
    });
    // The transfers pump the event loop: this window or its unit may be gone since.
    if (result.unitGone || alive.expired() || !self.IsValid())
        return;
    if (!result.messages.empty())
        ShowUnitMessage(JoinLines(result.messages), kExclamation, kMessageBackgroundRed, kImportCaption);
    // Tested again because the window or unit can go while the box with the messages is open.
    if (self.IsValid() && !alive.expired())
        ShowUnitMessage(result.FinalText(), kMessageBoxOk, result.problem ? kMessageBackgroundRed : kDarkGreen);
}

std::optional<std::string> CKplBaseDialog::ChooseSystemConfigFile(bool save, const std::string& extension)
{
    const QString suffix = QString::fromStdString(extension);
    QFileDialog dialog(this, QString(), QString(), QStringLiteral("System Config File Files (*.%1)").arg(suffix));
    dialog.setObjectName(QStringLiteral("SystemConfigFileDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving accepts a name that does not exist yet, while opening insists on an existing file.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(suffix);
    return RunPcFileDialog(dialog);
}
