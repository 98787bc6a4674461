#pragma once
// CEasyListCtrl: the report-view list that the program's tables are built on.
//
// - Rows and columns are given as whole lists; a list ends at its first empty
//   text (so a row cannot hold an empty cell before its last non-empty one).
//   Widths and heights are at 96 DPI and scaled through dpiScaler when one is set.
// - Three in-place editors can lie over one cell at a time: a drop-down combo,
//   an edit (a character-filtering one on request) and a pop-up window of the
//   caller's. The Show calls only place an editor and record its cell; the
//   caller fills, shows and focuses it and commits the value itself.
// - While an editor is open, Tab, Shift+Tab, Enter and Shift+Enter hide the
//   editors and post 40114, 40119, 40116, 40120 to the parent (or send the
//   notifications -902, -901, -904, -903 in notifyMode); the cell fields keep
//   naming the edited cell. Escape clears the nine cell fields to -1 first.
// - A left press held for longPressMs or longer reaches the parent as NM_RCLICK
//   instead of NM_CLICK. Touch input arrives as Qt's mouse events made from it.
// - The editors' own notifications (EN_..., CBN_...) reach the parent as
//   commands of the editor's id, as if the editor were the parent's control.
#include "controls/lists/easy_list_model.h"
#include "controls/lists/list_notify.h"

#include <QPointer>
#include <QTreeView>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

class CDpiScaler;
class CFocusEditExCtrl;
class QAbstractItemView;
class QComboBox;
class QLineEdit;
class EasyListDelegate;
class RowHeaderStrip;

// Item state bits.
inline constexpr unsigned LVIS_FOCUSED = 0x0001;
inline constexpr unsigned LVIS_SELECTED = 0x0002;
inline constexpr unsigned LVIS_OVERLAYMASK = 0x0F00;
inline constexpr unsigned LVIS_STATEIMAGEMASK = 0xF000;
// Extended list styles the list takes notice of.
inline constexpr unsigned LVS_EX_GRIDLINES = 0x0001;
inline constexpr unsigned LVS_EX_CHECKBOXES = 0x0004;
inline constexpr unsigned LVS_EX_FULLROWSELECT = 0x0020;

class CEasyListCtrl : public QTreeView {
public:
    struct ColumnSpec {
        std::string_view heading;
        int format = LVCFMT_LEFT;
        int width = 0; // at 96 DPI; -1 and -2 fill the rest of the client width
    };
    // Cell texts after the first; the list ends at the first empty text.
    using Texts = std::initializer_list<std::string_view>;
    // Makes the in-place combo (the program hands one that makes its own combo class).
    using ComboEditorFactory = std::function<QComboBox*(QWidget* parent)>;

    explicit CEasyListCtrl(QWidget* parent = nullptr);
    ~CEasyListCtrl() override;

    // ---- rows and columns ----
    bool SetColumns(std::initializer_list<ColumnSpec> columns);
    int AddRow(std::string_view text0, std::intptr_t data, Texts more = {});
    int AddRowWithImage(std::string_view text0, int image, std::intptr_t data, Texts more = {});
    int InsertRow(int index, std::string_view text0, std::intptr_t data, Texts more = {});
    int InsertRowWithImage(int index, std::string_view text0, int image, std::intptr_t data, Texts more = {});
    // Only for an existing row; returns row.
    int SetRow(int row, std::string_view text0, std::intptr_t data, Texts more = {});
    int SetRowWithImage(int row, std::string_view text0, int image, std::intptr_t data, Texts more = {});
    // 1 when set, 0 when equal (exact) or the row does not exist.
    int SetItemTextIfChanged(int row, int subItem, std::string_view text);
    void DeleteAllItemsAndColumns();
    // The remaining row count.
    int DeleteRowByData(std::intptr_t data);
    int FindRowByData(std::intptr_t data) const;
    // Column 0: case-insensitive; other columns: exact.
    int FindRowByText(int column, std::string_view text) const;
    int GetFirstSelectedItem() const;
    std::intptr_t GetSelectedData() const;
    // Selected and focused on that row only (state-image and overlay bits stay).
    void SelectOnly(int row);
    int SelectByData(std::intptr_t data);
    int SelectByText(int column, std::string_view text);
    // 1 when the row was visible already, else the scroll result (true).
    int ScrollRowIntoView(int row);
    void SetRowHeight(int height);
    void SetFontAndRowHeight(const QFont& font, bool redraw, int height);
    bool SetSubItemText(int row, int subItem, std::string_view text);

