/*
 * Carries one pair of paths through the window: OnInitDialog fills the fields from pcPath and
 * unitPath, Browse and OnOK copy them back, and the opener reads them after OK. SetTransfer has to
 * come before the window opens, because OnInitDialog uses the direction, the prefix and the
 * default name. The offered folder is kept in m_folder, against which ChooseFile and OnOK resolve
 * the PC path. OnOK closes the window only after the opener's check and the replace question have
 * let the paths pass.
 */
#include "service/ui/file_paths_dlg.h"

#include "app/settings_paths.h"
#include "app/ui/message_box_types.h"
#include "app/ui/rtf_message_box.h"
#include "platform/gui/utf8_text.h"
#include "platform/quotable_text.h"
#include "service/file_explorer_rules.h"
#include "service/pc_file_folder.h"
#include "service/pc_file_name.h"
#include "service/ui/file_dialog_filter.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QStringList>
#include <QTimer>

#include <filesystem>

using platform::gui::Utf8;

bool MayReplacePcFile(const std::string& path, QWidget* parent)
{
    return !PcPathTaken(path) ||
           RtfAppMessageBox(ReplacePcFileQuestion(path), MB_YESNO | MB_ICONEXCLAMATION, parent) == IDYES;
}

CFilePathsDlg::CFilePathsDlg(QWidget* parent)
    : CBDialog(kTemplateId, parent),
      m_pcEdit(new QLineEdit(this)),
      m_unitEdit(new QLineEdit(this)),
      m_registry(kCompanyFolderName, kApplicationName)
{
    BindControl(kPcPathId, m_pcEdit);
    BindControl(kUnitPathId, m_unitEdit);
}

void CFilePathsDlg::SetTransfer(const std::string& prefix, bool pcToUnit, const std::string& filter,
                                const std::string& defaultPcName, const std::string& defaultExtension)
{
    if (!prefix.empty())
        m_prefix = prefix;
    m_pcToUnit = pcToUnit;
    m_filter = filter;
    // A name that comes from a unit is offered as one plain name in the folder.
    m_defaultPcName = defaultPcName.empty() ? defaultPcName : PcFileNameOfUnitFile(defaultPcName);
    m_defaultExtension = defaultExtension;
}

bool CFilePathsDlg::OnInitDialog()
{
    CBDialog::OnInitDialog();
    // A path the opener set beforehand wins over the default name.
    if (pcPath.empty())
        pcPath = m_defaultPcName;
    bool refused = false;
    m_folder = KnownPcFolder(m_registry, &refused);
    pcPath = PcPathInFolder(pcPath, m_folder);
    // The zero timer fires only when the event loop runs, after this method has returned. It is
    // tied to this window, so it is dropped if the window goes first.
    if (refused)
        // Said once the window is up, over it.
        QTimer::singleShot(0, this, [this] {
            RtfMessageBox("The folder last used for a copy is not known: the file \"" +
                              platform::QuotableText(m_registry.FilePath().string()) +
                              "\" could not be read (another program may hold it open for writing). The "
                              "window offers the folder \"" +
                              platform::QuotableText(m_folder.string()) + "\".",
                          std::string_view("File Paths"), 0x30, this);
        });
    setWindowTitle(Utf8(FilePathsCaption(m_prefix, m_pcToUnit)));
    // The unit path can be typed only for a PC to unit copy without a prefix.
    m_unitEdit->setReadOnly(!m_prefix.empty() || !m_pcToUnit);
    m_pcEdit->setText(Utf8(pcPath));
    m_unitEdit->setText(Utf8(unitPath));
    return true;
}

void CFilePathsDlg::OnCommand(std::uint32_t id, std::intptr_t param)
{
    if (id == kBrowseId) {
        Browse();
        return;
    }
    CBDialog::OnCommand(id, param);
}

std::filesystem::path CFilePathsDlg::Folder() const
{
    // m_folder is empty until OnInitDialog has run; the registry is then asked directly.
    return m_folder.empty() ? KnownPcFolder(m_registry) : m_folder;
}

std::optional<std::string> CFilePathsDlg::ChooseFile(bool save) const
{
    // The folder the window offered when it opened, not read again.
    const std::string initial = pcPath.empty() ? Folder().string() : PcPathInFolder(pcPath, Folder());
    // A chooser that was set takes the place of the file dialog and gets the filter in its '|'
    // form.
    if (m_chooser)
        return m_chooser(save, initial, m_filter, m_defaultExtension);
    QFileDialog dialog(const_cast<CFilePathsDlg*>(this), QString(), Utf8(initial), DialogFilter(m_filter));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // OK of this window asks before a file is replaced, once.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!m_defaultExtension.empty())
        dialog.setDefaultSuffix(Utf8(m_defaultExtension));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

void CFilePathsDlg::Browse()
{
    // Typed text is taken over first, so the choice starts from it; a cancelled choice leaves the
    // field as it was. Saving is the mode of a copy to the PC, hence the negated direction below.
    pcPath = m_pcEdit->text().toStdString();
    unitPath = m_unitEdit->text().toStdString();
    if (const std::optional<std::string> chosen = ChooseFile(!m_pcToUnit)) {
        pcPath = *chosen;
        m_pcEdit->setText(Utf8(pcPath));
    }
}

void CFilePathsDlg::OnOK()
{
    // Resolved once here, so that the check, the replace question and the remembered folder all
    // work on the same path.
    pcPath = PcPathInFolder(m_pcEdit->text().toStdString(), Folder());
    unitPath = m_unitEdit->text().toStdString();
    // Runs before the replace question, so the operator is not asked about replacing a file for a
    // copy that is refused anyway.
    if (m_check) {
        if (const std::optional<Refusal> refusal = m_check(pcPath, unitPath)) {
            // The window stays with both paths as typed, for the operator to mend one.
            if (m_messages)
                m_messages(refusal->text, 0x30);
            else
                RtfMessageBox(refusal->text, std::string_view("File Paths"), 0x30, this);
            QLineEdit* const field = refusal->unitPath ? m_unitEdit : m_pcEdit;
            field->setFocus();
            field->selectAll();
            return;
        }
    }
    // As a save window does: No (the default) goes back to the path.
    if (!m_pcToUnit && !MayReplacePcFile(pcPath, this)) {
        m_pcEdit->setFocus();
        return;
    }
    // A folder that cannot be kept is only reported; the window still closes with IDOK and the
    // copy goes on.
    if (!RememberPcFolder(m_registry, pcPath))
        RtfMessageBox("The folder \"" + platform::QuotableText(std::filesystem::path(pcPath).parent_path().string()) +
                          "\" is not remembered for the next copy: the file \"" +
                          platform::QuotableText(m_registry.FilePath().string()) +
                          "\" could not be written (another program may hold it open for writing).",
                      std::string_view("File Paths"), 0x30, this);
    CBDialog::OnOK();
}
