/*
 * Runs a prepared file dialog from the remembered folder and remembers the folder of an accepted
 * choice for the next run; a cancelled dialog skips that last step.
 */
#include "service/ui/pc_file_dialog.h"

#include "app/settings_paths.h"
#include "platform/registry.h"
#include "service/pc_file_folder.h"

#include <QFileDialog>
#include <QFileInfo>

#include <filesystem>

std::optional<std::string> RunPcFileDialog(QFileDialog& dialog, bool chosenIsFolder)
{
    platform::Registry registry(kCompanyFolderName, kApplicationName);
    // A file name the dialog offers stays offered, in that folder.
    const QStringList offered = dialog.selectedFiles();
    dialog.setDirectory(QString::fromStdString(KnownPcFolder(registry).string()));
    if (!offered.isEmpty() && !QFileInfo(offered.front()).isDir() && !QFileInfo(offered.front()).fileName().isEmpty())
        dialog.selectFile(QFileInfo(offered.front()).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const std::string chosen = dialog.selectedFiles().front().toStdString();
    // Appending an empty part adds a trailing separator: "/data/in" becomes "/data/in/", whose
    // parent path is the chosen folder itself and not "/data".
    RememberPcFolder(registry, chosenIsFolder ? (std::filesystem::path(chosen) / "").string() : chosen);
    return chosen;
}
