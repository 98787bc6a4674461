// CQx4: the hold signal, line marks and locks, key modes and the operation mode.
#include "unit/qx4.h"

#include "link/telegram.h"
#include "platform/tick.h"
#include "registers/line_locks.h"
#include "registers/update_object.h"
#include "unit/call_command_telegrams.h"

namespace {

constexpr unsigned kLineMarksIndex = 64; // section 0: one bit per marked line
constexpr unsigned kOperationModeRegister = 50;

} // namespace

// The array has one entry more than there are lines: GetLineKeyState hands out that last one for
// an invalid index. All entries start from the same tick.
std::array<LineKeyState, CKplBase::kLineCount + 1> CQx4::MakeLineKeyStates()
{
    const std::uint32_t now = platform::GetTickCount();
    std::array<LineKeyState, kLineCount + 1> states;
    states.fill(LineKeyState(now));
    return states;
}

bool CQx4::SaveHoldSignal(int seconds)
{
    return SendHoldSignalCommand(true, seconds);
}

bool CQx4::ReloadHoldSignal(int seconds)
{
    return SendHoldSignalCommand(false, seconds);
}

// The flag and the error are reset before the telegram goes out, so that only an answer to this
// command can end the wait; OnHoldSignalAnswer sets both. With seconds below 1 the result is true
// as soon as the telegram was handed over and says nothing about the answer.
bool CQx4::SendHoldSignalCommand(bool save, int seconds)
{
    GetUpdateObject().SetFlag(kFlagHoldSignalStored, false);
    m_holdSignalError = 0;
    CKplTelegram telegram;
    if (save)
        FillSaveHoldSignalTelegram(telegram);
    else
        FillReloadHoldSignalTelegram(telegram);
    SendTelegram(telegram);
    if (seconds < 1)
        return true;
    // This object can be destroyed while the wait runs. The token is taken before it and checked
    // before a member is read again.
    const std::weak_ptr<const bool> alive = GetLifeToken();
    const bool answered = WaitPumping(kFlagHoldSignalStored, static_cast<std::uint32_t>(seconds), true);
    if (alive.expired())
        return false;
    // An answer with an error is no success.
    return answered && m_holdSignalError == 0;
}

void CQx4::ResetAllLineStates(int code)
{
    const std::uint32_t now = platform::GetTickCount();
    // The loop stops at kLineCount and leaves the spare entry alone.
    for (int line = 0; line < kLineCount; ++line)
        m_lineKeys[static_cast<std::size_t>(line)].SetStateCode(code, true, now);
    SetPreferredLine(-1);
    GetUpdateObject().SetFlag(kFlagLineKeys, true);
}

LineKeyState& CQx4::GetLineKeyState(int line)
{
    return m_lineKeys[IsLineIndex(line) ? static_cast<std::size_t>(line) : static_cast<std::size_t>(kLineCount)];
}

bool CQx4::WriteInfoValue(bool set, std::uint32_t mask)
{
    const bool sent = SendInfoValue32(kLineMarksIndex, set, mask);
    GetUpdateObject().SetFlag(kFlagLines, true);
    return sent;
}

bool CQx4::SetLineLocks(std::uint32_t lineMask, bool lock, int code, int parameter)
{
    CQx4InfoBase* const info = GetQx4InfoBase();
    if (info == nullptr)
        return false;
    // The leading :: calls the free function, not this method of the same name. The result true
    // means that there was an info base to work on; what the sends return is not looked at.
    for (const auto& telegram : ::SetLineLocks(info->lineLocks, lineMask, lock, code, parameter, &GetUpdateObject()))
        SendTelegram(*telegram);
    return true;
}

int CQx4::SelectQuickestKeyLine()
{
    if (m_lineKeys[0].GetStateCode() != LineKeyState::kModeGameShow)
        return -1;
    const std::uint32_t ownLines = ::GetOwnLineMask(GetStationFacts(), false);
    int quickest = -1;
    std::int64_t quickestDelay = 0;
    for (int line = 0; line < kLineCount; ++line) {
        if (((ownLines >> line) & 1u) == 0)
            continue;
        const std::int64_t delay = m_lineKeys[static_cast<std::size_t>(line)].GetKeyDelay();
        if (delay > 0 && (quickest < 0 || delay < quickestDelay)) {
            quickest = line;
            quickestDelay = delay;
        }
    }
    if (quickest >= 0)
        SetPreferredLine(quickest);
    return quickest;
}

bool CQx4::SetOperationMode(unsigned mode)
{
    CQx4ConfigBase* const config = GetQx4ConfigBase();
    if (config == nullptr)
        return false;
    // The base is changed first, because the send names only the register and not its new value.
    config->operationMode.SetMode(mode);
    const bool sent = SendConfigRegister(kOperationModeRegister);
    GetUpdateObject().SetFlag(kFlagLines, true);
    return sent;
}
