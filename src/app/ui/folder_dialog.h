#pragma once
// CFolderDialog: lets the user choose a folder, run like the other common
// dialogs with DoModal (IDOK, IDCANCEL, or -1 when the choice is no folder of
// the file system). It runs Qt's own folder browser (not the desktop's), so it
// looks the same everywhere and can be driven by the program's tests.
//
// Derived classes can hook the browser's events: initialised (the initial
// folder is selected there), selection changed, and a typed name that is no
// folder (the browser stays open when the hook returns non-zero).
#include <string>

class QFileDialog;
class QWidget;

// Browser flags of the callers' settings.
inline constexpr unsigned BIF_RETURNONLYFSDIRS = 0x0001;
inline constexpr unsigned BIF_STATUSTEXT = 0x0004;
inline constexpr unsigned BIF_EDITBOX = 0x0010;
inline constexpr unsigned BIF_VALIDATE = 0x0020;
inline constexpr unsigned BIF_NEWDIALOGSTYLE = 0x0040;

class CFolderDialog {
public:
    // Title "Folder Selection", flags BIF_RETURNONLYFSDIRS | BIF_EDITBOX |
    // BIF_NEWDIALOGSTYLE. A non-empty path is the initial folder; the string
    // receives the result of DoModal unless it is cancelled.
    explicit CFolderDialog(std::string& path, QWidget* parent = nullptr);
    CFolderDialog(std::string title, std::string initialPath, QWidget* parent = nullptr,
                  unsigned flags = BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_NEWDIALOGSTYLE);
    virtual ~CFolderDialog();
    CFolderDialog(const CFolderDialog&) = delete;
    CFolderDialog& operator=(const CFolderDialog&) = delete;

    // Runs the browser: IDCANCEL when nothing was chosen (a bound string stays as
    // it was); otherwise the chosen folder becomes the selected path (and the
    // bound string), and the result is IDOK, or -1 when the choice has no path.
    virtual int DoModal();

    const std::string& GetFolderPath() const { return m_selectedPath; }
    const std::string& GetTitle() const { return m_title; }
    unsigned GetFlags() const { return m_flags; }
    // The browser while DoModal runs, else nullptr.
    QFileDialog* GetBrowserWindow() const { return m_browser; }

    // Operations on the running browser; nothing without one.
    void SetSelection(const std::string& path);
    void SetOKText(const std::string& text);

protected:
    // Selects the initial folder when there is one.
    virtual void OnBrowseInitialized();
    // The selection moved to `path` (empty for an item without a path).
    virtual void OnBrowseSelChanged(const std::string& path);
    // A typed name is no folder: beeps and returns 1, which keeps the browser open.
    virtual int OnBrowseValidateFailed(const std::string& text);

private:
    std::string m_title;
    std::string m_initialPath;
    unsigned m_flags;
    QWidget* m_parent;
    std::string* m_boundPath = nullptr;
    std::string m_selectedPath;
    QFileDialog* m_browser = nullptr;
};
