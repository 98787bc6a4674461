/*
 * Shows a property sheet's pages as a tree beside a framed page area. The tab control is hidden
 * but stays the source: RebuildTree reads each tab's text as a path and stores the tab's index in
 * the item it leads to. A choice in the tree goes through OnTreeCurrentChanged to SetActivePage,
 * and a page change made elsewhere comes back through OnActivePageChanged; m_inSelectionChange and
 * m_inTreeRebuild stop the two directions from setting each other off. ConfigureTree and
 * SetTreeWidth refuse once the window exists, since OnInitDialog does the layout.
 */
#include "app/ui/tree_prop_sheet.h"

#include "app/ui/page_tree_path.h"
#include "platform/format.h"
#include "platform/gui/dialog_controls.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace TreePropSheet {

namespace {

constexpr int kPageIndexRole = Qt::UserRole;
constexpr int kNoPage = -1;

int PageIndexOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kPageIndexRole).toInt() : kNoPage;
}

std::string ItemText(const QTreeWidgetItem* item)
{
    return item ? item->text(0).toStdString() : std::string();
}

// Tree rows as a tree view of the desktop spaces them: the text's height and a
// few pixels, not the text's height alone.
class PageTreeRows : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), option.fontMetrics.height() + CDpiScaler().ScaleY(5)));
        return size;
    }
};

// The buttons that sit below the page area and move with it.
constexpr int kSheetButtons[] = {IDOK, IDHELP, IDCANCEL, ID_APPLY_NOW, ID_WIZNEXT, ID_WIZBACK};

} // namespace

CTreePropSheet::CTreePropSheet(std::string caption, QWidget* parent, int selectPage)
    : CPropertySheet(std::move(caption), parent, selectPage)
{
}

CTreePropSheet::~CTreePropSheet()
{
    // The tree and the extra tabs must not report to a half-destroyed sheet.
    if (m_pageTree)
        QObject::disconnect(m_pageTree, nullptr, this, nullptr);
    if (m_extraTabCtrl)
        QObject::disconnect(m_extraTabCtrl, nullptr, this, nullptr);
}

bool CTreePropSheet::ConfigureTree(bool treeMode, bool frameCaption, bool itemImages, int tabRows)
{
    if (HasWindow())
        return false;
    m_treeMode = treeMode;
    if (treeMode) {
        m_frameCaption = frameCaption;
        m_itemImages = itemImages;
        m_tabRows = std::max(0, tabRows);
    }
    return true;
}

bool CTreePropSheet::SetTreeWidth(int width)
{
    if (HasWindow())
        return false;
    m_treeWidth = width;
    return true;
}

void CTreePropSheet::LockTreeUpdates(bool lock)
{
    // Locks nest: two locks need two unlocks, and a surplus unlock stays at 0. Unlocking does not
    // rebuild the tree, so a caller that changed pages under a lock has to call RefreshTree
    // afterwards.
    m_updateLocks = lock ? m_updateLocks + 1 : std::max(0, m_updateLocks - 1);
}

bool CTreePropSheet::SetPageTitle(CPropertyPage* page, const std::string& title)
{
    const int index = GetPageIndex(page);
    if (index < 0)
        return false;
    const QString text = QString::fromStdString(title);
    // The tab's text is compared and set first because RebuildTree takes its names from the tabs.
    // The result tells whether a refresh was run: an unchanged title returns false, and so does a
    // title that was changed under a lock.
    if (GetTabControl()->tabText(index) == text)
        return false;
    GetTabControl()->setTabText(index, text);
    page->SetTitle(title);
    if (m_updateLocks > 0)
        return false;
    RefreshTree();
    return true;
}

void CTreePropSheet::RefreshTree()
{
    // Rebuilding throws the old items away with their selection and expanded state, so both are
    // set again here.
    RebuildTree();
    SelectActivePageInTree();
    if (m_pageTree)
        m_pageTree->expandAll();
}

bool CTreePropSheet::SetTreeDefaultImages(const std::vector<QIcon>& images)
{
    // The first image is for nodes without a page, the second for pages whose tab has no icon, so
    // exactly two are needed.
    if (images.size() != 2)
        return false;
    m_defaultImages = images;
    return true;
}

