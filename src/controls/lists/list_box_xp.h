#pragma once
// CListBoxXP: an owner-drawn list box of variable item height with a flat look:
// its own background, items of several lines (separated by LF) with tab stops,
// a separator line under every item, a lightened highlight for the selection
// and a frame around the focused item. With editing switched on, a double
// click edits the item under the mouse in place, Delete removes the selected
// items and Backspace moves the selected item up by one.
//
// CListBoxXP2F shows each item's first line in one font at the top left and
// the rest in a second font at the bottom right (a name over a number).
//
// Items keep their data (an integer) through every change, including the
// in-place edit; texts are used whole, however long.
#include "controls/drawing/auto_font.h"
#include "platform/gui/colour.h"

#include <QListWidget>

#include <cstdint>
#include <string_view>

class CDpiScaler;
class QPlainTextEdit;

class CListBoxXP : public QListWidget {
public:
    using COLORREF = platform::gui::COLORREF;

    // Bold "tahoma" of 14 pixels at 96 dpi in black on white; the scaler (the
    // screen when none) gives the resolution.
    explicit CListBoxXP(QWidget* parent = nullptr, CDpiScaler* dpi = nullptr);
    ~CListBoxXP() override;

    // Appends the item; returns its index.
    int AddItem(std::string_view text, std::intptr_t data);
    // Deletes the first item with the data; returns the number of items left.
    int DeleteItemByData(std::intptr_t data);
    // Selects the first item with the data; clears the selection and returns
    // false when none has it.
    bool SelectByData(std::intptr_t data);
    std::intptr_t GetItemData(int index) const;
    std::string GetItemText(int index) const;

    // Stores the colour, which also fills the area below the last item; the
    // caller repaints.
    void SetBkColor(COLORREF colour);
    COLORREF GetBkColor() const { return m_bkColour; }
    void SetSeparatorColor(COLORREF colour) { m_separatorColour = colour; }
    void EnableEditing(bool enable) { m_editEnabled = enable; }
    bool IsEditingEnabled() const { return m_editEnabled; }
    // Items are at least this high when above 0.
    void SetMinItemHeight(int height);
    // Per-line height = text height x 100 / scale (0: the text height).
    void SetLineScale(int scale);
    // Tab-stop distance in average character widths.
    void SetTabWidth(int characters);
    CAutoFont& ItemFont() { return m_font; }
    // Takes a changed item font: new heights and a repaint.
    void ApplyItemFont();

    static int CountLines(std::string_view text);
    // Items from 5 pixels inside the top to 5 pixels above the bottom of the
    // client area; a bottom item cut off does not count (unless it is item 0).
    int GetVisibleItemCount() const;

    int GetHoverIndex() const { return m_hoverIndex; }
    int GetEditIndex() const { return m_editIndex; }
    QPlainTextEdit* GetEditWindow() const { return m_edit; }

    // The height of the item's text as it is drawn.
    virtual int MeasureItem(const QString& text) const;
    // Paints one item into its rectangle.
    virtual void DrawItem(QPainter& painter, int index, const QRect& rect, bool selected, bool focused) const;

protected:
    // Called after an in-place edit replaced the item; nothing here.
    virtual void OnItemEdited(int index);
    // Hook for an item added in place; nothing here.
    virtual void OnItemAdded(int index);

    // Draws a line of text with tab stops, cut with "..." at the right edge;
    // the alignment places it (top, vertical centre or bottom; left or right).
    void DrawTabbedLine(QPainter& painter, const QFont& font, const QString& line, const QRect& rect,
                        Qt::Alignment alignment) const;
    int TabStopPixels(const QFont& font) const;
    int MinItemHeight() const { return m_minItemHeight; }

    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

    CAutoFont m_font;
    COLORREF m_separatorColour = 0;
    COLORREF m_bkColour = 0xFFFFFF;

private:
    void OpenEdit();
    // The edit's text replaces the item (keeping its data); with select the
    // item is selected afterwards.
    void CommitEdit(bool select);
    void HoverAt(const QPoint& point);
    void Relayout();

    int m_hoverIndex = -1;
    int m_editIndex = -1;
    QPlainTextEdit* m_edit = nullptr;
    bool m_editEnabled = false;
    int m_minItemHeight = -1;
    int m_tabWidth = 8;
    int m_lineScale = 100;
    QMetaObject::Connection m_focusWatch;
};

class CListBoxXP2F : public CListBoxXP {
public:
    explicit CListBoxXP2F(QWidget* parent = nullptr, CDpiScaler* dpi = nullptr);

    CAutoFont& SecondFont() { return m_secondFont; }

    int MeasureItem(const QString& text) const override;
    void DrawItem(QPainter& painter, int index, const QRect& rect, bool selected, bool focused) const override;

private:
    CAutoFont m_secondFont;
};