    // ---- the list view's own operations ----
    int GetItemCount() const { return m_model->RowCount(); }
    int GetColumnCount() const { return columnCount; }
    std::string GetItemText(int row, int subItem) const;
    std::intptr_t GetItemData(int row) const;
    bool SetItemData(int row, std::intptr_t data);
    int GetItemImage(int row) const;
    bool SetItemImage(int row, int image);
    unsigned GetItemState(int row, unsigned mask) const;
    bool SetItemState(int row, unsigned state, unsigned mask);
    // With LVS_EX_CHECKBOXES: state image 2 is checked, 1 unchecked, 0 no box.
    bool GetCheck(int row) const;
    bool SetCheck(int row, bool check);
    bool DeleteItem(int row);
    bool DeleteAllItems();
    // Inserts a column without counting it (columnCount stays).
    int InsertColumn(int index, std::string_view heading, int format, int width);
    bool DeleteColumn(int column);
    int GetColumnWidth(int column) const;
    bool SetColumnWidth(int column, int width);
    int GetColumnFormat(int column) const;
    std::string GetColumnHeading(int column) const;
    int GetCountPerPage() const;
    int GetTopIndex() const;
    int RowHeightPixels() const;
    // The cell's rectangle in the client area (the viewport); empty when none.
    QRect GetCellRect(int row, int subItem) const;
    // Row under the client point (-1 when none); the column through subItem.
    int HitTest(QPoint point, int* subItem = nullptr) const;
    // Sorts the rows by item data with the comparison (negative: first before second).
    void SortItems(int (*compare)(std::intptr_t, std::intptr_t, std::intptr_t), std::intptr_t param);
    // Sorts by a column's text, case-insensitive, stable.
    void SortItemsByText(int column, bool ascending);
    EasyListModel& Model() const { return *m_model; }

    // ---- in-place editors ----
    void SetComboEditorFactory(ComboEditorFactory factory) { m_comboFactory = std::move(factory); }
    bool CreateComboEditor(int id, bool fitRowHeight, const QFont* font = nullptr);
    bool CreateEditEditor(int id, bool fitRowHeight, const QFont* font, std::uint32_t style, bool focusEdit);
    bool SetCustomEditor(QWidget* window);
    QComboBox* ShowComboEditor(int row, int column, int height);
    QComboBox* ShowComboEditorAt(int row, int column, int xOffset, int width, int value);
    QComboBox* ShowComboEditorInRect(int row, int column, const QRect& rect, int value);
    QLineEdit* ShowEditEditor(int row, int column, int minWidth, const QRect* rect, int value);
    CFocusEditExCtrl* ShowFocusEditEditor(int row, int column, int minWidth, const QRect* rect, int value);
    QWidget* ShowCustomEditor(int row, int column);
    void HideComboEditor();
    void HideEditEditor();
    void HideCustomEditor();
    void HideCellEditors();
    bool IsEditorVisible() const;
    int GetComboEditorSel() const;
    std::intptr_t GetComboEditorData() const;
    std::string GetEditEditorText() const;
    QComboBox* ComboEditor() const { return m_comboEditor; }
    QLineEdit* EditEditor() const { return m_editEditor; }
    QWidget* CustomEditor() const { return m_customEditor.data(); }
    int ComboEditorId() const { return m_comboId; }
    int EditEditorId() const { return m_editId; }

