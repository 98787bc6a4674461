#pragma once
// CQx4: the product's unit object. It builds the product's information and
// configuration bases and GPIO processing containers, takes drive-A "CDM"
// files as configuration files too, and keeps the state of the call-handling
// and station commands (configuration lock, own line, dynamic PRE TALK).
#include "unit/kpl_base.h"

#include "registers/qx4_config_base.h"
#include "registers/qx4_info_base.h"
#include "unit/dial_number.h"
#include "unit/own_station.h"
#include "unit/recorded_hold_signal.h"

#include <cstdint>

// ---- call handling and station commands ----
#include "app/profile_storage.h" // the settings store keeps the history list
#include "unit/audio_level_telegram.h"
#include "unit/call_rules.h"
#include "unit/line_key_state.h"
#include "unit/station_message.h"
#include "unit/station_program_start.h"
#include "unit/unit_definitions.h"
#include "util/history_list.h"

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
// ---- end call handling and station commands ----

class CAudioStreamingDlg;
class CDatabaseHolder;

class CQx4 : public CKplBase {
public:
    CQx4();
    explicit CQx4(UnitServices services);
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
    // The streaming client among the unit's observers (not owned); null when there is none.
    CAudioStreamingDlg* GetAudioStreamingClient();

    // ==== call handling and station commands (qx4_calls.cpp, qx4_station.cpp,
    // qx4_line_commands.cpp, qx4_levels.cpp) ====
    // Lines are 0..5; every command ignores (false) any other line. Stations:
    // 1, 2 the studio keypads, 3..10 PC clients 1..8, 11 the automation PC;
    // kOwnStation stands for this PC where a command says so.
    static constexpr int kOwnStation = -1;
    static constexpr int kMaxDynamicPreTalkIndex = 5;

    // Receives the product's commands (22, 24, 28, 161, and the hold-signal
    // answer of command 5) before the base.
    bool OnDataTelegram(const CBasicTelegram& telegram) override;
    // Decodes the level sets, then hands the telegram to the level meters.
    bool OnAudioLevelTelegram(const CBasicTelegram& telegram) override;

    // -- calls (qx4_calls.cpp) --
    // Dials the number on the line: kind 0 (always on a POTS line) command 164,
    // kind 1 or 2 command 163. The number is prepared for the line and cut to 40
    // characters; the number as entered heads the last dialled numbers. With a
    // holding station (HoldingStation) the audio target follows. False when
    // nothing was sent (bad line, empty number, unknown kind).
    bool Dial(int line, int kind, int target, std::string_view number, int station, bool flag);
    // Command 169 for a ringing line (state 3) only, then the audio target when a
    // station holds the line.
    bool AcceptCall(int line, int target, int station, bool flag);
    // Command 170. Target 253 asks for this PC's dynamic PRE TALK channel first
    // (target 0 when none is assigned); lines on an exclusive target are moved to
    // HOLD before the line takes it.
    bool SetLineAudioTarget(int line, int target, int station, bool flag);
    // Command 166, then waits until the unit reports the line free: true at once
    // with seconds below 0 or a free line; otherwise whether it became free in time.
    bool DropLine(int line, int seconds);
    // Command 159; a line on a PRE TALK target keeps that target.
    bool SendLineDial(int code, int line, std::string_view number, int target);
    // Command 160 with the digits.
    bool SendDtmfDigit(int line, std::string_view digits);
    // Command 167 with the prepared number; the number heads the last dialled numbers.
    bool SendLineNumber(int line, std::string_view number);
    // Waits (pumping) up to `seconds` until test(state, hardware type) holds for the
    // line. False when the time runs out, and at once when the unit, its data model
    // or its link goes away meanwhile.
    using LineStateTest = std::function<bool(LineConnectionState state, std::uint32_t hardwareType)>;
    bool WaitForLineState(int line, const LineStateTest& test, int seconds);
    bool WaitForLineStateValue(int line, LineConnectionState value, int seconds);
    bool WaitForNetworkStatus(int line, const std::function<bool(int status)>& test, int seconds);
    // The line's state and audio target as the unit reported them; nothing for a
    // line above 5 or without an information base.
    std::optional<int> GetLineConnectionState(int line) const;
    std::optional<int> GetLineAudioTarget(int line) const;
    // The last dialled numbers ("LRL"), newest first.
    const CHistoryList& GetLastDialledNumbers() const { return m_lastDialled; }
    CallModeRules GetCallModeRules() const;

    // -- configuration lock and dynamic PRE TALK (qx4_station.cpp) --
    // Command 22. With wait: the station the unit names as holder within 2 s, -1
    // when it does not answer; without: -1 (the answer arrives later).
    int ClaimConfigLock(bool wait, int station = kOwnStation);
    // Command 23.
    void ReleaseConfigLock(int station = kOwnStation);
    // Commands 28 and 29.
    void RequestDynamicPreTalk(int station = kOwnStation);
    void ReleaseDynamicPreTalk(int station = kOwnStation);
    // Asks for a channel and waits up to 5 s: true with the channel's source from
    // the audio interface table; otherwise the request is given back.
    bool GetAssignedDynamicPreTalkSource(int& source);
    // The source of a dynamic PRE TALK channel (0 for an index outside 0..5).
    int GetDynamicPreTalkSource(int index) const;
    void SetDynamicPreTalkIndex(int index);