void CTreePropSheet::SetPageCaptionVisible(bool visible)
{
    m_frameCaption = visible;
    if (m_pageFrame)
        m_pageFrame->SetCaptionVisible(visible);
}

std::string CTreePropSheet::FormatBlankPageText(const std::string& format, const std::string& nodeText)
{
    // The format comes from the caller: one that does not fit the text shows nothing.
    return platform::FormatChecked(format, nodeText).value_or(std::string());
}

QTreeWidget* CTreePropSheet::CreatePageTreeCtrl()
{
    // Made without a parent; OnInitDialog makes the sheet its parent, which then owns it. A
    // derived class that returns null makes OnInitDialog fail.
    return new QTreeWidget;
}

CPropPageFrame* CTreePropSheet::CreatePageFrame()
{
    return new CPropPageFrameDefault;
}

bool CTreePropSheet::IsPageSelectable(int)
{
    return true;
}

bool CTreePropSheet::OnTabSelChanging(int, int, bool)
{
    return true;
}

void CTreePropSheet::OnTabSelChanged(int) {}

// ---- window ----

bool CTreePropSheet::OnInitDialog()
{
    CPropertySheet::OnInitDialog();
    if (!m_treeMode)
        return true;

    CDpiScaler dpi;
    const int extra = dpi.ScaleY(30);
    const int treeWidth = dpi.ScaleX(m_treeWidth);

    QWidget* tabControl = GetTabControlWindow();
    tabControl->hide();
    tabControl->setEnabled(false);

    // The frame takes the tab control's place, a little taller.
    const QRect tabRect = tabControl->geometry();
    QRect frameRect = tabRect.adjusted(0, 0, 0, extra);
    m_pageFrame.reset(CreatePageFrame());
    if (!m_pageFrame || !m_pageFrame->CreateFrameWindow(0, frameRect, this, kPageFrameId)) {
        m_pageFrame.reset();
        return false;
    }
    QWidget* frameWindow = m_pageFrame->GetFrameWindow();
    platform::gui::SetControlId(*frameWindow, kPageFrameId);
    m_pageFrame->SetCaptionVisible(m_frameCaption);

    // Room for the tree on the left and below the frame for the buttons.
    resize(width() + treeWidth, height() + extra);
    for (QObject* child : children()) {
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow())
            widget->move(widget->pos() + QPoint(treeWidth, 0));
    }
    for (int id : kSheetButtons) {
        if (QWidget* button = GetDlgItem(id))
            button->move(button->pos() + QPoint(0, extra));
    }

    // frameRect still holds the position from before the children were moved right, so its left
    // edge is where the tree belongs. With a left edge of 8, a tree width of 150 and a gap of 5,
    // the tree covers 8 to 152 and the frame begins at 158.
    QRect treeRect(frameRect.left(), frameRect.top(), treeWidth - dpi.ScaleX(5), frameRect.height());

    // The caption bar is as high as a tab of the sheet's font.
    int captionHeight = 0;
    {
        QTabBar probe;
        probe.setFont(font());
        probe.addTab(QString());
        captionHeight = probe.tabRect(0).height();
    }
    m_pageFrame->SetCaptionHeight(captionHeight);

    if (!m_frameCaption) {
        // The frame loses the caption's height at its top, then all children move up by as much,
        // so its top edge stays put and its bottom rises. A frame at 10 with height 300 and a
        // caption of 20 goes to 30 with height 280, then back to 10. The tree does not exist yet,
        // so treeRect is shortened by hand.
        frameWindow->setGeometry(frameWindow->geometry().adjusted(0, captionHeight, 0, 0));
        for (QObject* child : children()) {
            if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow())
                widget->move(widget->pos() - QPoint(0, captionHeight));
        }
        treeRect.setBottom(treeRect.bottom() - captionHeight);
        resize(width(), height() - captionHeight);
    }

    if (m_tabRows > 0) {
        // The extra tabs take the top of the tree's space: two rows of 20 and 2 pixels more, at a
        // scale of 1, make 42, and the tree begins that much lower.
        const int tabsHeight = m_tabRows * captionHeight + dpi.ScaleY(2);
        CreateExtraTabControl(QRect(treeRect.left(), treeRect.top(), treeRect.width(), tabsHeight));
        treeRect.setTop(treeRect.top() + tabsHeight);
    }

    m_pageTree = CreatePageTreeCtrl();
    if (!m_pageTree)
        return false;
    m_pageTree->setParent(this);
    m_pageTree->setItemDelegate(new PageTreeRows(m_pageTree));
    platform::gui::SetControlId(*m_pageTree, kPageTreeId);
    m_pageTree->setHeaderHidden(true);
    m_pageTree->setColumnCount(1);
    m_pageTree->setRootIsDecorated(true);
    m_pageTree->setSelectionMode(QAbstractItemView::SingleSelection);
    // A caption wider than the tree stays whole and is reached by scrolling.
    m_pageTree->setTextElideMode(Qt::ElideNone);
    m_pageTree->header()->setStretchLastSection(false);
    m_pageTree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_pageTree->setFocusPolicy(Qt::StrongFocus);
    m_pageTree->setGeometry(treeRect);
    m_pageTree->show();
    QObject::connect(m_pageTree, &QTreeWidget::currentItemChanged, this,
                     [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
                         OnTreeCurrentChanged(current, previous);
                     });

    RebuildTree();
    SelectActivePageInTree();
    m_pageTree->expandAll();
    PlaceActivePage();
    UpdateFrame();
    return true;
}

