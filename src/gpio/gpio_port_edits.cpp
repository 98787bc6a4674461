/*
 * Turns port indexes into titles and names, and moves single GPIO ports between the configuration
 * and a dialog's working entry. A load copies the stored entry and parses its functions. An apply
 * puts the value bytes back and parses the stored entry again, so the functions it offers match
 * its new bytes. Names live apart from the port entries, in lists addressed by list number and
 * part, so the DHD and Ember+ applies write them as an extra step. An index without an entry gives
 * false before anything is written.
 */
#include "gpio/gpio_port_edits.h"

#include "gpio/gpio_function_tables.h"
#include "registers/gpio_port_record.h"
#include "unit/hardware_information.h"

#include <cstdio>

namespace gpio_ports {

namespace {

// These sizes split a port index into a list (quotient) and a part inside it (remainder), so
// changing one moves existing names to other ports.
constexpr int kNamesPerList = 32;
constexpr int kAliasesPerList = 64;
constexpr int kEmberNameLists = 3;
constexpr int kAliasLists = 2;
// The position is the path-name part: EmberTitle reads part 1 for ports 0..31 and part 2 for ports
// 32..63, and no port leads to part 0.
constexpr const char* kPathDefaults[] = {"qx4PreDefinedGPIO", "qx4GPIO_1", "qx4GPIO_2"};

template <typename... Args>
std::string Format(const char* format, Args... args)
{
    // Longer text is cut at 159 characters. The arguments go straight to a C variadic call, so a
    // std::string has to be passed as c_str().
    char text[160];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// The relay's pins A, B, C and its contact type (pin D), when the hardware names them.
bool RelayPins(const CHardwareInformation* hardware, int relay, int (&pins)[4])
{
    return hardware != nullptr && hardware->GetRelayPins(relay, pins[0], pins[1], pins[2], pins[3]);
}

// Returns a reference into the configuration, so SetPart on an element edits the stored list and
// not a copy.
auto& EmberNames(CQx4ConfigBase& config, bool output)
{
    return output ? config.emberPlusGpoNames : config.emberPlusGpiNames;
}

const auto& EmberNames(const CQx4ConfigBase& config, bool output)
{
    return output ? config.emberPlusGpoNames : config.emberPlusGpiNames;
}

} // namespace

std::string TtlTitle(int port, const CHardwareInformation* hardware)
{
    int pin = -1;
    // The pin has to come back as 0 or more, otherwise the title carries the port number alone.
    // Port 2 on pin 7 reads "TTL 3 (Pin 7)".
    if (hardware != nullptr && hardware->GetTtlPin(port, pin) && pin >= 0)
        return Format("TTL %d (Pin %d)", port + 1, pin);
    return Format("TTL %d", port + 1);
}

std::string RelayTitle(int relay, const CHardwareInformation* hardware)
{
    int pins[4] = {-1, -1, -1, -1};
    // Without hardware data the title gets no pins and contact type -1, which is neither of the
    // two types RelayContactText knows.
    if (!RelayPins(hardware, relay, pins))
        return gpio_tables::RelayTitle(relay, std::nullopt, -1);
    return gpio_tables::RelayTitle(relay, gpio_tables::RelayPins{pins[0], pins[1], pins[2]}, pins[3]);
}

std::string RelayContactText(const CHardwareInformation* hardware)
{
    int pins[4] = {-1, -1, -1, -1};
    // Relay 0 is asked on behalf of all relays, since the text is not tied to one of them. A
    // contact type other than 0 or 1 gives an empty text.
    if (!RelayPins(hardware, 0, pins))
        return "";
    return pins[3] == 0 ? "Relay is normaly closed." : pins[3] == 1 ? "Relay is normaly open." : "";
}

std::string DhdTitle(int port)
{
    return Format("DHD %d", port + 1);
}

std::string EmberTitle(const CQx4ConfigBase& config, bool output, int port)
{
    // Port 40 gives part 40 / 32 + 1 = 2, so with the default path names an input is titled
    // "Ember+ Input qx4GPIO_2 41".
    const std::string part = GetEmberPathName(config, port / kNamesPerList + 1);
    return Format(output ? "Ember+ Output %s %d" : "Ember+ Input %s %d", part.c_str(), port + 1);
}

std::string GetDhdAlias(const CQx4ConfigBase& config, int port)
{
    // The range check has to come before the division, because the quotient indexes the lists
    // directly. Port 70 is part 6 of list 1.
    if (port < 0 || port >= kAliasLists * kAliasesPerList)
        return "";
    return config.nameLists[static_cast<std::size_t>(port / kAliasesPerList)].GetValue().GetPart(port %
                                                                                                 kAliasesPerList);
}

void SetDhdAlias(CQx4ConfigBase& config, int port, const std::string& alias)
{
    if (port < 0 || port >= kAliasLists * kAliasesPerList)
        return;
    config.nameLists[static_cast<std::size_t>(port / kAliasesPerList)].GetValue().SetPart(port % kAliasesPerList,
                                                                                          alias);
}

std::string GetEmberName(const CQx4ConfigBase& config, bool output, int port)
{
    // Covers ports 0..95, for example port 40 as part 8 of list 1. An index outside reads as an
    // empty name, and SetEmberName ignores it.
    if (port < 0 || port >= kEmberNameLists * kNamesPerList)
        return "";
    return EmberNames(config, output)[static_cast<std::size_t>(port / kNamesPerList)].GetValue().GetPart(port %
                                                                                                         kNamesPerList);
}

void SetEmberName(CQx4ConfigBase& config, bool output, int port, const std::string& name)
{
    if (port < 0 || port >= kEmberNameLists * kNamesPerList)
        return;
    EmberNames(config, output)[static_cast<std::size_t>(port / kNamesPerList)].GetValue().SetPart(port % kNamesPerList,
                                                                                                  name);
}

std::string GetEmberPathName(const CQx4ConfigBase& config, int part)
{
    return config.emberPlusPathNames.GetValue().GetPart(part);
}

void FillEmberDefaults(CQx4ConfigBase& config, bool output, int port)
{
    // Only an empty identifier is replaced, so a name the user typed survives.
    if (GetEmberName(config, output, port).empty())
        SetEmberName(config, output, port,
                     output ? gpio_tables::DefaultGpoName(port) : gpio_tables::DefaultGpiName(port));
    // All three path names are checked whichever port is edited, as they are shared by the ports.
    for (int part = 0; part < 3; ++part) {
        if (GetEmberPathName(config, part).empty())
            config.emberPlusPathNames.GetValue().SetPart(part, kPathDefaults[part]);
    }
}

bool LoadTtlPort(CQx4ConfigBase& config, int port, CQx4TtlConfiguration& working)
{
    CQx4TtlConfiguration* entry = config.GetTtlEntry(port);
    if (entry == nullptr)
        return false;
    // The dialog edits this copy, so leaving it without an apply keeps the configuration
    // unchanged.
    working.CopyFrom(*entry);
    working.ParseFunctions();
    return true;
}

bool ApplyTtlPort(CQx4ConfigBase& config, int port, const CQx4TtlConfiguration& working)
{
    CQx4TtlConfiguration* entry = config.GetTtlEntry(port);
    if (entry == nullptr)
        return false;
    // Only the value bytes are taken over, so the functions parsed from the old bytes must be read
    // again.
    entry->GetValue() = working.GetValue();
    entry->ParseFunctions();
    return true;
}

bool LoadRelay(CQx4ConfigBase& config, int relay, CQx4RelayConfiguration& working)
{
    CQx4RelayConfiguration* entry = config.GetRelayEntry(relay);
    if (entry == nullptr)
        return false;
    working.CopyFrom(*entry);
    working.ParseFunctions();
    return true;
}

bool ApplyRelay(CQx4ConfigBase& config, int relay, const CQx4RelayConfiguration& working)
{
    CQx4RelayConfiguration* entry = config.GetRelayEntry(relay);
    if (entry == nullptr)
        return false;
    entry->GetValue() = working.GetValue();
    entry->ParseFunctions();
    return true;
}

bool LoadDhdPort(CQx4ConfigBase& config, int port, CQx4TtlConfiguration& working, std::uint32_t& id)
{
    CDhdSetLogicConfiguration* entry = config.GetDhdSetLogicEntry(port);
    if (entry == nullptr)
        return false;
    // A used length below 4 loads as an empty record; one past the room is refused.
    if (!working.LoadRecord(entry->GetValue(), CDhdSetLogicConfiguration::kRecordSkip))
        working.Reset();
    // Parsed after a reset as well, so the dialog also opens on an unreadable record, with an
    // empty port and its stored id.
    working.ParseFunctions();
    id = entry->GetDhdId();
    return true;
}

bool ApplyDhdPort(CQx4ConfigBase& config, int port, const CQx4TtlConfiguration& working, std::uint32_t id,
                  const std::string& alias)
{
    CDhdSetLogicConfiguration* entry = config.GetDhdSetLogicEntry(port);
    if (entry == nullptr)
        return false;
    // StoreRecord refuses a record that does not fit the 171 bytes after the id.
    if (!working.StoreRecord(entry->GetValue(), CDhdSetLogicConfiguration::kRecordSkip))
        return false;
    // The id and alias follow only once the record has been stored, so a refused record does not
    // leave them changed beside the old functions.
    entry->SetDhdId(id);
    entry->ParseFunctions();
    SetDhdAlias(config, port, alias);
    return true;
}

bool LoadEmberInput(CQx4ConfigBase& config, int port, CQx4TtlConfiguration& working)
{
    CQx4TtlConfiguration* entry = config.GetEmberPGpiEntry(port);
    if (entry == nullptr)
        return false;
    working.CopyFrom(*entry);
    // Clears the output bit in the working copy only. The stored entry keeps its bit until
    // ApplyEmberInput.
    ShowAsInput(working);
    return true;
}

bool ApplyEmberInput(CQx4ConfigBase& config, int port, const CQx4TtlConfiguration& working,
                     const std::string& identifier)
{
    CQx4TtlConfiguration* entry = config.GetEmberPGpiEntry(port);
    if (entry == nullptr)
        return false;
    entry->GetValue() = working.GetValue();
    ShowAsInput(*entry);
    // The identifier is set before the defaults are considered: an empty one on a port with a
    // function is then replaced by the default name.
    SetEmberName(config, false, port, identifier);
    // The functions as just stored decide the defaults.
    if (entry->GetFunction1Code() != 0 || entry->GetFunction2Code() != 0)
        FillEmberDefaults(config, false, port);
    return true;
}

bool LoadEmberOutput(CQx4ConfigBase& config, int port, CQx4RelayConfiguration& working)
{
    CQx4RelayConfiguration* entry = config.GetEmberPGpoEntry(port);
    if (entry == nullptr)
        return false;
    working.CopyFrom(*entry);
    working.ParseFunctions();
    return true;
}

bool ApplyEmberOutput(CQx4ConfigBase& config, int port, const CQx4RelayConfiguration& working,
                      const std::string& identifier)
{
    CQx4RelayConfiguration* entry = config.GetEmberPGpoEntry(port);
    if (entry == nullptr)
        return false;
    entry->GetValue() = working.GetValue();
    entry->ParseFunctions();
    SetEmberName(config, true, port, identifier);
    // Needs the parse above, since the code is read from the stored entry. An output without a
    // function may stay unnamed.
    if (entry->GetOutputFunction().GetStoredCode() != 0)
        FillEmberDefaults(config, true, port);
    return true;
}

void ShowAsInput(CQx4TtlConfiguration& entry)
{
    // Value byte 0 follows the 16-bit used length.
    entry.GetValue()[2] &= static_cast<std::uint8_t>(~gpio_port::kOutputPortBit);
    // The parse must follow the change of the bit, so that the entry is read as an input.
    entry.ParseFunctions();
}

} // namespace gpio_ports
