/*
 * Turns a unit's download request into the context of the download dialog and runs that dialog
 * modally, so control returns to the caller only after it has closed.
 */
#include "service/ui/firmware_download_run.h"

#include "platform/folders.h"
#include "service/ui/firmware_download_dlg.h"

#include <QApplication>
#include <QFileDialog>

void RunFirmwareDownloadDialog(CKplBase& unit, const FirmwareDownloadRequest& request)
{
    // Taken before the dialog exists, so the file chooser below also gets this window as its
    // parent.
    QWidget* const parent = QApplication::activeWindow();
    CFirmwareDownloadDlg::Context context;
    context.unit = &unit;
    context.units = request.units;
    context.slot = request.slot;
    context.fileName = request.fileName;
    context.programFolder = platform::ProgramFolder();
    context.chooseFile = [parent](const std::string& folder, const std::string& name) -> std::optional<std::string> {
        const QString chosen =
            QFileDialog::getOpenFileName(parent, QString(),
                                         QString::fromStdString((std::filesystem::path(folder) / name).string()),
                                         QStringLiteral("Firmware Files (*.ssw)"));
        // Qt returns an empty string on cancel; the dialog gets no value instead.
        if (chosen.isEmpty())
            return std::nullopt;
        return chosen.toStdString();
    };
    CFirmwareDownloadDlg dialog(std::move(context), parent);
    dialog.DoModal();
}