void CTreePropSheet::CreateExtraTabControl(const QRect& rect)
{
    m_extraTabCtrl = new QTabBar(this);
    platform::gui::SetControlId(*m_extraTabCtrl, kExtraTabCtrlId);
    m_extraTabCtrl->setGeometry(rect);
    m_extraTabCtrl->show();
    QObject::connect(m_extraTabCtrl, &QTabBar::currentChanged, this, [this](int index) {
        // m_extraTabIndex holds the last accepted tab. The bar has already switched when this
        // signal comes, so a refusal has to switch it back; this test ignores a signal for the tab
        // already accepted.
        if (index == m_extraTabIndex)
            return;
        if (!OnTabSelChanging(m_extraTabIndex, index, true)) {
            const QSignalBlocker block(m_extraTabCtrl);
            m_extraTabCtrl->setCurrentIndex(m_extraTabIndex);
            return;
        }
        m_extraTabIndex = index;
        OnTabSelChanged(index);
    });
}

QRect CTreePropSheet::PageRect() const
{
    // Until the frame window exists the base class's rectangle applies. After that the frame's
    // message area is shifted into the sheet's coordinates and inset: an area at 0,20 of 300 by
    // 200 in a frame at 158,10 gives 162,34 with 292 by 192.
    if (!m_treeMode || !m_pageFrame || !m_pageFrame->GetFrameWindow())
        return CPropertySheet::PageRect();
    QWidget* frame = m_pageFrame->GetFrameWindow();
    const QRect message = m_pageFrame->GetMessageRect().translated(frame->pos());
    const int inset = 4;
    return message.adjusted(inset, inset, -inset, -inset);
}

// ---- tree ----

QTreeWidgetItem* CTreePropSheet::CreatePageTreeItem(const std::string& path)
{
    // Walks the path one step at a time, taking an existing child of the same name before making a
    // new one. Paths with the steps A, B and A, C thus share one node A with two children, and two
    // equal paths end at the same item.
    QTreeWidgetItem* parent = nullptr;
    std::string_view rest = path;
    for (;;) {
        const PagePathStep step = SplitPagePath(rest);
        const QString name = QString::fromStdString(step.name);
        QTreeWidgetItem* item = nullptr;
        const int count = parent ? parent->childCount() : m_pageTree->topLevelItemCount();
        for (int i = 0; i < count && !item; ++i) {
            QTreeWidgetItem* candidate = parent ? parent->child(i) : m_pageTree->topLevelItem(i);
            if (candidate->text(0) == name)
                item = candidate;
        }
        if (!item) {
            item = new QTreeWidgetItem(QStringList{name});
            // Set explicitly, because an item without this value would read as 0, which is the
            // index of the first page.
            item->setData(0, kPageIndexRole, kNoPage);
            if (parent)
                parent->addChild(item);
            else
                m_pageTree->addTopLevelItem(item);
            // Inner nodes get the first default image. If such a node turns out to be a page too,
            // RebuildTree replaces the image.
            if (!step.rest.empty() && m_itemImages && m_defaultImages.size() == 2)
                item->setIcon(0, m_defaultImages[0]);
        }
        if (step.rest.empty())
            return item;
        parent = item;
        rest = step.rest;
    }
}

