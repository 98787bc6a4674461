/*
 * Plays the unit's part in a password login: a telegram handler extracts the text, and OnPassword
 * records it, compares it and sends back a one-byte status.
 */
#include "unitsim/remote_control_gate.h"

#include "link/telegram.h"
#include "unitsim/simulated_unit.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace unitsim {

namespace {

constexpr std::uint8_t kPasswordType = 0x94;
constexpr std::uint8_t kStatusType = 0x95;

bool EqualNoCase(const std::string& a, const std::string& b)
{
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    // The casts keep negative char values out of tolower.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

RemoteControlGate::RemoteControlGate(SimulatedUnit& unit, std::string password)
    : m_unit(unit), m_password(std::move(password))
{
    m_unit.SetTelegramHandler(kPasswordType, [this](SimulatedUnit&, const COBNStyleTelegram& telegram) {
        std::string text;
        // The text ends at the first zero byte or, without one, at the end of the telegram.
        for (int i = kTelegramHeaderLength; i < telegram.GetReadableLength() && telegram.GetByte(i) != 0; ++i)
            text.push_back(static_cast<char>(telegram.GetByte(i)));
        OnPassword(text);
    });
}

RemoteControlGate::~RemoteControlGate()
{
    // The handler holds this gate's address, so it must not outlast it.
    m_unit.SetTelegramHandler(kPasswordType, nullptr);
}

std::vector<std::string> RemoteControlGate::Received() const
{
    const std::lock_guard lock(m_lock);
    return m_received;
}

void RemoteControlGate::OnPassword(const std::string& text)
{
    {
        // The password is recorded even when the gate is silent, and the lock is released before
        // the answer is sent.
        const std::lock_guard lock(m_lock);
        m_received.push_back(text);
    }
    if (m_silent.load())
        return;
    const std::array<std::uint8_t, 1> answer{EqualNoCase(text, m_password) ? kAccepted : kRefused};
    m_unit.SendTelegram(kStatusType, answer);
}

} // namespace unitsim
