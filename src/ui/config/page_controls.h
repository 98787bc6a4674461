#pragma once
// Controls and small pieces of drawing that several configuration pages share:
// digit-only edits, a group check kept on its group box's frame, the LAN address
// combo's filling, and the flat drop-down arrow of list cells with a combo.

#include <QObject>

#include <initializer_list>
#include <span>

class CEasyComboBox;
class CFocusEditExCtrl;
class CGroupCheck;
class QGroupBox;
class QPainter;
class QRect;
class QWidget;

// An edit that takes only the digits 0-9, at most `digits` of them.
CFocusEditExCtrl* MakeDigitEdit(QWidget* parent, int id, int digits);

// Checks port fields before the page's values may be sent: the first whose
// text is no port of 0..65535 gets the range message, the focus and its text
// selected, and the result is false.
bool CheckPortEdits(std::span<CFocusEditExCtrl* const> edits);
bool CheckPortEdits(std::initializer_list<CFocusEditExCtrl*> edits);
// The same for address fields: the address control's message, in its
// language, for the first text that is neither empty nor an address.
bool CheckAddressEdits(std::span<CFocusEditExCtrl* const> edits);
bool CheckAddressEdits(std::initializer_list<CFocusEditExCtrl*> edits);

// Gives the control its id both as object name (tests find it) and as control id
// (a group check finds its group by id).
QWidget* SetPageControlId(QWidget* control, int id);

// Keeps a group check on the top frame line of its group box, as the box's
// caption, wherever the page's layout moves the box. Both are children of the
// same page; the check switches the controls of its id list.
class GroupCheckOnFrame : public QObject {
public:
    GroupCheckOnFrame(CGroupCheck* check, QGroupBox* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();

    // The filter is a child of the check and watches the box: neither outlives it.
    CGroupCheck* m_check;
    QGroupBox* m_box;
    // The box as the events name it, compared without a cast (also while it is destroyed).
    const QObject* m_watched;
};

// A flat drop-down arrow at the right end of a list cell: a square of two thirds
// of the row height.
void DrawCellDropDownArrow(QPainter& painter, const QRect& cell, const QWidget& list);
