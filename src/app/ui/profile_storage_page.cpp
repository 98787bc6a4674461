#include "app/ui/profile_storage_page.h"

#include "platform/gui/dialog_builder.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

constexpr int kModeButtons[] = {CppProfileStorage::kCurrentUser, CppProfileStorage::kEveryUser,
                                CppProfileStorage::kCustomPath};

} // namespace

CppProfileStorage::CppProfileStorage(const bool* locked)
    : CTemplatePropertyPage(kTemplateId), m_locked(locked), m_chooseFile(ChooseSettingsDataFile)
{
}

void CppProfileStorage::OnInitDialog()
{
    LoadValues();
    EnablePathControls();
    if (m_locked != nullptr && *m_locked)
        setEnabled(false);
}

void CppProfileStorage::LoadValues()
{
    for (int i = 0; i < 3; ++i)
        SetChecked(kModeButtons[i], mode == i);
    SetChecked(kCrypted, crypted);
    SetText(kIniFile, iniFile);
}

void CppProfileStorage::SaveValues()
{
    mode = -1;
    for (int i = 0; i < 3; ++i) {
        if (IsChecked(kModeButtons[i]))
            mode = i;
    }
    crypted = IsChecked(kCrypted);
    iniFile = Text(kIniFile);
}

void CppProfileStorage::EnablePathControls()
{
    EnableItem(kIniFile, mode == 2);
    EnableItem(kBrowse, mode == 2);
}

bool CppProfileStorage::OnKillActive()
{
    if (IsInitialised())
        SaveValues();
    return true;
}

void CppProfileStorage::OnOK()
{
    OnKillActive();
}

void CppProfileStorage::OnCommand(int id, int notification)
{
    if (notification != platform::gui::BN_CLICKED)
        return;
    if (id == kCurrentUser || id == kEveryUser || id == kCustomPath) {
        SaveValues();
        EnablePathControls();
        LoadValues();
    } else if (id == kBrowse) {
        Browse();
    }
}

void CppProfileStorage::Browse()
{
    SaveValues();
    if (!m_chooseFile)
        return;
    if (const std::optional<std::string> chosen = m_chooseFile(*this, iniFile)) {
        iniFile = *chosen;
        LoadValues();
    }
}

std::optional<std::string> ChooseSettingsDataFile(QWidget& parent, const std::string& start)
{
    QFileDialog dialog(&parent, QString(), QString(), QStringLiteral("Local Settings Files (*.data)"));
    dialog.setObjectName(QStringLiteral("SettingsDataFileDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A new file may be named: the settings are saved there.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("data"));
    if (!start.empty()) {
        const QFileInfo current(QString::fromStdString(start));
        dialog.setDirectory(current.absolutePath());
        dialog.selectFile(current.fileName());
    } else {
        dialog.selectFile(QStringLiteral("ROVAN QX4 Riredovo"));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}
