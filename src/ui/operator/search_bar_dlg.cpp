// The search strip of the telephone-book pane.
#include "ui/operator/search_bar_dlg.h"

#include "callerdb/database.h"
#include "platform/gui/dialog_builder.h"
#include "ui/operator/caller_window_look.h"

#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <vector>

namespace {

// Searches the telephone book for the typed text, lists the callers found and tells the parent
// window about results and picks. A change of the edit starts a timer; its tick takes the text
// over and calls Refresh, which runs Search and then marks the caller in m_selectedCallerId again.
// Picks by mouse or through SelectNext and SelectPrevious store the caller there before they post
// kPicked. m_filling and m_settingText mute the notices that the code's own changes cause, and
// m_keepSelection silences the result message of one search.
constexpr int kBackgroundBitmap = 10221;
constexpr int kStretched = 2;
constexpr std::string_view kSearchPrefix = "TEL|";

} // namespace

CSearchBarDlg::CSearchBarDlg(QWidget* parent, const GuiServices& gui) : CBDialog(kTemplateId, parent), m_gui(gui)
{
    m_closeLocked = true;
    BindControl(kSearchEditId, &m_edit);
    BindControl(kListId, &m_list);
    BindControl(kPositionBarId, &m_bar);
    BindControl(kUpId, &m_up);
    BindControl(kDownId, &m_down);
}

CSearchBarDlg::~CSearchBarDlg() = default;

bool CSearchBarDlg::OnInitDialog()
{
    CBDialog::OnInitDialog();
    CDpiScaler dpi = ScreenDpi();
    SetBackgroundMode(kStretched);
    SetBackgroundBitmap(kBackgroundBitmap, false);
    for (CVexButton* arrow : {&m_up, &m_down})
        callerlook::StyleArrowButton(*arrow, m_gui, dpi);
    m_up.SetWindowText("\xC3\xA9");   // Wingdings arrow up
    m_down.SetWindowText("\xC3\xAA"); // Wingdings arrow down
    callerlook::StyleEdit(m_edit, m_gui, "Search", -18, 700, 0, dpi);
    m_edit.SetInvalidChars("\"");
    m_list.setFont(callerlook::Font("Tahoma", -14, 400, dpi));
    m_list.SetMinItemHeight(dpi.ScaleY(30));
    m_list.SetTabWidth(4);
    // The scroll bar is only hidden: it still holds the scroll position, which ScrollTo sets.
    m_list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_bar.installEventFilter(this);
    m_list.verticalScrollBar()->installEventFilter(this);
    // Scrolling by other means, such as the mouse wheel, also has to move the position bar and the
    // arrows' state.
    connect(m_list.verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { UpdateArrows(false); });
    m_timer = controls::MakeControlTimer(m_timerFactory, [this] { OnSearchTimer(); });
    m_searchText.clear();
    UpdateArrows(true);
    return true;
}

void CSearchBarDlg::SetSearchText(const std::string& text, bool searchNow)
{
    if (text == m_shownText)
        return;
    m_shownText = text;
    if (!HasHandle()) {
        m_searchText = text;
        return;
    }
    // Without this flag the change notice of setText would be taken for typing: OnCommand would
    // clear m_keepSelection and start the timer.
    m_settingText = true;
    m_edit.setText(QString::fromStdString(text));
    m_settingText = false;
    // An immediate search reports no result to the parent, as m_keepSelection is set. The delayed
    // one goes through OnSearchTimer.
    if (searchNow) {
        m_searchText = text;
        m_keepSelection = true;
        Refresh();
    } else {
        m_timer->Start(kSearchDelayMs);
    }
}

void CSearchBarDlg::SetSearchMode(bool ordinary, bool hd)
{
    const bool changed = ordinary != m_ordinary || hd != m_hd;
    m_ordinary = ordinary;
    m_hd = hd;
    // Before the window exists the modes are only stored; Search passes them to the database with
    // each search that has a text.
    if (changed && HasHandle())
        Refresh();
}

void CSearchBarDlg::SearchAgain(bool keepSelection)
{
    m_keepSelection = keepSelection;
    Refresh();
}

