/*
 * Asks for a password and sets the unit's user and administrator rights from the result.
 * RunQuickLogin builds the dialog, calls SetUnit and runs it modally; OK leads to accept(), which
 * compares the text with the unit's stored passwords and closes the dialog only on a match.
 * SetUnit has to come before exec(), since accept() reads the unit and both check flags.
 */
#include "ui/config/quick_login_dlg.h"

#include "app/application.h"
#include "app/ui/auto_close.h"
#include "controls/lists/focus_edit_ex_ctrl.h"
#include "platform/format.h"
#include "registers/basic_configuration_base.h"
#include "ui/config/login_check.h"
#include "ui/config/login_page_check.h"
#include "unit/kpl_base.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

CQuickLoginDlg::CQuickLoginDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("LOGIN"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_password = new CFocusEditExCtrl(this);
    m_password->setObjectName(QString::number(kPasswordId));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->SetValidChars(kPasswordChars);
    // One unit taller than the dialog's font.
    QFont font = m_password->font();
    font.setPointSize(font.pointSize() + 1);
    m_password->setFont(font);
    form->addRow(QStringLiteral("Password :"), m_password);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    // QDialog::accept is virtual, so this connection reaches the override below and the password
    // check runs before OK can close the dialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_password->setFocus();
}

void CQuickLoginDlg::SetUnit(CKplBase* unit, bool checkUser, bool checkAdministrator)
{
    m_unit = unit;
    m_checkUser = checkUser;
    m_checkAdministrator = checkAdministrator;
}

void CQuickLoginDlg::accept()
{
    const CBasicConfigurationBase* config = m_unit != nullptr ? m_unit->GetConfigBase() : nullptr;
    const std::string typed = m_password->text().toStdString();
    const LoginRights rights =
        config == nullptr ? LoginRights{}
                          : CheckLoginPassword(typed, config->userPassword.GetValue(), config->adminPassword.GetValue(),
                                               m_checkUser, m_checkAdministrator);
    // SetRights takes both rights at once. A right that is not being checked is passed back as it
    // stands, while a checked one is overwritten, also after a wrong password: with only
    // checkAdministrator set, the user right stays the same and the administrator right becomes
    // the result of this try.
    if (m_unit != nullptr)
        m_unit->SetRights(m_checkAdministrator ? rights.administrator : m_unit->HasAdministratorRights(),
                          m_checkUser ? rights.user : m_unit->HasUserRights());
    if (!rights.matched) {
        QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(platform::Format("%s LOGIN", kProductTitle)),
                        QStringLiteral("Password incorrect"), QMessageBox::Ok, this);
        ScheduleAutoClose(box);
        box.exec();
        // Returning without QDialog::accept() keeps exec() running, so another password can be
        // typed into the emptied field.
        m_password->clear();
        m_password->setFocus();
        return;
    }
    QDialog::accept();
}

bool RunQuickLogin(CKplBase& unit, bool checkUser, bool checkAdministrator, const platform::WindowHandle& /*parent*/)
{
    CQuickLoginDlg dialog(QApplication::activeWindow());
    dialog.SetUnit(&unit, checkUser, checkAdministrator);
    // This has to precede exec(), which returns only once the dialog has closed.
    ScheduleAutoClose(dialog);
    return dialog.exec() == QDialog::Accepted;
}