void CTreePropSheet::RebuildTree()
{
    if (m_updateLocks > 0 || !m_pageTree)
        return;
    // Clearing the tree can change its current item; the flag keeps OnTreeCurrentChanged from
    // taking that for a choice and switching or hiding pages.
    m_inTreeRebuild = true;
    m_pageTree->clear();
    QTabBar* tabs = GetTabControl();
    for (int i = 0; i < tabs->count(); ++i) {
        QTreeWidgetItem* item = CreatePageTreeItem(tabs->tabText(i).toStdString());
        item->setData(0, kPageIndexRole, i);
        // A page that cannot be selected stays in its place, greyed.
        item->setDisabled(!IsPageSelectable(i));
        if (m_itemImages) {
            const QIcon icon = tabs->tabIcon(i);
            if (!icon.isNull())
                item->setIcon(0, icon);
            else if (m_defaultImages.size() == 2)
                item->setIcon(0, m_defaultImages[1]);
        }
    }
    m_inTreeRebuild = false;
}

QTreeWidgetItem* CTreePropSheet::FindPageItem(int pageIndex) const
{
    if (!m_pageTree)
        return nullptr;
    for (QTreeWidgetItemIterator it(m_pageTree); *it; ++it) {
        if (PageIndexOf(*it) == pageIndex)
            return *it;
    }
    return nullptr;
}

void CTreePropSheet::SelectActivePageInTree()
{
    if (!m_pageTree)
        return;
    // A change of current item updates the frame through OnTreeCurrentChanged. If the item is
    // already current or does not exist, no signal comes, so the frame is updated directly.
    if (QTreeWidgetItem* item = FindPageItem(GetActiveIndex()); item && m_pageTree->currentItem() != item)
        m_pageTree->setCurrentItem(item);
    else
        UpdateFrame();
}

bool CTreePropSheet::OnTreeSelChanging(QTreeWidgetItem* next)
{
    const int pageIndex = PageIndexOf(next);
    if (next->isDisabled())
        return false;
    if (GetPage(pageIndex))
        return SetActivePage(pageIndex);
    // A node without page: the active page goes away when it agrees to.
    CPropertyPage* active = GetActivePage();
    if (active && !active->isHidden()) {
        if (!active->OnKillActive())
            return false;
        // The page is hidden but not replaced as the active page, which is why UpdateFrame tests
        // isHidden as well as the pointer.
        active->hide();
    }
    return true;
}

void CTreePropSheet::OnTreeCurrentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    if (m_inTreeRebuild || m_inSelectionChange || !current)
        return;
    // Raised while the page is switched, so OnActivePageChanged does not select in the tree from
    // inside the tree's own signal.
    m_inSelectionChange = true;
    const bool allowed = OnTreeSelChanging(current);
    m_inSelectionChange = false;
    if (!allowed) {
        // The view finishes its own selection first; the old item comes back after.
        QPointer<QTreeWidget> tree = m_pageTree;
        // The index and text are kept instead of the item, as a rebuild before the timer fires
        // would delete it. A page is found again by its index; a node without a page, by its text.
        const int keep = PageIndexOf(previous);
        const std::string keepText = ItemText(previous);
        QTimer::singleShot(0, this, [this, tree, keep, keepText] {
            if (!tree)
                return;
            QTreeWidgetItem* item = keep != kNoPage ? FindPageItem(keep) : nullptr;
            if (!item) {
                const auto found =
                    tree->findItems(QString::fromStdString(keepText), Qt::MatchExactly | Qt::MatchRecursive);
                item = found.isEmpty() ? nullptr : found.front();
            }
            // Without the flag, going back would count as a new choice and ask the pages again.
            m_inSelectionChange = true;
            tree->setCurrentItem(item);
            m_inSelectionChange = false;
        });
        return;
    }
    UpdateFrame();
    m_pageTree->setFocus();
    OnTreeSelectionChanged();
}

