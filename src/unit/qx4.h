#pragma once
// CQx4: the product's unit object. It builds the product's information and
// configuration bases and GPIO processing containers, takes drive-A "CDM"
// files as configuration files too, and keeps the state of the call-handling
// and station commands (configuration lock, own line, dynamic PRE TALK).
#include "unit/kpl_base.h"

#include "registers/qx4_info_base.h"
#include "unit/dial_number.h"
#include "unit/own_station.h"

#include <cstdint>

class CAudioStreamingDlg;
class CDatabaseHolder;

class CQx4 : public CKplBase {
public:
    explicit CQx4(CProfileStorage* settings = nullptr);
    ~CQx4() override;

    // New product bases (configuration id 50) and containers, then whatever
    // the base still misses. Called once, right after construction.
    bool CreateDataModel() override;
    // Drive "A" with extension "CFG" or "CDM".
    bool IsConfigFile(std::string_view drive, std::string_view extension) const override;
    // The stored configurations stay when the link is lost.
    void ResetOnDisconnect() override;

    // The product bases; null while the data model holds none (or other classes).
    CQx4InfoBase* GetQx4InfoBase() const;
    CQx4ConfigBase* GetQx4ConfigBase() const;

    // ---- dial numbers (qx4_dial_number.cpp) ----
    // The rule's values for the line from the configuration (registers 49, 44,
    // 323, 63, 81); empty values without a configuration base.
    DialPlan GetDialPlan(int line) const;
    // The text Dial, SendLineNumber and SendLineDial send for the number on the line.
    std::string PrepareDialNumber(int line, std::string_view number) const;

    // ---- own station (qx4_own_station.cpp) ----
    // The values the own-station rules read, as the bases hold them now.
    StationFacts GetStationFacts() const;
    // The next active alarm from `alarm` on that concerns this PC.
    bool FindNextRelevantAlarm(int& alarm);

    // The station holding the configuration lock (-1 while asking).
    int GetConfigLockHolder() const { return m_configLockHolder; }
    int GetPreferredLine() const { return m_preferredLine; }
    void SetPreferredLine(int line) { m_preferredLine = line; }
    // Not owned; set by the main window when a caller database is configured.
    CDatabaseHolder* GetDatabaseHolder() const { return m_databaseHolder; }
    void SetDatabaseHolder(CDatabaseHolder* holder) { m_databaseHolder = holder; }
    // The dynamic PRE TALK channel 0..5 of this PC; -1 none.
    int GetDynamicPreTalkIndex() const { return m_dynamicPreTalkIndex; }
    bool IsDynamicPreTalkRequested() const { return m_dynamicPreTalkRequested; }
    bool IsDynamicPreTalkRefused() const { return m_dynamicPreTalkRefused; }
    // When the outstanding request was sent; 0 after release.
    std::uint32_t GetDynamicPreTalkTick() const { return m_dynamicPreTalkTick; }
    // Not owned; null when there is no streaming client.
    CAudioStreamingDlg* GetAudioStreamingClient() const { return m_streamingClient; }
    void SetAudioStreamingClient(CAudioStreamingDlg* client) { m_streamingClient = client; }

private:
    int m_configLockHolder = -1;
    int m_preferredLine = -1;
    CDatabaseHolder* m_databaseHolder = nullptr;
    int m_dynamicPreTalkIndex = -1;
    bool m_dynamicPreTalkRequested = false;
    bool m_dynamicPreTalkRefused = false;
    std::uint32_t m_dynamicPreTalkTick = 0; // never 0 while a request is outstanding
    CAudioStreamingDlg* m_streamingClient = nullptr;
};
