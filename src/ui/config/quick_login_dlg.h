#pragma once
// CQuickLoginDlg ("LOGIN"): asks for a password before a guarded action and
// grants the unit object the user right, the administrator right or both by
// comparing it with the unit's passwords (registers 14 and 15). A wrong password
// is answered with "Password incorrect" and may be typed again; Cancel denies.
#include "platform/window.h"

#include <QDialog>

class CFocusEditExCtrl;
class CKplBase;
class QPushButton;

class CQuickLoginDlg : public QDialog {
public:
    static constexpr int kPasswordId = 712;

    explicit CQuickLoginDlg(QWidget* parent = nullptr);

    void SetUnit(CKplBase* unit, bool checkUser, bool checkAdministrator);
    CFocusEditExCtrl* PasswordEdit() const { return m_password; }
    QPushButton* OkButton() const { return m_ok; }

    void accept() override;

private:
    CFocusEditExCtrl* m_password = nullptr;
    QPushButton* m_ok = nullptr;
    CKplBase* m_unit = nullptr;
    bool m_checkUser = false;
    bool m_checkAdministrator = false;
};

// UnitDialogs::runLogin: the window, modal, for the unit.
bool RunQuickLogin(CKplBase& unit, bool checkUser, bool checkAdministrator, const platform::WindowHandle& parent);
