#pragma once
// While a unit's TCP link opens, a modeless status box says which address is
// being connected ("Connecting <address> ..."), white on dark green with the
// information icon. The unit shows and hides it around the link's open. A tile
// registers one with its unit; the tile's own no-connection information stands
// in for the transport's window, so this offers none.
#include "unit/unit_window_interfaces.h"

#include <QPointer>

#include <memory>
#include <string>

class CVexTcxMsgBox;
class QWidget;

class CTcpConnectingBox : public UnitLinkWindows {
public:
    // owner: the window the box belongs to (the tile).
    explicit CTcpConnectingBox(QWidget* owner);
    ~CTcpConnectingBox() override;
    CTcpConnectingBox(const CTcpConnectingBox&) = delete;
    CTcpConnectingBox& operator=(const CTcpConnectingBox&) = delete;

    std::unique_ptr<NoConnectionWindow> CreateNoConnectionWindow(platform::WindowHandle owner) override;
    void ShowConnectingBox(const std::string& text, platform::WindowHandle owner) override;
    void HideConnectingBox() override;

private:
    QPointer<QWidget> m_owner;
    std::unique_ptr<CVexTcxMsgBox> m_box;
};
