#pragma once
// Property sheets and their pages: a dialog with a tab control that chooses
// one of several pages, and the buttons OK (IDOK), Cancel (IDCANCEL), "Apply"
// (ID_APPLY_NOW) and Help (IDHELP, hidden). The sheet's window is built by
// Create (or DoModal); pages can be added before and after that.
//
// Pages are children of the sheet shown one at a time in the page area; the sheet
// does not own them (a page leaves the sheet when it is removed or the sheet goes). The tab
// control keeps each page's tab text (its title) and image; a page may refuse to
// be left (OnKillActive), which keeps it active.
#include "app/ui/dialog_ids.h"
#include "platform/gui/dpi_scaler.h"

#include <QDialog>
#include <QIcon>
#include <QPointer>

#include <string>
#include <vector>

class QKeyEvent;
class QPushButton;
class QTabBar;

class CPropertyPage : public QWidget {
public:
    explicit CPropertyPage(std::string title = {}, QWidget* parent = nullptr);

    // The title the page's tab starts with.
    const std::string& GetTitle() const { return m_title; }
    void SetTitle(std::string title) { m_title = std::move(title); }
    // The page's tab image; none by default.
    const QIcon& GetIcon() const { return m_icon; }
    void SetIcon(const QIcon& icon) { m_icon = icon; }

    // The page becomes active; false keeps it from being shown.
    virtual bool OnSetActive() { return true; }
    // The page is about to be left; false keeps it active.
    virtual bool OnKillActive() { return true; }
    virtual void OnOK() {}
    virtual void OnCancel() {}
    // Applies the page's values; false keeps the sheet open.
    virtual bool OnApply();
    // Marks the page's values as changed: the sheet's "Apply" button is enabled.
    void SetModified(bool modified = true);

private:
    std::string m_title;
    QIcon m_icon;
};

class CPropertySheet : public QDialog {
public:
    explicit CPropertySheet(std::string caption = {}, QWidget* parent = nullptr, int selectPage = 0);
    ~CPropertySheet() override;

    virtual void AddPage(CPropertyPage* page);
    void RemovePage(CPropertyPage* page) { RemovePage(GetPageIndex(page)); }
    virtual void RemovePage(int index);

    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    // -1 for a page not in the sheet.
    int GetPageIndex(const CPropertyPage* page) const;
    CPropertyPage* GetActivePage() const { return GetPage(m_activeIndex); }
    int GetActiveIndex() const { return m_activeIndex; }
    // Activates the page when the active one agrees to be left. False for an index
    // out of range or a refusal.
    bool SetActivePage(int index);
    bool SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }

    // Builds the sheet's window (tab control, pages, buttons) and runs OnInitDialog.
    bool Create();
    // Creates the window when needed and runs the sheet modally: IDOK or IDCANCEL.
    int DoModal();
    // Whether the window has been built.
    bool HasWindow() const { return m_created; }

    // The tab control: its tab texts are the page titles the sheet shows.
    QTabBar* GetTabControl() const { return m_tabBar; }
    // The window of the tab control (tab row and page area together).
    QWidget* GetTabControlWindow() const { return m_tabControl; }
    // A button (IDOK, IDCANCEL, ID_APPLY_NOW, IDHELP) or other child by control id.
    QWidget* GetDlgItem(int id) const;

protected:
    virtual bool OnInitDialog();
    // What the sheet does with a command: OK applies every page and closes,
    // Cancel closes, Apply applies the pages.
    virtual void OnCommand(int id);
    // Key presses meant for the sheet or any of its children, before they are
    // delivered; true when handled. The sheet's own handling: Ctrl+Tab and
    // Ctrl+Shift+Tab move to the next and previous page.
    virtual bool PreTranslateKeyPress(QKeyEvent& key);
    // Called after a page was added, removed or made active.
    virtual void OnPageAdded(int index);
    virtual void OnPageRemoved(int index);
    virtual void OnActivePageChanged();
    // The rectangle the active page takes, in sheet coordinates.
    virtual QRect PageRect() const;
    // False where the sheet shows its pages another way (a tree): the window is
    // then not widened to hold every tab in one row.
    virtual bool ShowsTabStrip() const { return true; }
    // Places the active page in PageRect and shows it above its siblings.
    void PlaceActivePage();
    // The active page's leave check, then every page's OnApply; false when one refused.
    bool ApplyPages();

    void accept() override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class CPropertyPage;
    void OnPageModified(bool modified);
    void BuildWindow();
    QSize LargestPageSize() const;

    std::vector<QPointer<CPropertyPage>> m_pages;
    int m_activeIndex = 0;
    bool m_created = false;
    QWidget* m_tabControl = nullptr;
    QTabBar* m_tabBar = nullptr;
    QWidget* m_pageArea = nullptr;
};