void CSearchBarDlg::Search()
{
    if (!HasHandle() || m_database == nullptr)
        return;
    // Clearing and filling the list changes its selection, which must not count as a pick.
    m_filling = true;
    bool failed = false;
    // An empty text empties the list without asking the database.
    if (!m_searchText.empty()) {
        m_database->SetSearchFilter(m_ordinary, m_hd);
        std::vector<TelBookListRow> rows;
        std::string why;
        const bool searched = m_database->FillTelBookCombo(std::string(kSearchPrefix) + m_searchText, rows, why);
        m_list.clear();
        for (const TelBookListRow& row : rows)
            m_list.AddItem(row.text, row.callerId);
        if (!searched) {
            ShowSearchFailure(why);
            failed = true;
        }
    } else {
        m_list.clear();
    }
    m_filling = false;
    // The range ends at 1 or more, so an empty list does not give the bar a range of zero length.
    m_bar.SetRange(0, std::max(m_list.count(), 1));
    UpdateArrows(false);
    // One hit is posted as kFoundOne with its caller id, five hits as kFoundCount with 5. A
    // failure is posted as 0, because the list then holds lines of the message, which must not be
    // counted as callers.
    if (!m_keepSelection) {
        if (failed)
            PostToParent(kFoundCount, 0); // no caller is the answer
        else if (m_list.count() == 1)
            PostToParent(kFoundOne, m_list.GetItemData(0));
        else
            PostToParent(kFoundCount, m_list.count());
    }
    m_keepSelection = false;
}

void CSearchBarDlg::ShowSearchFailure(const std::string& why)
{
    // The reason in lines of a few words, as the list is narrow; the whole of
    // it also as each line's tip.
    constexpr std::size_t kLineChars = 30;
    std::vector<std::string> lines{"Search failed:"};
    std::string line;
    std::size_t at = 0;
    while (at < why.size()) {
        // After the last word find returns npos, which min turns into the end of the text.
        const std::size_t end = std::min(why.find(' ', at), why.size());
        const std::string word = why.substr(at, end - at);
        // "cannot open the database" has 24 characters; "file" makes it 29 and still fits, while
        // "now" would make 33 and opens a new line. A single word longer than 30 gets a line of
        // its own, uncut.
        if (!line.empty() && line.size() + 1 + word.size() > kLineChars) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        at = end + 1;
    }
    if (!line.empty())
        lines.push_back(line);
    m_list.clear();
    for (const std::string& text : lines) {
        if (QListWidgetItem* const item = m_list.item(m_list.AddItem(text, 0))) {
            // Without flags the line can be neither selected nor picked, so its data of 0 is not
            // taken for a caller.
            item->setFlags(Qt::NoItemFlags);
            item->setToolTip(QString::fromStdString(why));
        }
    }
}

void CSearchBarDlg::Refresh()
{
    Search();
    // Search rebuilt the list, so the caller has to be marked again. If the new result does not
    // hold it, its id is forgotten below.
    SelectCaller(m_selectedCallerId);
    if (m_list.currentRow() < 0 || m_list.selectedItems().isEmpty())
        m_selectedCallerId = -1;
}

void CSearchBarDlg::OnSearchTimer()
{
    // A hidden bar keeps the search due: the next tick once it is seen runs it.
    if (!isVisible())
        return;
    m_timer->Stop();
    // The text is read only at this tick, so one search covers all that was typed before it.
    m_searchText = m_edit.text().toStdString();
    Refresh();
}

void CSearchBarDlg::SelectCaller(std::int32_t callerId)
{
    m_filling = true;
    // The current row is reset along with the selection, as Qt keeps the two apart and one can
    // outlast the other.
    if (callerId <= 0 || !m_list.SelectByData(callerId)) {
        m_list.clearSelection();
        m_list.setCurrentRow(-1);
    }
    m_filling = false;
    UpdateArrows(false);
}

bool CSearchBarDlg::HasPrevious() const
{
    return m_list.currentRow() > 0 && !m_list.selectedItems().isEmpty();
}

bool CSearchBarDlg::HasNext() const
{
    // Without a selection there is no next row. With 5 entries row 3 has one, while row 4 has
    // none.
    const int row = m_list.selectedItems().isEmpty() ? -1 : m_list.currentRow();
    return row >= 0 && row + 1 < m_list.count();
}

void CSearchBarDlg::SelectNext()
{
    if (HasNext())
        Pick(m_list.currentRow() + 1);
}

void CSearchBarDlg::SelectPrevious()
{
    if (HasPrevious())
        Pick(m_list.currentRow() - 1);
}

