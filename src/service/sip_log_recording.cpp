/*
 * Switches a unit's SIP log on and off by console commands, keeps its SIP user filter, and builds
 * the captions and file names that go with the log. SipLogRecording holds only a reference to the
 * unit, so each query reads the unit's current data. Commands for the log and for registering pass
 * through SendSipCommand, which lets CommandsFor decide whether the service command must precede
 * them. The unit's information base may be absent; queries then answer false or empty.
 */
#include "service/sip_log_recording.h"

#include "platform/cp1252.h"
#include "registers/basic_configuration_base.h"
#include "registers/basic_information_base.h"
#include "unit/file_system_info.h"
#include "unit/kpl_base.h"
#include "util/field_excerpt.h"

#include <array>

namespace siplog {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Characters that cannot stand in a file name here or on the PCs the files go to.
bool IsForbiddenInFileName(char c)
{
    // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 names, would be
    // negative there, count as control characters and turn into '_'.
    return static_cast<unsigned char>(c) < 0x20 || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
}

// Dashes stand between hours, minutes and seconds because ':' is forbidden in file names. The text
// has 19 characters for a four-digit year, so the buffer of 32 holds it.
std::string Timestamp(const std::tm& localTime)
{
    std::array<char, 32> text{};
    const std::size_t length = std::strftime(text.data(), text.size(), "%Y-%m-%d %H-%M-%S", &localTime);
    return {text.data(), length};
}

} // namespace

std::vector<std::string> CommandsFor(std::string_view sipCommand, bool statusBitSet)
{
    std::vector<std::string> commands;
    if (!statusBitSet)
        commands.emplace_back(kServiceCommand);
    commands.emplace_back(sipCommand);
    return commands;
}

std::string WindowCaption(const std::string& unitName)
{
    return unitName.empty() ? "Record SIP Logfile" : "Record SIP Logfile - " + unitName;
}

std::string SafeFileNamePart(const std::string& unitName)
{
    std::string safe = unitName;
    for (char& c : safe) {
        if (IsForbiddenInFileName(c))
            c = '_';
    }
    // Replaces only the first dot of a pair and searches on from the same place, so overlapping
    // pairs are found too: "a...b" becomes "a_..b", then "a__.b".
    for (std::size_t at = safe.find(".."); at != std::string::npos; at = safe.find("..", at))
        safe[at] = '_';
    return safe;
}

std::string LogFileBaseName(const std::string& unitName, const std::tm& localTime)
{
    const std::string name = SafeFileNamePart(unitName);
    // Without a name its separator goes as well, so no empty field is left between two dashes.
    if (name.empty())
        return "SIPLOG - " + Timestamp(localTime);
    return "SIPLOG - " + name + " - " + Timestamp(localTime);
}

std::string TrimmedFilter(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

// Enough of the unit's answer to read its reason ("Unknown command: sip d1"),
// still one line of the window.
constexpr std::size_t kRefusalCharacters = 32;

// The refusal is converted to UTF-8 before it is cut to an excerpt, since the console line comes
// in the unit's narrow characters. An empty line means no refusal, and the state stands alone.
std::string StateText(bool logging, std::string_view refusalLine)
{
    std::string text = logging ? "Logfile started" : "Logfile stopped";
    if (!refusalLine.empty())
        text += " - the unit refused: " + FieldExcerpt(platform::Cp1252ToUtf8(refusalLine), kRefusalCharacters);
    return text;
}

// ---- SipLogRecording ----

bool SipLogRecording::IsLogging() const
{
    const CBasicInformationBase* const info = m_unit.GetInfoBase();
    return info != nullptr && (info->sipFlags.GetValue() & 1U) != 0;
}

// False also without an information base, so the service command is then sent rather than left
// out.
bool SipLogRecording::StatusBitSet() const
{
    const CBasicInformationBase* const info = m_unit.GetInfoBase();
    return info != nullptr && (info->logInStatus.GetValue() & 1U) != 0;
}

bool SipLogRecording::IsLogFilePresent() const
{
    return m_unit.GetFileSystemInfo().FileExists(kUnitLogFile);
}

std::string SipLogRecording::UnitName() const
{
    const CBasicConfigurationBase* const config = m_unit.GetConfigBase();
    return config != nullptr ? std::string(config->unitName.GetValue()) : std::string();
}

std::string SipLogRecording::Filter() const
{
    const CBasicInformationBase* const info = m_unit.GetInfoBase();
    return info != nullptr ? info->sipText.GetValue() : std::string();
}

std::vector<std::string> SipLogRecording::SendServiceCommandIfNeeded()
{
    if (StatusBitSet())
        return {};
    m_unit.SendStringCommand(kServiceCommand);
    return {kServiceCommand};
}

// The status bit is read once, before anything is sent, and the list returned is exactly what went
// out, in that order. With the bit clear, "sip d0" goes as two commands and the caller can expect
// two answers.
std::vector<std::string> SipLogRecording::SendSipCommand(std::string_view command)
{
    std::vector<std::string> commands = CommandsFor(command, StatusBitSet());
    for (const std::string& text : commands)
        m_unit.SendStringCommand(text);
    return commands;
}

// Compares after trimming, so typing " 42 " over a stored "42" sends nothing. False also when
// there is no information base to store in.
bool SipLogRecording::StoreFilter(std::string_view filter)
{
    CBasicInformationBase* const info = m_unit.GetInfoBase();
    const std::string trimmed = TrimmedFilter(filter);
    if (info == nullptr || trimmed == info->sipText.GetValue())
        return false;
    // The new value must be in the entry before SendInfoEntry is handed that entry.
    info->sipText.GetValue() = trimmed;
    m_unit.SendInfoEntry(info->sipText);
    return true;
}

// Unlike StoreFilter, sends the filter even when it is unchanged. It goes out before the command
// that switches the log on; without an information base only the commands are sent.
std::vector<std::string> SipLogRecording::StartLogging(std::string_view filter)
{
    if (CBasicInformationBase* const info = m_unit.GetInfoBase()) {
        info->sipText.GetValue() = TrimmedFilter(filter);
        m_unit.SendInfoEntry(info->sipText);
    }
    return SendSipCommand(kStartLogging);
}

std::vector<std::string> SipLogRecording::StopLogging()
{
    return SendSipCommand(kStopLogging);
}

std::vector<std::string> SipLogRecording::StartRegistering()
{
    return SendSipCommand(kStartRegistering);
}

bool SipLogRecording::CopyLogFileTo(const std::string& pcPath)
{
    return m_unit.CopyUnitFileToPc(kUnitLogFile, pcPath);
}

} // namespace siplog
