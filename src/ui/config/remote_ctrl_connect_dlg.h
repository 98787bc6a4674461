#pragma once
// CRemoteCtrlConnectDlg ("Remote Control"): dials a unit over ISDN for remote
// control, logs in with the remote-control password and shows how the call
// goes. Connect switches the unit object to the ISDN link and dials the number
// entered; once the call is up the password is sent every 500 ms until the unit
// answers (at most 10 repeats, then the call is given up). Disconnect hangs up
// and gives the unit its own link back; closing the window does the same when
// the window's call still holds the unit.
//
// The unit object's link events arrive as kRemoteControlNoticeMessage while the
// window is open; each sets the buttons and may add a status line (the present
// line moves into the history list).
#include "app/settings_saver.h"
#include "app/ui/b_dialog.h"
#include "ui/config/remote_control_status.h"

#include <cstdint>
#include <memory>
#include <string>

class CFocusEditExCtrl;
class CKplBase;
class CProfileStorage;
class QLabel;
class QListWidget;
class QPushButton;
class RemoteControlNoticePoster;

class CRemoteCtrlConnectDlg : public CBDialog {
public:
    static constexpr unsigned kTemplateId = 604;
    static constexpr int kStatusId = 798;
    static constexpr int kDisconnectId = 769;
    static constexpr int kPasswordId = 715;
    static constexpr int kCloseId = 2;
    static constexpr int kHistoryId = 771;
    static constexpr int kNumberId = 723;
    static constexpr int kConnectId = 767;
    static constexpr int kSettingsId = 803;
    static constexpr int kPhoneBookId = 780;
    static constexpr std::uint32_t kPasswordTimer = 1;
    static constexpr int kPasswordLimit = 20;
    static constexpr int kMsnLimit = 40;

    // `parent` is the unit's own parent window: the links the window opens
    // report to it, as the unit's own link does. `settings` is the unit's
    // settings store (the interface settings of the ISDN link).
    CRemoteCtrlConnectDlg(CKplBase& unit, CProfileStorage* settings, platform::WindowHandle parent,
                          QWidget* parentWidget = nullptr);
    ~CRemoteCtrlConnectDlg() override;

    std::string StatusText() const;
    std::vector<std::string> History() const;
    QPushButton* Button(int id) const;
    CFocusEditExCtrl* NumberEdit() const { return m_number; }
    CFocusEditExCtrl* PasswordEdit() const { return m_password; }

protected:
    bool OnInitDialog() override;
    void OnCommand(std::uint32_t id, std::intptr_t param) override;
    void OnTimer(std::uint32_t id) override;
    void OnCancel() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CKplBase* Unit() const;
    bool IsdnCallActive() const;
    void OnEvent(std::uint32_t code, std::uint32_t data);
    void AddStatusLine(const std::string& text);
    void UpdateButtons();
    void OnConnect();
    void OnDisconnect();
    void OnSettings();
    void StopPasswordTimer();

    CKplBase* m_unit;
    std::weak_ptr<const bool> m_unitAlive;
    CProfileStorage* m_settings;
    // The window's saves (the number dialled, the MSN): asks once about a data file kept unread.
    SettingsSaver m_saver;
    platform::WindowHandle m_parent;
    QLabel* m_status;
    QPushButton* m_disconnect;
    CFocusEditExCtrl* m_password;
    QPushButton* m_close;
    QListWidget* m_history;
    CFocusEditExCtrl* m_number;
    QPushButton* m_connect;
    QPushButton* m_settingsButton;
    QPushButton* m_phoneBook;
    std::unique_ptr<RemoteControlNoticePoster> m_poster;
    PasswordRepeat m_repeat;
    bool m_timerRunning = false;
};

// UnitDialogs::runRemoteControlConnect: the window, modal, for the unit.
void RunRemoteCtrlConnectDlg(CKplBase& unit, CProfileStorage* settings, const platform::WindowHandle& parent);