    // ---- columns one at a time, content text, display modes ----
    int AddColumn(std::string_view heading, int format, int width);
    int AddColumnWithData(std::string_view heading, int format, int width, std::intptr_t data);
    // -1 without such a header item.
    std::intptr_t GetColumnData(int column) const;
    int GetHeaderColumnCount() const;
    bool SetColumnHeading(int column, std::string_view text);
    // Widths of the first columns, at 96 DPI; -2 and -1 fill the rest of the window.
    void SetColumnWidths(std::initializer_list<int> widths);
    void ResizeKeepProportions(int width, int height);
    // Full-row selection is always on; LVS_EX_GRIDLINES draws lines between
    // rows and columns; LVS_EX_CHECKBOXES shows a check box in column 0 of every
    // row with a state image (GetCheck, SetCheck); other bits are kept only.
    void ModifyExtendedStyle(unsigned remove, unsigned add);
    unsigned GetExtendedStyle() const { return m_extendedStyle; }
    // Cells at TAB, rows at LF; the same text again does nothing.
    bool SetContentText(std::string_view text, bool rebuild);
    const std::string& ContentText() const { return contentText; }
    // Shows column 0 as a fixed strip left of the client area.
    void HideFirstColumn(bool hide);
    bool HasRowHeader() const { return rowHeader; }
    int RowHeaderWidth() const { return rowHeaderWidth; }

    // ---- public fields the dialogs read and set ----
    int comboRow = -1;
    int comboColumn = -1;
    int editRow = -1;
    int editColumn = -1;
    int customRow = -1;
    int customColumn = -1;
    int editedRow = -1;
    int editedColumn = -1;
    int editedValue = -1;
    CDpiScaler* dpiScaler = nullptr; // not owned
    bool notifyMode = false;
    bool bufferedPaint = false; // the window system double-buffers every paint already
    unsigned longPressMs = 1000;

protected:
    // A click the list reports to its parent (NM_CLICK, after the long-press
    // translation NM_RCLICK). Derived lists take clicks here; true consumes it.
    virtual bool OnReflectedClick(controls::ListNotify& notify);
    // A click on a column heading.
    virtual void OnColumnClick(int column);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    // The row as the view paints it, with the grid lines of LVS_EX_GRIDLINES.
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    int ScaleX(int n) const;
    int ScaleY(int n) const;
    EasyListDelegate& Delegate() const { return *m_delegate; }

private:
    int InsertRowTexts(int index, std::string_view text0, int image, bool withImage, std::intptr_t data, Texts more);
    void WriteRowTexts(int row, std::string_view text0, int image, bool withImage, std::intptr_t data, Texts more);
    // Handles a navigation key of an open editor; true when consumed.
    bool HandleEditorKey(int key, Qt::KeyboardModifiers modifiers);
    void EnsureCellVisible(int row, int column);
    void ScrollBy(int dx, int dy);
    void WatchEditor(QWidget& editor);
    void SendEditorCommand(int id, int code);
    void ClearCellFields();
    int ClientWidthFor(int codedWidth, int sum, bool windowWidth) const;
    void LayoutRowHeader();

    EasyListModel* m_model;
    EasyListDelegate* m_delegate;
    ComboEditorFactory m_comboFactory;

    int columnCount = 0;
    QLineEdit* m_editEditor = nullptr;
    int m_editId = 0;
    QComboBox* m_comboEditor = nullptr;
    int m_comboId = 0;
    QPointer<QAbstractItemView> m_comboView; // the combo's drop-down list
    QPointer<QWidget> m_customEditor;
    bool focusEdit = false;
    std::string contentText;
    bool rowHeader = false;
    int rowHeaderWidth = 0;
    RowHeaderStrip* m_rowHeaderStrip = nullptr;
    unsigned m_extendedStyle = 0;
    std::uint32_t pressTick = 0;
    bool longPressSeen = false;
    bool m_leftPressed = false;
    int m_comboDropHeight = 0;
};