    // -- station messages (qx4_station.cpp) --
    // Command 24 from this PC's station. False when the message is too long for a telegram.
    bool SendStationMessage(StationMessage message);
    bool SendStationMessage(int target, int subCommand, int p1, int p2, std::uint32_t value1, std::uint32_t value2,
                            std::string_view text1, std::string_view text2, std::span<const std::uint8_t> data = {});
    // A received message: those from this PC or for another station are ignored (false).
    virtual bool OnStationMessage(const StationMessage& message);
    // How sub-command 127 starts programs (tests replace it); null restores the default.
    void SetProgramStarter(StationProgramStarter starter);

    // -- lines and unit settings (qx4_line_commands.cpp) --
    // Commands 15 and 19: with seconds of 1 or more, waits for the unit's answer;
    // true when it came without error, or when not waiting.
    bool SaveHoldSignal(int seconds);
    bool ReloadHoldSignal(int seconds);
    // -- the hold-signal file "C:HOLD.ALW" (qx4_hold_signal.cpp) --
    static constexpr int kHoldSignalReadTimeout = -18;
    // The hold signal as last read from the unit (reset when the link is lost).
    const CRecordedHoldSignalBase& GetHoldSignal() const { return m_holdSignal; }
    // Writes the signal as the unit file `name`: 0 once the write started, -5
    // without memory, the transfer's error when it cannot start.
    int WriteHoldSignalFile(const CRecordedHoldSignalBase& signal,
                            std::string_view name = CRecordedHoldSignalBase::kUnitFileName);
    // Reads "C:HOLD.ALW" and waits up to `seconds` for it: 0 when it came (the
    // signal's own result when it could not be taken), -18 when it did not, or
    // the transfer's error when the read cannot start.
    int ReadHoldSignal(int seconds);
    // A finished transfer: "C:HOLD.ALW" goes to the hold signal (flag 48), any
    // other file to ParseReceivedFile. 0 or a negative result.
    int OnHoldSignalTransfer(int id);
    // Takes a finished read of "C:HOLD.ALW" into the hold signal before the base goes on.
    void OnFileTransferComplete(int id, const CFileTransfer& transfer) override;

    // Every line's key mode becomes `code` (timers restarted); no preferred line; flag 60.
    void ResetAllLineStates(int code);
    // Sets (set) or clears the mask's bits of the line marks (information 0/64); flag 26.
    bool WriteInfoValue(bool set, std::uint32_t mask);
    bool WriteInfoBit(bool set, int bit) { return bit >= 0 && bit < 32 && WriteInfoValue(set, 1u << bit); }
    // Locks ((parameter << 4) | (code & 0x0F)) or unlocks the mask's lines, one
    // information write per run of consecutive lines; flag 26.
    bool SetLineLocks(std::uint32_t lineMask, bool lock, int code, int parameter);
    // In game-show mode (line 0's key mode 2) the own line whose caller pressed a
    // key first becomes the preferred line; -1 otherwise.
    int SelectQuickestKeyLine();
    // Writes the mode into register 50 and sends it; flag 26.
    bool SetOperationMode(unsigned mode);
    LineKeyState& GetLineKeyState(int line);
    // The unit's level sets A and B (21 signed entries each).
    const LevelSet& GetLevelSetA() const { return m_levelsA; }
    const LevelSet& GetLevelSetB() const { return m_levelsB; }
    // ==== end call handling and station commands ====

private:
    int m_configLockHolder = -1;
    int m_preferredLine = -1;
    CDatabaseHolder* m_databaseHolder = nullptr;
    int m_dynamicPreTalkIndex = -1;
    bool m_dynamicPreTalkRequested = false;
    bool m_dynamicPreTalkRefused = false;
    std::uint32_t m_dynamicPreTalkTick = 0; // never 0 while a request is outstanding

    // ==== call handling and station commands ====
    bool IsLineIndex(int line) const { return line >= 0 && line < kLineCount; }
    int OwnStationOr(int station) const { return station == kOwnStation ? GetOwnStation() : station; }
    // Waits (pumping, flag 26) until test() holds; nothing from test means the data is gone.
    bool WaitForLineCondition(const std::function<std::optional<bool>()>& test, int seconds);
    bool SendHoldSignalCommand(bool save, int seconds);
    bool OnConfigLockAnswer(const CBasicTelegram& telegram);
    bool OnStationMessageTelegram(const CBasicTelegram& telegram);
    bool OnDynamicPreTalkAnswer(const CBasicTelegram& telegram);
    bool OnLineKeyTelegram(const CBasicTelegram& telegram);
    bool OnHoldSignalAnswer(const CBasicTelegram& telegram);
    void OnDynamicPreTalkReleased();
    bool StartProgramForStation(const StationMessage& message);

    // Ten entries, read from the settings now and never written back.
    CHistoryList m_lastDialled{10, "LRL", false, true, GetSettings()};
    // Six lines and a spare, their timers started now.
    static std::array<LineKeyState, kLineCount + 1> MakeLineKeyStates();
    std::array<LineKeyState, kLineCount + 1> m_lineKeys = MakeLineKeyStates();
    LevelSet m_levelsA{};
    LevelSet m_levelsB{};
    int m_holdSignalError = 0; // of the unit's last hold-signal answer
    CRecordedHoldSignalBase m_holdSignal;
    int m_holdSignalReadResult = 0; // of the last "C:HOLD.ALW" taken
    StationProgramStarter m_programStarter = StartStationProgram;
    // ==== end call handling and station commands ====
};
