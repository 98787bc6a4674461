#pragma once
// The fixed row header of CEasyListCtrl: a strip left of the list's client
// area that shows column 0 (its heading at the header's height, then the item
// texts of the rows in view) while the column itself is hidden, so the row
// names stay in place when the list scrolls sideways.
#include <QWidget>

class CEasyListCtrl;

class RowHeaderStrip : public QWidget {
public:
    explicit RowHeaderStrip(CEasyListCtrl& list);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CEasyListCtrl& m_list;
};