void CTreePropSheet::UpdateFrame()
{
    if (!m_pageFrame || !m_pageTree)
        return;
    QTreeWidgetItem* item = m_pageTree->currentItem();
    const std::string nodeText = ItemText(item);
    CPropertyPage* active = GetActivePage();
    const bool pageVisible = active && !active->isHidden();
    if (!pageVisible)
        m_pageFrame->SetMessageText(FormatBlankPageText(m_blankNodeFormat, nodeText));
    if (!m_pageFrame->GetShowCaption())
        return;
    QIcon icon;
    if (m_itemImages && item)
        icon = item->icon(0);
    else if (pageVisible)
        icon = GetTabControl()->tabIcon(GetActiveIndex());
    CDpiScaler dpi;
    const int side = dpi.ScaleX(16);
    m_pageFrame->SetCaptionText(nodeText, icon.isNull() ? QPixmap() : icon.pixmap(side, side));
}

// ---- sheet messages ----

void CTreePropSheet::OnPageAdded(int)
{
    if (!m_treeMode || m_updateLocks > 0)
        return;
    RebuildTree();
    SelectActivePageInTree();
}

void CTreePropSheet::OnPageRemoved(int)
{
    OnPageAdded(0);
}

void CTreePropSheet::OnActivePageChanged()
{
    if (!m_treeMode || m_updateLocks > 0 || m_inSelectionChange)
        return;
    SelectActivePageInTree();
    UpdateFrame();
}

// ---- Ctrl+Tab through the tree ----

QTreeWidgetItem* CTreePropSheet::LastDescendant(QTreeWidgetItem* item) const
{
    // Follows the last child down to the item shown lowest in a fully expanded branch; a leaf
    // gives itself.
    while (item && item->childCount() > 0)
        item = item->child(item->childCount() - 1);
    return item;
}

QTreeWidgetItem* CTreePropSheet::LastItem() const
{
    const int count = m_pageTree->topLevelItemCount();
    return count > 0 ? LastDescendant(m_pageTree->topLevelItem(count - 1)) : nullptr;
}

QTreeWidgetItem* CTreePropSheet::NextItem(QTreeWidgetItem* item) const
{
    if (!item)
        return m_pageTree->topLevelItem(0);
    if (item->childCount() > 0)
        return item->child(0);
    // After a leaf comes the next sibling, or that of the nearest ancestor that has one, and at
    // the end the first item again. With A holding B and C, followed by D, the order is A, B, C,
    // D, A.
    for (QTreeWidgetItem* level = item; level; level = level->parent()) {
        QTreeWidgetItem* parent = level->parent();
        const int index = parent ? parent->indexOfChild(level) : m_pageTree->indexOfTopLevelItem(level);
        const int count = parent ? parent->childCount() : m_pageTree->topLevelItemCount();
        if (index + 1 < count)
            return parent ? parent->child(index + 1) : m_pageTree->topLevelItem(index + 1);
    }
    return m_pageTree->topLevelItem(0);
}

QTreeWidgetItem* CTreePropSheet::PreviousItem(QTreeWidgetItem* item) const
{
    if (!item)
        return LastItem();
    // The reverse of NextItem: in the same tree D goes back to C, the last item under A, B goes to
    // A, and A wraps round to D.
    QTreeWidgetItem* parent = item->parent();
    const int index = parent ? parent->indexOfChild(item) : m_pageTree->indexOfTopLevelItem(item);
    if (index > 0)
        return LastDescendant(parent ? parent->child(index - 1) : m_pageTree->topLevelItem(index - 1));
    if (parent)
        return parent;
    return LastItem();
}

bool CTreePropSheet::PreTranslateKeyPress(QKeyEvent& key)
{
    const bool control = key.modifiers() & Qt::ControlModifier;
    const bool tab = key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab;
    if (!control || !tab || !m_pageTree)
        return CPropertySheet::PreTranslateKeyPress(key);
    const bool backwards = key.key() == Qt::Key_Backtab || (key.modifiers() & Qt::ShiftModifier);
    QTreeWidgetItem* current = m_pageTree->currentItem();
    QTreeWidgetItem* target = current;
    // Greyed items are passed over; a tree of greyed items only keeps its selection.
    for (QTreeWidgetItemIterator it(m_pageTree); *it; ++it) {
        target = backwards ? PreviousItem(target) : NextItem(target);
        if (target == nullptr || !target->isDisabled())
            break;
    }
    if (target && !target->isDisabled() && target != current)
        m_pageTree->setCurrentItem(target);
    return true;
}

} // namespace TreePropSheet
