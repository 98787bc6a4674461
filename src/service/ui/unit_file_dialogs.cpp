/*
 * Fills the unit object's dialog table with functions that run file windows over the active
 * window. The explorer, the file chooser and the copy window block until the user is done and
 * return their result. The image conversion asks nothing: it shows a status box, runs the
 * converter and takes the box down.
 */
#include "service/ui/unit_file_dialogs.h"

#include "app/ui/message_box_types.h"
#include "app/ui/rtf_message_box.h"
#include "app/ui/vex_tcx_msg_box.h"
#include "platform/gui/utf8_text.h"
#include "platform/window.h"
#include "service/firmware_converter.h"
#include "service/ui/file_copy_progress_dlg.h"
#include "service/ui/file_dialog_filter.h"
#include "service/ui/file_system_explorer_dlg.h"
#include "unit/kpl_base.h"

#include <QApplication>
#include <QFileDialog>

#include <chrono>

using platform::gui::Utf8;

namespace {

constexpr std::uint32_t kConvertingText = 0xFFFFFF;
constexpr std::uint32_t kConvertingBack = 0x006400;
// The status box is drawn before the converter blocks the window.
constexpr std::chrono::milliseconds kStatusBoxShowTime{100};

std::optional<std::string> ChooseOpenFile(const OpenFileRequest& request)
{
    QFileDialog dialog(QApplication::activeWindow(), QString(), Utf8(request.initialFolder),
                       DialogFilter(request.filter));
    dialog.setObjectName(QStringLiteral("UnitOpenFileDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // A file to write asks before it replaces one (No the default).
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // As the unit's open dialogs ask: a name that does not exist yet is taken too
    // (the screenshot's target); a missing file to send fails in the copy.
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt adds this extension when the typed name has none, so "image" with "bin" comes back as
    // "image.bin".
    dialog.setDefaultSuffix(Utf8(request.defaultExtension));
    dialog.selectFile(Utf8(request.defaultName));
    // Nothing is returned on cancel, which callers can tell apart from a chosen path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

bool ConvertFpgaImage(const CProfileStorage* settings, const std::string& imagePath)
{
    // Looked up at each conversion, so a changed setting counts without filling the table again.
    // False means that no converter was found, and then no status box appears.
    const std::optional<std::filesystem::path> converter = FindFirmwareConverter(settings);
    if (!converter)
        return false;
    CVexTcxMsgBox status(QApplication::activeWindow());
    RtfStatusBox("\n\nConverting File  ...  ", CKplBase::GetApplicationTitle(), MB_ICONASTERISK, status, true, false,
                 kConvertingText, kConvertingBack);
    // ConvertBinaryImage runs on this thread, so the box must get its paint events here; without
    // this wait it could stay blank during the conversion.
    platform::PumpFor(kStatusBoxShowTime, [] { return false; });
    ConvertBinaryImage(*converter, imagePath);
    HideWindowAndDestroy(&status, true);
    return true;
}

int RunFileDownload(CKplBase& unit, const std::string& pcPath, const std::string& unitFile)
{
    CFileCopyProgressDlg copy(unit, QApplication::activeWindow());
    CFileCopyProgressDlg::Options options;
    // The direction matches the argument order of SetFiles below: PC path first, then unit file.
    options.pcToUnit = true;
    options.offerReset = true;
    copy.SetOptions(options);
    copy.SetFiles(pcPath, unitFile);
    return copy.Run();
}

} // namespace

void AddUnitFileDialogs(UnitDialogs& dialogs, const CProfileStorage* settings)
{
    dialogs.runFileSystemExplorer = [](CKplBase& unit, const platform::WindowHandle&, const std::string& unitFile,
                                       const std::string& pcPath) {
        CFileSystemExplorerDlg explorer(unit, QApplication::activeWindow());
        // An empty unit file opens the explorer for browsing; otherwise the copy is set before
        // Run, which does not return until the window is done.
        if (!unitFile.empty())
            explorer.SetPendingCopy(unitFile, pcPath);
        return explorer.Run();
    };
    dialogs.chooseOpenFile = ChooseOpenFile;
    // The lambda keeps only the pointer, so the settings must outlive the dialog table.
    dialogs.convertFpgaImage = [settings](const platform::WindowHandle&, const std::string& imagePath) {
        return ConvertFpgaImage(settings, imagePath);
    };
    dialogs.runFileDownload = [](CKplBase& unit, const platform::WindowHandle&, const std::string& pcPath,
                                 const std::string& unitFile) {
        return RunFileDownload(unit, pcPath, unitFile);
    };
}
