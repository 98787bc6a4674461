#pragma once
// A report list whose cells are edited one at a time in an in-place edit, as the
// configuration pages' tables are: a click on a cell asks the page to begin an
// edit; the open edit is committed once, when it loses the focus, when Tab, Enter
// or their shifted keys close it (then the page is asked to move on: 40114,
// 40116, 40119, 40120), when another cell is clicked, or when the page stores
// (CommitOpenEdit). The page decides what each means; this widget only carries
// the list's notices to it.
#include "controls/lists/easy_list_ctrl.h"
#include "controls/lists/list_notify.h"
#include "platform/window.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

class CFocusEditExCtrl;

// The list of a CCellEditList: the page may colour a row's text and paint over a
// row once it is drawn (state images).
class CCellList : public CEasyListCtrl {
public:
    using CEasyListCtrl::CEasyListCtrl;

    std::function<bool(int row)> isRowInRed;
    std::function<void(QPainter& painter, int row)> afterRowPainted;
    std::function<void()> onResized;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A width the list learnt without a resize notice (set while it was hidden)
    // fits the columns before the rows are painted.
    void paintEvent(QPaintEvent* event) override;
    void updateGeometries() override;

private:
    int m_fittedWidth = -1;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class CCellEditList : public QWidget, public platform::Window, public controls::NotifyTarget {
public:
    // The in-place edit's id on every page.
    static constexpr int kEditorId = 1584;

    CCellEditList(int listId, QWidget* parent);

    CCellList& List() const { return *m_list; }
    // The width the list's cells have, known as soon as the page is laid out (the
    // list's viewport learns its size only once it is shown).
    int ClientWidth() const;

    // Opens the in-place edit over the cell with the text, all selected and focused.
    // limit: characters the edit takes (UTF-16 units); validChars: the only
    // characters it takes, when given; password: shown as '*'.
    CFocusEditExCtrl* BeginEdit(int row, int column, std::string_view text, int limit,
                                std::optional<std::string_view> validChars, bool password);
    // Commits the open edit, if any, and hides the editors.
    void HideEditors();
    // Commits the open edit, if any (the page stores its values).
    void CommitOpenEdit();
    // The cell last edited (-1 when none); it stays named after the edit closes.
    int EditedRow() const { return m_list->editRow; }
    int EditedColumn() const { return m_list->editColumn; }
    std::string EditorText() const;
    // Whether the engineer typed into the edit since it was opened: a cell opened
    // and left as it was writes nothing (an over-long text is not cut by looking).
    bool EditorTyped() const;
    CFocusEditExCtrl* Editor() const;

    std::function<void(int row, int column, QPoint point)> onClick;
    std::function<void()> onCommit;
    std::function<void(std::uint32_t command)> onNavigate;
    // The list's width changed: the page fits its columns again.
    std::function<void()> onResized;
    // Asks for onResized once the page's layout has run (a page loads before it is shown).
    void FitColumnsSoon();
    // Hands the list's notices to the page's own handlers: a click begins an edit
    // (with or without the point clicked), the edit commits, Tab or Enter moves on, a
    // new width fits the columns.
    template <class Page, class BeginEditHandler>
    void HandNoticesTo(Page& page, BeginEditHandler beginEdit, void (Page::*commit)(),
                       void (Page::*navigate)(std::uint32_t), void (Page::*fitColumns)())
    {
        onClick = [&page, beginEdit](int row, int column, QPoint point) {
            if constexpr (std::is_invocable_v<BeginEditHandler, Page&, int, int, QPoint>)
                std::invoke(beginEdit, page, row, column, point);
            else
                std::invoke(beginEdit, page, row, column);
        };
        onCommit = [&page, commit] {
            (page.*commit)();
        };
        onNavigate = [&page, navigate](std::uint32_t command) {
            (page.*navigate)(command);
        };
        onResized = [&page, fitColumns] {
            (page.*fitColumns)();
        };
    }

protected:
    void OnCommand(std::uint32_t id, std::intptr_t param) override;
    std::intptr_t OnNotify(int controlId, controls::NotifyHeader& header) override;

private:
    CCellList* m_list;
    bool m_open = false;
    bool m_committing = false;
};
