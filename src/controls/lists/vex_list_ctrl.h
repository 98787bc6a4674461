#pragma once
// CVexListCtrl: a list that paints its rows itself, in its own text and
// background colours, over an optional framed background bitmap. Rows show the
// texts of the counted columns from the left, one after another; selection is
// not shown. CVexListCtrlWithIcon adds row icons, state images and greyed rows.
#include "controls/lists/easy_list_ctrl.h"
#include "controls/lists/list_image_list.h"
#include "platform/gui/colour.h"

#include <QImage>

class CVexListCtrl : public CEasyListCtrl {
public:
    using COLORREF = platform::gui::COLORREF;

    explicit CVexListCtrl(QWidget* parent = nullptr);

    void SetBitmapSource(ListBitmapSource source) { m_bitmapSource = std::move(source); }
    // Transparent: the list's own background shows and the solid fill is off.
    // No repaint.
    void SetBkColor(COLORREF colour, bool transparent = false);
    void SetTextColor(COLORREF colour);
    // A frame image (2 x border + 1 pixels square) from the bitmap source; its
    // corners go to the client's corners, its middle column and row are
    // stretched along the edges. The brush becomes transparent.
    bool SetBkBitmap(int bitmapId, int borderWidth);
    bool SetBkBitmapImage(const QImage& bitmap, int borderWidth);

    COLORREF BkColor() const { return m_bkColour; }
    COLORREF TextColor() const { return m_textColour; }
    bool HasSolidBackground() const { return m_solid; }
    int BorderWidth() const { return m_border; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Paints one row; the row rectangle spans every column in client coordinates.
    virtual void DrawItem(QPainter& painter, int row, const QRect& rowRect) const;
    // The client background (the erase step).
    void EraseBackground(QPainter& painter);
    QRect RowRect(int row) const;

private:
    QImage m_bkBitmap;
    int m_border = 0;
    COLORREF m_bkColour;
    COLORREF m_textColour;
    bool m_solid = true;
    ListBitmapSource m_bitmapSource;
};

class CVexListCtrlWithIcon : public CVexListCtrl {
public:
    static constexpr int LVSIL_SMALL = 1;
    static constexpr int LVSIL_STATE = 2;

    explicit CVexListCtrlWithIcon(QWidget* parent = nullptr);

    void SetImageList(ListImageList images, int which);
    // Rows whose image is this one are drawn greyed (-1: none).
    void SetGreyedImage(int image) { m_greyedImage = image; }
    int GreyedImage() const { return m_greyedImage; }
    bool IsRowGreyed(int row) const;

protected:
    void DrawItem(QPainter& painter, int row, const QRect& rowRect) const override;

private:
    ListImageList m_small;
    ListImageList m_state;
    int m_greyedImage = -1;
};
