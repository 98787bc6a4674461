/*
 * Edits the user and administrator passwords of the sheet's configuration copy, each with a second
 * field to confirm it. Only the password fields are written back by StoreToCopy. CheckValues then
 * compares the stored passwords with the confirmation fields, so it has to run after StoreToCopy.
 */
#include "ui/config/pp_login.h"

#include "app/ui/message_box.h"
#include "controls/lists/focus_edit_ex_ctrl.h"
#include "registers/qx4_config_base.h"
#include "ui/config/login_page_check.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace {

CFocusEditExCtrl* PasswordEdit(QWidget* parent, int id)
{
    auto* edit = WithControlId(new CFocusEditExCtrl(parent), id);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

// The two pointer references are outputs: the constructor's calls set the page's four edit members
// through them, and the later methods rely on that.
QGroupBox* Level(const char* title, CFocusEditExCtrl*& password, int passwordId, CFocusEditExCtrl*& confirm,
                 int confirmId, QWidget* parent)
{
    auto* group = new QGroupBox(QString::fromLatin1(title), parent);
    auto* form = new QFormLayout(group);
    password = PasswordEdit(group, passwordId);
    confirm = PasswordEdit(group, confirmId);
    form->addRow(QStringLiteral("Password :"), password);
    form->addRow(QStringLiteral("Confirm Password :"), confirm);
    return group;
}

} // namespace

CppLogin::CppLogin() : CConfigPropertyPage("Login")
{
    resize(kConfigPageWidth, kConfigPageHeight);
    auto* page = new QVBoxLayout(this);
    page->addWidget(Level("USER", m_userPassword, kUserPasswordId, m_userConfirm, kUserConfirmId, this));
    page->addWidget(Level("ADMINISTRATOR", m_adminPassword, kAdminPasswordId, m_adminConfirm, kAdminConfirmId, this));
    page->addStretch(1);
}

void CppLogin::SetUpControls()
{
    // Passwords and confirmations get the same characters and length, so whatever fits one field
    // can be repeated in the other.
    for (CFocusEditExCtrl* edit : {m_userPassword, m_userConfirm, m_adminPassword, m_adminConfirm}) {
        edit->SetValidChars(kPasswordChars);
        edit->setMaxLength(static_cast<int>(kPasswordLimit));
    }
}

void CppLogin::LoadFromCopy()
{
    const QString user = QString::fromStdString(Copy().userPassword.GetValue());
    const QString admin = QString::fromStdString(Copy().adminPassword.GetValue());
    m_userPassword->setText(user);
    // The confirmation is filled with the stored password too, so a page left untouched still
    // matches.
    m_userConfirm->setText(user);
    m_adminPassword->setText(admin);
    m_adminConfirm->setText(admin);
}

void CppLogin::StoreToCopy()
{
    // The limit counts characters of the QString, before toStdString converts them to UTF-8.
    Copy().userPassword.GetValue() = m_userPassword->text().left(kPasswordLimit).toStdString();
    Copy().adminPassword.GetValue() = m_adminPassword->text().left(kPasswordLimit).toStdString();
}

bool CppLogin::CheckValues()
{
    // The password side comes from the copy. Called before StoreToCopy, this would compare the new
    // confirmation with the old password. An empty result means that no error was found.
    const std::optional<std::string> error =
        PasswordConfirmationError(Copy().userPassword.GetValue(), m_userConfirm->text().toStdString(),
                                  Copy().adminPassword.GetValue(), m_adminConfirm->text().toStdString());
    if (error)
        ShowPlainMessageBox(*error);
    return !error;
}
