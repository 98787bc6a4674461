// The login window as the unit object runs it before guarded actions: no window
// without passwords, letter case does not matter, and a user password does not
// open an administrative action while an administrator password is set.
#include "config_sheet_fixture.h"

#include <QMessageBox>

using namespace configtest;
using namespace unitwindowtest;

namespace {

class QuickLoginTest : public ConfigurationSheetTest {
protected:
    void SetPasswords(CQx4& unit, const std::string& user, const std::string& admin)
    {
        unit.GetConfigBase()->userPassword.GetValue() = user;
        unit.GetConfigBase()->adminPassword.GetValue() = admin;
    }
    // Types each password in turn and presses OK; the texts of the refusals.
    QTimer* Answer(const std::vector<QString>& typed)
    {
        auto refusals = std::make_shared<std::vector<std::string>>();
        pending = refusals;
        return WhenOpens<CQuickLoginDlg>([typed, refusals](CQuickLoginDlg& dialog) {
            refusals->push_back("shown");
            for (const QString& text : typed) {
                dialog.PasswordEdit()->setFocus();
                QTest::keyClicks(dialog.PasswordEdit(), text);
                Save(dialog, "login_dialog");
                const windowtest::PopupReader popup(&dialog);
                QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
                if (dialog.isVisible() && PumpUntil([&] { return popup.Texts().seen; })) {
                    refusals->push_back(popup.Texts().body);
                    EXPECT_TRUE(dialog.PasswordEdit()->text().isEmpty());
                }
            }
        });
    }
    // "shown" once the window came, then the text of each refusal.
    std::vector<std::string> Refusals() const { return pending ? *pending : std::vector<std::string>{}; }

    std::shared_ptr<std::vector<std::string>> pending;
};

TEST_F(QuickLoginTest, WithoutPasswordsNoWindowIsShown)
{
    CQx4& unit = OnlineUnit();
    SetPasswords(unit, "", "");
    QTimer* poll = Answer({"X"});
    EXPECT_TRUE(unit.CheckAdminLogin(false, window->Handle()));
    EXPECT_TRUE(unit.CheckUserLogin(false, window->Handle()));
    EXPECT_TRUE(Refusals().empty());
    delete poll;
}

TEST_F(QuickLoginTest, AdministrativeActionRefusesTheUserPasswordAndIgnoresCase)
{
    CQx4& unit = OnlineUnit();
    SetPasswords(unit, "desk", "Boss");
    Answer({"DESK", "bOSS"});
    EXPECT_TRUE(unit.CheckAdminLogin(true, window->Handle()));
    EXPECT_EQ(Refusals(), (std::vector<std::string>{"shown", "Password incorrect"}));
    EXPECT_TRUE(unit.HasAdministratorRights());

    // Only a user password set: the administrative action takes it.
    SetPasswords(unit, "desk", "");
    Answer({"Desk"});
    EXPECT_TRUE(unit.CheckAdminLogin(false, window->Handle()));
    EXPECT_FALSE(unit.HasUserRights()); // not kept
}

TEST_F(QuickLoginTest, CancelDenies)
{
    CQx4& unit = OnlineUnit();
    SetPasswords(unit, "desk", "");
    WhenOpens<CQuickLoginDlg>([](CQuickLoginDlg& dialog) { dialog.reject(); });
    EXPECT_FALSE(unit.CheckUserLogin(true, window->Handle()));
    EXPECT_FALSE(unit.HasUserRights());
}

} // namespace
