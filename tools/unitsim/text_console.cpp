/*
 * Answers text commands that arrive as telegrams of one type. The constructor registers a handler
 * that reads the command, records it, runs a matching action, then asks the custom command handler
 * and falls back to AnswerOf, and sends the answer in zero-terminated pieces. Settings and the
 * record live in a State shared by the console and that handler and guarded by its lock, so the
 * setters may be called from another thread while commands arrive.
 */
#include "unitsim/text_console.h"

#include "link/telegram.h"
#include "unitsim/simulated_unit.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <mutex>

namespace unitsim {

namespace {

constexpr std::uint8_t kTextType = 0x70;
// Text bytes per telegram unless set: a text command's room, the zero byte after it.
constexpr std::size_t kTextBytes = 120;

std::string Lowered(std::string text)
{
    // The parameter is unsigned char because tolower is undefined for negative values, which bytes
    // above 127 would give as plain char.
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

// Held by shared_ptr in both the console and the telegram handler, so a handler call still running
// while the console is destroyed keeps valid data.
struct TextConsole::State {
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    mutable std::mutex lock;
    std::vector<std::string> received;
    std::map<std::string, std::function<void()>> actions;
    CommandHandler handler;
    std::string firmware = "2.420";
    std::size_t textBytes = kTextBytes;
};

TextConsole::TextConsole(SimulatedUnit& unit) : m_unit(unit), m_state(std::make_shared<State>())
{
    m_unit.SetTelegramHandler(kTextType, [state = m_state](SimulatedUnit& target, const COBNStyleTelegram& telegram) {
        std::string command;
        for (int n = kTelegramHeaderLength; n < telegram.GetReadableLength(); ++n) {
            const auto byte = static_cast<char>(telegram.GetByte(n));
            if (byte == 0)
                break;
            command.push_back(byte);
        }
        std::function<void()> action;
        CommandHandler handler;
        std::string firmware;
        std::size_t textBytes = kTextBytes;
        {
            // Everything needed is copied under the lock and used after it is released. The action
            // and the handler may then call OnWord or Received themselves; with the lock held,
            // that would deadlock, as std::mutex is not recursive.
            const std::lock_guard guard(state->lock);
            state->received.push_back(command);
            // The whole trimmed line has to match, not its first word: "Reset " finds "reset", but
            // "reset now" does not.
            const auto found = state->actions.find(Lowered(Trimmed(command)));
            if (found != state->actions.end())
                action = found->second;
            handler = state->handler;
            firmware = state->firmware;
            textBytes = state->textBytes;
        }
        if (action)
            action();
        const auto uptime =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - state->started);
        std::optional<std::string> own = handler ? handler(Trimmed(command)) : std::nullopt;
        const std::string answer = own ? *own : AnswerOf(command, uptime, firmware);
        // An answer of 300 bytes with textBytes 120 goes out as 120, 120 and 60 bytes, each
        // followed by a zero byte. An empty answer from the handler sends no telegram.
        for (std::size_t at = 0; at < answer.size(); at += textBytes) {
            const std::string part = answer.substr(at, textBytes);
            std::vector<std::uint8_t> bytes(part.begin(), part.end());
            bytes.push_back(0);
            target.SendTelegram(kTextType, bytes);
        }
    });
}

void TextConsole::OnWord(const std::string& word, std::function<void()> action)
{
    const std::lock_guard guard(m_state->lock);
    m_state->actions[Lowered(word)] = std::move(action);
}

TextConsole::~TextConsole()
{
    m_unit.SetTelegramHandler(kTextType, nullptr);
}

void TextConsole::SetFirmwareVersion(std::uint32_t version)
{
    std::array<char, 24> text{};
    // The minor part is padded to three digits: 2420 becomes "2.420" and 2005 becomes "2.005".
    std::snprintf(text.data(), text.size(), "%u.%03u", version / 1000, version % 1000);
    const std::lock_guard guard(m_state->lock);
    m_state->firmware = text.data();
}

std::string TextConsole::AnswerOf(const std::string& command, std::chrono::seconds uptime, const std::string& firmware)
{
    const std::string line = Trimmed(command);
    // Just the first word is lowered for the comparison; the echoed line keeps its case. "Echo
    // Hi" is answered with "> Echo  Hi" and then "Hi".
    const std::string word = Lowered(line.substr(0, line.find(' ')));
    if (word.empty())
        return "> \r\n";
    if (word == "help")
        return "> help\r\nhelp    this list\r\nver     firmware version\r\nuptime  seconds since start\r\n"
               "echo    repeats its text\r\n";
    if (word == "ver")
        return "> ver\r\nQX4 firmware " + firmware + " (simulated unit)\r\n";
    if (word == "uptime")
        return "> uptime\r\nup " + std::to_string(uptime.count()) + " s\r\n";
    if (word == "echo")
        return "> " + line + "\r\n" + Trimmed(line.substr(4)) + "\r\n";
    return "> " + line + "\r\nUnknown command: " + line + "\r\n";
}

void TextConsole::SetCommandHandler(CommandHandler handler)
{
    const std::lock_guard guard(m_state->lock);
    m_state->handler = std::move(handler);
}

void TextConsole::SetTextBytesPerTelegram(std::size_t bytes)
{
    const std::lock_guard guard(m_state->lock);
    // At least 1, because with 0 the sending loop would never advance.
    m_state->textBytes = std::clamp<std::size_t>(bytes, 1, kTextBytes);
}

std::vector<std::string> TextConsole::Received() const
{
    const std::lock_guard guard(m_state->lock);
    return m_state->received;
}

} // namespace unitsim
