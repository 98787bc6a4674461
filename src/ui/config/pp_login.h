#pragma once
// The sheet's login page ("Login"): the user and administrator passwords
// (registers 14 and 15) with their confirmations. Leaving the page with a
// confirmation that does not match keeps the page selected; the passwords are
// in the copy all the same.
#include "ui/config/config_property_page.h"

class CFocusEditExCtrl;

class CppLogin : public CConfigPropertyPage {
public:
    static constexpr int kUserPasswordId = 711;
    static constexpr int kUserConfirmId = 714;
    static constexpr int kAdminPasswordId = 717;
    static constexpr int kAdminConfirmId = 719;

    CppLogin();

    CFocusEditExCtrl* UserPassword() const { return m_userPassword; }
    CFocusEditExCtrl* UserConfirm() const { return m_userConfirm; }
    CFocusEditExCtrl* AdminPassword() const { return m_adminPassword; }
    CFocusEditExCtrl* AdminConfirm() const { return m_adminConfirm; }

protected:
    void SetUpControls() override;
    void LoadFromCopy() override;
    void StoreToCopy() override;
    bool CheckValues() override;

private:
    CFocusEditExCtrl* m_userPassword = nullptr;
    CFocusEditExCtrl* m_userConfirm = nullptr;
    CFocusEditExCtrl* m_adminPassword = nullptr;
    CFocusEditExCtrl* m_adminConfirm = nullptr;
};
