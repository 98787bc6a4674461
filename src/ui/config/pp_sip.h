#pragma once
// The sheet's VoIP page ("System Settings::VoIP (LAN/SIP)"): per line the SIP
// account (server, backup server, TCP and STUN use, user, authentication name,
// password, audio port, displayed name), edited cell by cell, and for the unit
// the STUN server, NAT keep-alive, SIP line delay, registration timeout, codec
// options, payload time and the DiffServ bytes (sip_page_values.h).
#include "ui/config/config_property_page.h"
#include "ui/config/sip_page_values.h"

#include <cstdint>
#include <string>

class CCellEditList;
class CEasySliderCtrl;
class CFocusEditExCtrl;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CppSip : public CConfigPropertyPage {
public:
    static constexpr int kListId = 1580;
    static constexpr int kStunServerId = 1581;
    static constexpr int kKeepAliveId = 1702;
    static constexpr int kLineDelayId = 1703;
    static constexpr int kRegistrationId = 1704;
    static constexpr int kLawSignallingId = 1000;
    static constexpr int kFirstCodecId = 1001;
    static constexpr int kPayloadId = 1333;
    static constexpr int kPayloadTextId = 1332;
    static constexpr int kVoiceTosId = 1638;
    static constexpr int kSipTosId = 1639;
    static constexpr int kVoiceDscpId = 1700;
    static constexpr int kSipDscpId = 1701;
    static constexpr int kDefaultSettingsId = 805;

    CppSip();

    CCellEditList& Cells() const { return *m_cells; }
    QLineEdit* StunServerEdit() const { return m_stunServer; }
    CFocusEditExCtrl* KeepAliveEdit() const { return m_keepAlive; }
    CFocusEditExCtrl* LineDelayEdit() const { return m_lineDelay; }
    CFocusEditExCtrl* RegistrationEdit() const { return m_registration; }
    QCheckBox* LawSignallingCheck() const { return m_lawSignalling; }
    QCheckBox* FirstCodecCheck() const { return m_firstCodec; }
    CEasySliderCtrl* PayloadSlider() const { return m_payload; }
    CFocusEditExCtrl* VoiceTosEdit() const { return m_voiceTos; }
    CFocusEditExCtrl* SipTosEdit() const { return m_sipTos; }
    QLabel* VoiceDscpText() const { return m_voiceDscp; }
    QLabel* SipDscpText() const { return m_sipDscp; }
    QPushButton* DefaultSettingsButton() const { return m_defaults; }

protected:
    void SetUpControls() override;
    void LoadFromCopy() override;
    void StoreToCopy() override;
    bool ReloadsOnActivation() const override { return true; }

private:
    struct UnitWide {
        SipSettings settings;
        std::string stunServer;
        int payload = 0;
        std::string sipTos;
        std::string voiceTos;
        bool operator==(const UnitWide&) const = default;
    };
    UnitWide Shown() const;
    void LoadCells();
    void FitColumns();
    void BeginEdit(int row, int column, QPoint point);
    void Commit();
    void Navigate(std::uint32_t command);
    void PaintFlags(QPainter& painter, int row) const;
    bool IsRowInRed(int row) const;
    void OnTosEdited();
    void OnDefaultSettings();

    CCellEditList* m_cells = nullptr;
    QLineEdit* m_stunServer = nullptr;
    CFocusEditExCtrl* m_keepAlive = nullptr;
    CFocusEditExCtrl* m_lineDelay = nullptr;
    CFocusEditExCtrl* m_registration = nullptr;
    QCheckBox* m_lawSignalling = nullptr;
    QCheckBox* m_firstCodec = nullptr;
    CEasySliderCtrl* m_payload = nullptr;
    QLabel* m_payloadText = nullptr;
    CFocusEditExCtrl* m_voiceTos = nullptr;
    CFocusEditExCtrl* m_sipTos = nullptr;
    QLabel* m_voiceDscp = nullptr;
    QLabel* m_sipDscp = nullptr;
    QPushButton* m_defaults = nullptr;
    // What the unit-wide controls showed when loaded: a control left as it was writes nothing.
    UnitWide m_loaded;
};
