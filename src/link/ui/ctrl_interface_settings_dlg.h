#pragma once
// CCtrlInterfaceSettingsDlg: the link of a unit slot or of a named link: its
// kind ("RS232", "TCP/IP", "UDP", or "Control Interface List" to take a named
// link) and the page of that kind, laid over the page frame. The caller sets
// the type and the pages' values before the run and reads them after OK.
//
// With the list page, OK also writes the named links back to the settings,
// and a link taken from the list is split into the pages' values.
#include "app/ui/b_dialog.h"
#include "link/ui/ctrl_iface_list_parameter_dlg.h"
#include "link/ui/tcp_ip_parameter_dlg.h"
#include "link/ui/v24_parameter_dlg.h"

#include <string>

class CEasyComboBox;
class CProfileStorage;
class QLineEdit;

class CCtrlInterfaceSettingsDlg : public CBDialog {
public:
    static constexpr unsigned kSlotTemplateId = 619;  // the link of a unit slot
    static constexpr unsigned kEntryTemplateId = 628; // a named link, with its name
    static constexpr int kCloseId = 3;
    static constexpr int kInterfaceId = 731;
    static constexpr int kNameId = 1107;
    static constexpr int kPageFrameId = 1355;
    static constexpr int kListType = -2;

    CCtrlInterfaceSettingsDlg(unsigned templateId, QWidget* parent, CProfileStorage* settings);
    ~CCtrlInterfaceSettingsDlg() override;

    std::string name;
    bool readOnly = false;
    bool listPage = true;
    int interfaceType = 1; // 1 RS-232, 3 TCP/IP, 4 UDP, -2 a named link

    CV24ParameterDlg& Rs232Page() { return *m_rs232; }
    CTcpIpParameterDlg& TcpIpPage() { return *m_tcpIp; }
    CCtrlIfaceListParameterDlg& ListPage() { return *m_list; }
    CEasyComboBox* InterfaceCombo() const { return m_interface; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCommand(std::uint32_t id, std::intptr_t param) override;

private:
    void OnInterfaceChanged();
    // The entry of the current type built from the pages, with an empty name.
    std::string CurrentEntry();
    void TakeListEntry();

    CEasyComboBox* m_interface;
    CV24ParameterDlg* m_rs232;
    CTcpIpParameterDlg* m_tcpIp;
    CCtrlIfaceListParameterDlg* m_list;
};
