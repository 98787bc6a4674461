/*
 * Runs Qt's file dialog as a folder chooser and routes its events to virtual hooks. DoModal
 * creates the browser on the stack, publishes it in m_browser so that the hooks can act on it, and
 * withdraws it when the loop ends. After an accepted run, the chosen URL is turned into a clean
 * local path. FolderBrowser asks back through a callback before it accepts a path that is no
 * folder.
 */
#include "app/ui/folder_dialog.h"

#include "app/ui/auto_close.h"
#include "app/ui/dialog_ids.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QUrl>

#include <functional>

namespace {

QString ToQString(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The folder browser: asks its owner before it accepts a name that is no folder.
class FolderBrowser : public QFileDialog {
public:
    FolderBrowser(QWidget* parent, const QString& title, std::function<int(const std::string&)> validateFailed)
        : QFileDialog(parent, title), m_validateFailed(std::move(validateFailed))
    {
        setOption(QFileDialog::DontUseNativeDialog);
        setOption(QFileDialog::ShowDirsOnly);
        setFileMode(QFileDialog::Directory);
        setAcceptMode(QFileDialog::AcceptOpen);
    }

    void accept() override
    {
        const QStringList chosen = selectedFiles();
        const QString path = chosen.value(0);
        // The callback is asked only for a non-empty path that is no folder. Non-zero keeps the
        // dialog open; zero goes on to QFileDialog::accept, which still makes its own checks.
        if (!path.isEmpty() && !QFileInfo(path).isDir() && m_validateFailed(path.toStdString()) != 0)
            return;
        QFileDialog::accept();
    }

private:
    std::function<int(const std::string&)> m_validateFailed;
};

} // namespace

CFolderDialog::CFolderDialog(std::string& path, QWidget* parent)
    : CFolderDialog("Folder Selection", path, parent, BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_NEWDIALOGSTYLE)
{
    // Only the address is kept, so the caller's string must outlive each DoModal call; its present
    // content was already copied as the initial folder.
    m_boundPath = &path;
}

CFolderDialog::CFolderDialog(std::string title, std::string initialPath, QWidget* parent, unsigned flags)
    : m_title(std::move(title)), m_initialPath(std::move(initialPath)), m_flags(flags), m_parent(parent)
{
}

CFolderDialog::~CFolderDialog() = default;

int CFolderDialog::DoModal()
{
    FolderBrowser browser(m_parent, ToQString(m_title),
                          [this](const std::string& text) { return OnBrowseValidateFailed(text); });
    // Must be set before OnBrowseInitialized, since SetSelection and SetOKText do nothing without
    // a browser.
    m_browser = &browser;
    QObject::connect(&browser, &QFileDialog::currentChanged, &browser, [this](const QString& path) {
        OnBrowseSelChanged(QFileInfo(path).isDir() ? path.toStdString() : std::string());
    });
    OnBrowseInitialized();
    ScheduleAutoClose(browser);
    const int outcome = browser.exec();
    // Cleared before either return, because the browser is a local object and the pointer would
    // dangle.
    m_browser = nullptr;
    if (outcome != QDialog::Accepted)
        return IDCANCEL;

    const QList<QUrl> chosen = browser.selectedUrls();
    // A URL that isn't a local file leaves the selected path empty; the bound string is then
    // emptied too, and the result is -1.
    const bool isPath = !chosen.isEmpty() && chosen.front().isLocalFile();
    m_selectedPath = isPath ? QDir::cleanPath(chosen.front().toLocalFile()).toStdString() : std::string();
    if (m_boundPath)
        *m_boundPath = m_selectedPath;
    return isPath && !m_selectedPath.empty() ? IDOK : -1;
}

void CFolderDialog::OnBrowseInitialized()
{
    if (!m_initialPath.empty())
        SetSelection(m_initialPath);
}

void CFolderDialog::OnBrowseSelChanged(const std::string&)
{
    // Qt's browser has no status line: BIF_STATUSTEXT shows nothing further.
}

int CFolderDialog::OnBrowseValidateFailed(const std::string&)
{
    QApplication::beep();
    return 1;
}

void CFolderDialog::SetSelection(const std::string& path)
{
    if (!m_browser)
        return;
    // For "/data/music/live" the browser opens "/data/music" and selects "live" in it.
    const QFileInfo folder(ToQString(path));
    // Opened in the folder above, with the folder chosen, as the system's browser shows it.
    m_browser->setDirectory(folder.absoluteDir());
    m_browser->selectFile(folder.absoluteFilePath());
}

void CFolderDialog::SetOKText(const std::string& text)
{
    if (m_browser)
        m_browser->setLabelText(QFileDialog::Accept, ToQString(text));
}
