#pragma once
// CComboCompletion: a combo box with an edit field that completes what the user
// types from its list: the first item that starts with the typed text (any
// case) fills the edit, and the part not typed is selected so the next key
// replaces it. Delete and Backspace never complete.
//
// After SubclassEdit, Enter in the edit (while the list is closed) does not
// reach the combo: it posts the enter command to the parent window, or, with
// none, hands the Enter key to the parent. Each combo watches its own edit
// field, so any number of them work side by side.
#include "controls/lists/easy_combo_box.h"

class CComboCompletion : public QComboBox {
public:
    explicit CComboCompletion(QWidget* parent = nullptr);

    // Turns the Enter handling on; enterCommand 0 passes Enter to the parent.
    void SubclassEdit(int enterCommand);
    int GetEnterCommand() const { return m_enterCommand; }
    bool IsCompleteOn() const { return m_completeOn; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Complete(const QString& typed);
    // True when the key was taken for the Enter handling.
    bool HandleEnter();

    bool m_completeOn = true;
    bool m_subclassed = false;
    int m_enterCommand = 0;
};
