#pragma once
// A property sheet whose pages are chosen in a tree instead of tabs. Page titles
// written as paths ("System Settings::Directory Numbers") build the tree; nodes
// that are only path levels have no page and show a message in the page frame.
// Outside tree mode it is an ordinary tabbed sheet.
#include "app/ui/prop_page_frame.h"
#include "app/ui/property_sheet.h"

#include <QIcon>

#include <memory>
#include <string>
#include <vector>

class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace TreePropSheet {

inline constexpr int kPageFrameId = 0xFFFF;
inline constexpr int kExtraTabCtrlId = 32493;
inline constexpr int kPageTreeId = 32494;

class CTreePropSheet : public CPropertySheet {
public:
    explicit CTreePropSheet(std::string caption = {}, QWidget* parent = nullptr, int selectPage = 0);
    ~CTreePropSheet() override;

    // Refused (false) once the window exists; the last three are kept only in tree mode.
    bool ConfigureTree(bool treeMode, bool frameCaption = false, bool itemImages = false, int tabRows = 0);
    // Width of the tree pane in pixels at 96 DPI; refused once the window exists.
    bool SetTreeWidth(int width);
    // Holds (true) and releases (false) tree rebuilds; the holds are counted.
    void LockTreeUpdates(bool lock);
    // Changes a page's tab text. True only when the text changed and the tree was
    // rebuilt (no hold in force).
    bool SetPageTitle(CPropertyPage* page, const std::string& title);
    // Rebuilds the tree, selects the active page in it and expands every node.
    void RefreshTree();
    // The images for a node without page and a page without image: exactly two.
    bool SetTreeDefaultImages(const std::vector<QIcon>& images);
    // The message shown for a node without page; one "%s" takes the node's text.
    void SetEmptyPageText(const std::string& format) { m_blankNodeFormat = format; }
    void SetPageCaptionVisible(bool visible);

    bool IsTreeMode() const { return m_treeMode; }
    int GetTreeWidth() const { return m_treeWidth; }
    int GetUpdateLocks() const { return m_updateLocks; }
    QTreeWidget* GetPageTreeControl() const { return m_pageTree; }
    CPropPageFrame* GetFrame() const { return m_pageFrame.get(); }
    QTabBar* GetExtraTabControl() const { return m_extraTabCtrl; }

protected:
    bool OnInitDialog() override;
    bool ShowsTabStrip() const override { return !m_treeMode; }
    // The frame's message for a node without page. A format that does not take
    // exactly one text gives an empty message.
    virtual std::string FormatBlankPageText(const std::string& format, const std::string& nodeText);
    virtual QTreeWidget* CreatePageTreeCtrl();
    virtual CPropPageFrame* CreatePageFrame();
    // Whether the page's tree item can be selected; one that cannot is greyed.
    virtual bool IsPageSelectable(int pageIndex);
    virtual bool OnTabSelChanging(int current, int next, bool byUser);
    virtual void OnTabSelChanged(int index);

    bool PreTranslateKeyPress(QKeyEvent& key) override;
    void OnPageAdded(int index) override;
    void OnPageRemoved(int index) override;
    void OnActivePageChanged() override;
    QRect PageRect() const override;

    void RebuildTree();
    void SelectActivePageInTree();
    void UpdateFrame();
    // Called after each accepted change of the tree's selection.
    virtual void OnTreeSelectionChanged() {}

private:
    QTreeWidgetItem* CreatePageTreeItem(const std::string& path);
    QTreeWidgetItem* FindPageItem(int pageIndex) const;
    QTreeWidgetItem* NextItem(QTreeWidgetItem* item) const;
    QTreeWidgetItem* PreviousItem(QTreeWidgetItem* item) const;
    QTreeWidgetItem* LastDescendant(QTreeWidgetItem* item) const;
    QTreeWidgetItem* LastItem() const;
    void OnTreeCurrentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    bool OnTreeSelChanging(QTreeWidgetItem* next);
    void CreateExtraTabControl(const QRect& rect);

    bool m_treeMode = true;
    QTreeWidget* m_pageTree = nullptr;
    std::unique_ptr<CPropPageFrame> m_pageFrame;
    bool m_inTreeRebuild = false;
    bool m_inSelectionChange = false;
    bool m_frameCaption = false;
    bool m_itemImages = false;
    std::vector<QIcon> m_defaultImages;
    std::string m_blankNodeFormat;
    int m_treeWidth = 150;
    int m_updateLocks = 0;
    int m_tabRows = 0;
    QTabBar* m_extraTabCtrl = nullptr;
    int m_extraTabIndex = -1;
};

} // namespace TreePropSheet
