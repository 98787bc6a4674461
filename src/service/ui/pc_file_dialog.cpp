#include "service/ui/pc_file_dialog.h"

#include "app/settings_paths.h"
#include "platform/registry.h"
#include "service/pc_file_folder.h"

#include <QFileDialog>

std::optional<std::string> RunPcFileDialog(QFileDialog& dialog)
{
    platform::Registry registry(kCompanyFolderName, kApplicationName);
    dialog.setDirectory(QString::fromStdString(KnownPcFolder(registry).string()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const std::string chosen = dialog.selectedFiles().front().toStdString();
    RememberPcFolder(registry, chosen);
    return chosen;
}
