#pragma once
// Where the keyboard was in a window whose input is turned off for a while (a
// caller-database wait): disabling a window takes the focus from its widgets
// and their selected text, and enabling it gives neither back.
#include <QPointer>
#include <QWidget>

class KeyboardPlace {
public:
    // Before the input goes off: the focused widget and an edit's selection.
    void Keep();
    // Once the input is back: the kept widget gets the focus and its selection again.
    void Restore();

private:
    QPointer<QWidget> m_focus;
    int m_selectionStart = -1;
    int m_selectionLength = 0;
};
