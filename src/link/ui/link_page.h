#pragma once
// CLinkPage: a page of the interface settings dialog, a child window built
// from its template and laid over the dialog's page frame. Enter and Escape
// inside a page do nothing: only the dialog around it closes.
#include "app/ui/b_dialog.h"

#include <QRect>

class CLinkPage : public CBDialog {
public:
    explicit CLinkPage(unsigned templateId, QWidget* parent);

    // Builds the page as a child of `parent`, placed on `where`.
    bool CreatePage(QWidget* parent, const QRect& where);
    // Moves the values between the controls and the members (save: from the
    // controls). False when a control holds a value the page cannot take; the
    // focus is then on it.
    virtual bool UpdateData(bool save) = 0;

protected:
    void OnOK() override {}
    void OnCancel() override {}
};

// A dialog that only shows: OK and Cancel give way to the button with id closeId.
void ShowCloseInsteadOfOkCancel(const CBDialog& dialog, int closeId);
