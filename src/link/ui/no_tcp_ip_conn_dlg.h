#pragma once
// CNoTcpIpConnDlg: the window that tells the operator a unit's link has no
// connection, with the unit's "address:port", and whose "Connect" button tries
// again. The tile places it over its lines while the unit cannot be reached.
// Escape does nothing: the window stays until the link comes up.
#include "app/ui/b_dialog.h"
#include "link/tcp_interface.h"

#include <functional>
#include <string>

class QLabel;
class CVexButton;

class CNoTcpIpConnDlg : public CBDialog, public NoConnectionWindow {
public:
    static constexpr unsigned kTemplateId = 900;
    static constexpr int kTextId = 1001;
    static constexpr const char* kTextFormat =
        "\nThere is no TCP/IP connection to address\n\n%s\n\nPress button to try to build up a new connection.";
    static constexpr const char* kSerialTextFormat =
        "\nThere is no connection to the unit on\n\n%s\n\nPress button to try to build up a new connection.";

    // `connect` runs when the operator presses "Connect" (after the window hid).
    explicit CNoTcpIpConnDlg(std::function<void()> connect);
    ~CNoTcpIpConnDlg() override;

    // Destroys a window that exists and creates it again as a child of `parent`.
    bool CreateModeless(QWidget* parent, unsigned templateId = kTemplateId);

    // NoConnectionWindow: the text with the unit's "address:port" (shows the
    // window); visibility.
    void SetConnectionText(const std::string& addressAndPort) override;
    // The same for a unit on a serial port (its port name).
    void SetSerialPortText(const std::string& port);
    void Show(bool visible) override;

    std::string Text() const;
    CVexButton* ConnectButton() const { return m_connect; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override {}

private:
    void SetText(const std::string& text);

    std::function<void()> m_onConnect;
    QLabel* m_text = nullptr;
    CVexButton* m_connect = nullptr;
    std::string m_pendingText;
};