void CSearchBarDlg::Pick(int row)
{
    // Mutes the list's own selection notice, so that kPicked is posted once. The row must exist;
    // both callers check that first.
    m_filling = true;
    m_list.setCurrentRow(row);
    m_filling = false;
    m_selectedCallerId = static_cast<std::int32_t>(m_list.GetItemData(row));
    PostToParent(kPicked, 0);
    UpdateArrows(false);
}

void CSearchBarDlg::PostToParent(std::uint32_t id, std::intptr_t param)
{
    // The command is dropped when the parent is not a platform::Window.
    if (auto* parent = dynamic_cast<platform::Window*>(parentWidget()))
        parent->Handle().PostCommand(id, param);
}

void CSearchBarDlg::ScrollTo(int top)
{
    // A step above row 0 or past the last row is held at the end. An empty list gives 0, for which
    // item() below returns null.
    top = std::clamp(top, 0, std::max(m_list.count() - 1, 0));
    m_list.verticalScrollBar()->setValue(top);
    if (QListWidgetItem* item = m_list.item(top))
        m_list.scrollToItem(item, QAbstractItemView::PositionAtTop);
    UpdateArrows(false);
}

void CSearchBarDlg::UpdateArrows(bool force)
{
    if (!HasHandle())
        return;
    // The row just inside the upper left corner is the first in view.
    const QModelIndex topIndex = m_list.indexAt(QPoint(2, 2));
    const int top = topIndex.isValid() ? topIndex.row() : 0;
    const int entries = m_list.count();
    m_visibleRows = std::max(m_list.GetVisibleItemCount(), 1);
    m_bar.SetSpan(top, std::min(top + m_visibleRows, entries));
    m_up.setEnabled(top > 0);
    m_down.setEnabled(top + m_visibleRows < entries);
    const bool fits = top == 0 && m_visibleRows >= entries;
    // The layout is touched only when the arrows appear or disappear; a resize forces it, since
    // the controls may have moved.
    if (!force && m_arrowsShown == (fits ? 0 : 1))
        return;
    // Stored before the geometry changes: resizing the list can move its scroll bar and call this
    // method again, which then ends at the check above while the answer is the same.
    m_arrowsShown = fits ? 0 : 1;
    QRect list = m_list.geometry();
    // With the up arrow at 180 to 199, the list ends at 199 when all entries fit, and otherwise at
    // 178.
    list.setRight(fits ? m_up.geometry().right() : m_up.geometry().left() - 2);
    m_list.setGeometry(list);
    m_bar.setVisible(!fits);
    m_up.setVisible(!fits);
    m_down.setVisible(!fits);
}

void CSearchBarDlg::resizeEvent(QResizeEvent* event)
{
    CBDialog::resizeEvent(event);
    UpdateArrows(true);
}

bool CSearchBarDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_bar && event->type() == QEvent::MouseButtonPress) {
        // The bar shows the rows in view; a click moves the view to the clicked row.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const int height = std::max(m_bar.height(), 1);
        // In a bar 200 high with 50 entries, a click at 100 means row 25. With 8 rows in view
        // ScrollTo gets 21, which puts the clicked row near the middle.
        const int clicked = static_cast<int>(mouse->position().y()) * m_list.count() / height;
        ScrollTo(clicked - m_visibleRows / 2);
        return true;
    }
    return CBDialog::eventFilter(watched, event);
}

void CSearchBarDlg::OnCommand(std::uint32_t id, std::intptr_t param)
{
    switch (static_cast<int>(id)) {
    case kSearchEditId:
        if (param == platform::gui::EN_CHANGE && !m_settingText) {
            // After typing, the parent is to hear the result of the search.
            m_keepSelection = false;
            m_timer->Start(kSearchDelayMs);
        }
        return;
    case kListId:
        if (param == platform::gui::LBN_SELCHANGE && !m_filling) {
            const int row = m_list.currentRow();
            if (row >= 0 && !m_list.selectedItems().isEmpty()) {
                m_selectedCallerId = static_cast<std::int32_t>(m_list.GetItemData(row));
                PostToParent(kPicked, 0);
            }
            UpdateArrows(false);
        }
        return;
    case kUpId: {
        const QModelIndex top = m_list.indexAt(QPoint(2, 2));
        ScrollTo((top.isValid() ? top.row() : 0) - 1);
        return;
    }
    case kDownId: {
        const QModelIndex top = m_list.indexAt(QPoint(2, 2));
        ScrollTo((top.isValid() ? top.row() : 0) + 1);
        return;
    }
    default:
        CBDialog::OnCommand(id, param);
    }
}
