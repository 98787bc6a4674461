/*
 * Fills the controls of a GPIO parameter panel from a stored function record, and turns the same
 * record into one line of text. The four class methods switch on the function code, which decides
 * what the parameter bytes mean, so a Show method and its Describe counterpart have to read the
 * bytes alike. Shared helpers build the choice lists and skip null controls; the data of an item
 * generally matches the stored value. The configuration narrows and names the choices, and it may
 * be null. ShowOutput can rewrite the record, while the other three only read it.
 */
#include "gpio/gpio_parameter_editors.h"

#include "gpio/gpio_function_tables.h"
#include "platform/cp1252.h"
#include "registers/gpio_function.h"
#include "registers/gpio_product_function_lists.h"
#include "registers/line_states.h"
#include "registers/qx4_config_base.h"
#include "unit/alarm_state.h"
#include "unit/config_storage.h"
#include "unit/gpio_function_names.h"
#include "unit/qx4.h"
#include "unit/unit_definitions.h"
#include "util/sorted_string_list.h"
#include "util/split_path.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

namespace gpio_editors {

namespace {

constexpr int kLineCount = 6;
// The same stored 255 stands for "Any" or for "DROP line"; the flags of a list or text decide
// which.
constexpr long kAnyValue = 255;
// 128 and 129 lie outside the line values 0 to 5, so one parameter can hold either a line or a
// whole studio.
constexpr int kStudio1Line = 128;
constexpr int kStudio2Line = 129;
// StoredNumber stops at the first character outside the set it is given, so removing a character
// here would cut short the stored numbers that contain it.
constexpr const char* kDialCharacters = "0123456789+-*#";
constexpr const char* kTransferCharacters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ()-/\\_.!~&=$;?%*'+,#@";

// The arguments go straight to snprintf, so each must match its conversion, and a std::string has
// to be passed as c_str(). Text beyond 255 characters is cut.
template <typename... Args>
std::string Format(const char* format, Args... args)
{
    char text[256];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

void Show(IGpioControl* control)
{
    if (control != nullptr)
        control->Show(true);
}

// Setting a text also shows the label. Code that wants a label filled but hidden, such as output
// function 21, calls SetText itself.
void Label(IGpioLabel* label, const std::string& text)
{
    if (label == nullptr)
        return;
    label->SetText(text);
    label->Show(true);
}

// Empties the combo, fills it and selects the stored value (no selection when the
// list does not hold it, or the fallback).
void FillCombo(IGpioComboBox* combo, const std::vector<std::pair<std::string, long>>& items, long selected,
               long fallback = -1)
{
    if (combo == nullptr)
        return;
    combo->ResetContent();
    for (const auto& [text, data] : items)
        combo->AddItem(text, data);
    // A negative fallback means there is none. Several lists depend on the configuration, so a
    // value stored under another configuration can be absent here.
    if (!combo->SelectByData(selected) && fallback >= 0)
        combo->SelectByData(fallback);
    combo->Show(true);
}

void Edit(IGpioEdit* edit, const std::string& text, int limit = -1)
{
    if (edit == nullptr)
        return;
    // The default of -1 leaves the limit of the edit untouched.
    if (limit > 0)
        edit->SetLimitText(limit);
    edit->SetText(text);
    edit->Show(true);
}

// A missing configuration counts as not set up. The entry must be a valid index of controlPorts;
// the callers pass 0 and 4 to 7.
bool StationEntrySet(const CQx4ConfigBase* config, std::size_t entry)
{
    return config != nullptr && config->controlPorts[entry].GetValue() != 0;
}

bool TwoStudios(const CQx4ConfigBase* config)
{
    return config != nullptr && IsTwoStudioMode(static_cast<OperationMode>(config->operationMode.GetMode()));
}

// -1 stands for a missing configuration and matches none of the interface types the callers
// compare it with.
int ConfiguredLineInterface(const CQx4ConfigBase* config)
{
    return config != nullptr ? static_cast<int>(config->lineInterface.GetValue()) : -1;
}

// "ISDN ", "POTS ", "VoIP " by the configured line interface; empty otherwise.
std::string InterfacePrefix(const CQx4ConfigBase* config)
{
    // The negative value is sorted out before the cast to unsigned, which would turn -1 into a
    // very large type number.
    const int type = ConfiguredLineInterface(config);
    if (type < 0)
        return "";
    if (CLineInterfaceConfig::IsIsdnType(static_cast<std::uint32_t>(type)))
        return "ISDN ";
    if (type == 1)
        return "POTS ";
    if (type == 6)
        return "VoIP ";
    return "";
}

std::string InputLineLabel(const CQx4ConfigBase* config)
{
    return InterfacePrefix(config) + "Line:";
}

std::string OutputLineLabel(const CQx4ConfigBase* config)
{
    return InterfacePrefix(config) + "Line :";
}

std::vector<std::pair<std::string, long>> LineItems()
{
    std::vector<std::pair<std::string, long>> items;
    items.reserve(kLineCount);
    for (int line = 0; line < kLineCount; ++line)
        items.emplace_back(std::to_string(line + 1), line);
    return items;
}

std::vector<std::pair<std::string, long>> OutputLineItems(const CQx4ConfigBase* config)
{
    std::vector<std::pair<std::string, long>> items = LineItems();
    // The studio entries depend on the operation mode, so a stored 128 or 129 finds no entry
    // outside a two-studio mode.
    if (TwoStudios(config)) {
        items.emplace_back("Studio 1", kStudio1Line);
        items.emplace_back("Studio 2", kStudio2Line);
    }
    items.emplace_back("Any", kAnyValue);
    return items;
}

// Each flag group adds a block of sources, and bits not tested here have no effect. With 0x4059,
// the bits 0x08 and 0x10 add source 0, 0x40 adds 3 to 8, and 0x01 adds 16 to 21 plus those of 22
// to 25 whose station is set up. The bit 0x4000 adds nothing.
std::vector<std::pair<std::string, long>> AudioLineItems(unsigned flags, const CQx4ConfigBase* config)
{
    std::vector<std::pair<std::string, long>> items;
    items.reserve(24);
    const auto add = [&items](int source) {
        items.emplace_back(GetAudioSourceName(source), source);
    };
    if ((flags & 0x38) != 0)
        add(0);
    if ((flags & 0xC0) != 0) {
        for (int source = 3; source <= 8; ++source)
            add(source);
    }
    if ((flags & 0x1) != 0) {
        // Source 22 below checks station entry 4 and source 25 checks entry 7. Without a
        // configuration none of those four is offered.
        for (int source = 16; source <= 21; ++source)
            add(source);
        // The PRE TALK sources of PC clients 5..8 exist when their stations are set up.
        for (int source = 22; source <= 25; ++source) {
            if (StationEntrySet(config, static_cast<std::size_t>(source - 22 + 4)))
                add(source);
        }
    }
    // Both entries carry 255, so a list has to ask for one of them at most, as the flag sets in
    // this file do.
    if ((flags & 0x100) != 0)
        items.emplace_back("Any", kAnyValue);
    if ((flags & 0x200) != 0)
        items.emplace_back("DROP line", kAnyValue);
    return items;
}

// These bits lie outside those AudioLineItems tests, so the two lists can be joined. 0x1C00 gives
// the first two entries and 0x3C00 all three; 0x800 is not tested. TargetText names the same
// values 1, 2 and 247.
std::vector<std::pair<std::string, long>> PseudoTargetItems(unsigned flags)
{
    std::vector<std::pair<std::string, long>> items;
    items.reserve(3);
    if ((flags & 0x400) != 0)
        items.emplace_back("Any PRETALK", 1);
    if ((flags & 0x1000) != 0)
        items.emplace_back("Any ON AIR", 2);
    if ((flags & 0x2000) != 0)
        items.emplace_back("Any PRETALK or ON AIR", 247);
    return items;
}

// Group 0 covers all lines under the word the caller passes; 1 and 2 are offered only in a
// two-studio mode.
std::vector<std::pair<std::string, long>> LineGroupItems(const char* all, const CQx4ConfigBase* config)
{
    std::vector<std::pair<std::string, long>> items;
    items.reserve(3);
    items.emplace_back(all, 0);
    if (TwoStudios(config)) {
        items.emplace_back("Studio 1", 1);
        items.emplace_back("Studio 2", 2);
    }
    return items;
}

// PC clients 1..8 (stations 3..10); all eight only when station entry 0 is set up.
std::vector<std::pair<std::string, long>> PcClientItems(const CQx4ConfigBase* config, bool asStationBits)
{
    // Without station entry 0, or without a configuration, the list ends at PC 4.
    const int count = StationEntrySet(config, 0) ? gpio_tables::kPcClientCount : gpio_tables::kPcClientCount / 2;
    std::vector<std::pair<std::string, long>> items;
    items.reserve(static_cast<std::size_t>(count));
    for (int pc = 1; pc <= count; ++pc) {
        const int station = gpio_tables::kFirstPcStation + pc - 1;
        // PC 3 is station 5: its data is 1 << 5 = 32 for a record that holds a station mask, and 5
        // for one that holds the station number.
        items.emplace_back(Format("PC %d", pc), asStationBits ? static_cast<long>(1L << station) : station);
    }
    return items;
}

// The stored text of a number parameter, cut before its first character outside the set.
std::string StoredNumber(const gpio_function::Record& record, std::size_t at, std::string_view allowed)
{
    std::string narrow;
    // Reading ends at a zero byte, at a character outside the set or at the end of the parameter
    // block, so a full block needs no terminator. With the dial characters, "12a4" reads as "12".
    for (std::size_t i = at; i < gpio_function::kParameterBytes; ++i) {
        const char c = static_cast<char>(record.GetParameter(i));
        if (c == 0 || allowed.find(c) == std::string_view::npos)
            break;
        narrow += c;
    }
    // The conversion from Windows-1252 comes last, because the comparison above works on single
    // bytes.
    return platform::Cp1252ToUtf8(narrow);
}

// Unlike StoredNumber this takes any character up to the first zero byte, since commands and
// preset names are free text.
std::string StoredText(const gpio_function::Record& record, std::size_t at)
{
    std::string narrow;
    for (std::size_t i = at; i < gpio_function::kParameterBytes && record.GetParameter(i) != 0; ++i)
        narrow += static_cast<char>(record.GetParameter(i));
    return platform::Cp1252ToUtf8(narrow);
}

// Reads four bytes with the most significant first, so at + 3 must still be a parameter index.
std::uint32_t BigEndian32(const gpio_function::Record& record, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | record.GetParameter(at + i);
    return value;
}

// Bytes 0 and 1 form an unsigned entry number and bytes 2 to 5 a signed value. The bytes 1, 44
// show as 300, and FF FF FF FE shows as -2.
void ShowEntryAndValue(const gpio_function::Record& record, const GpioParameterPanel& panel)
{
    Label(panel.label3, "Entry ID / Value:");
    Edit(panel.read.edit1, std::to_string(record.GetParameter(0) << 8 | record.GetParameter(1)));
    Edit(panel.read.edit2, std::to_string(static_cast<std::int32_t>(BigEndian32(record, 2))));
}

std::string AudioSourceName(int value)
{
    return GetAudioSourceName(value);
}

} // namespace

// Appends only: unlike FillCombo it neither empties the combo nor selects an item or shows it, so
// those steps are left to the caller.
void FillAudioLines(IGpioComboBox* combo, unsigned flags, const CQx4ConfigBase* config)
{
    if (combo == nullptr)
        return;
    for (const auto& [text, data] : AudioLineItems(flags, config))
        combo->AddItem(text, data);
}

// Looks for a name in three steps: the group names when a word such as "Any" is passed, then the
// special values, then the plain audio source. Value 2 with "Any" gives "Any ON AIR"; with an
// empty word it goes on to GetAudioSourceName(2).
std::string TargetText(int value, unsigned flags, const std::string& any)
{
    std::string text;
    if (!any.empty()) {
        switch (value) {
        case 0:
            text = any + " HOLD";
            break;
        case 1:
            text = any + " PRETALK";
            break;
        case 2:
            text = any + " ON AIR";
            break;
        case 247:
            text = any + " PRETALK or ON AIR";
            break;
        default:
            break;
        }
    }
    if (text.empty()) {
        // 251 needs no flag, while 253 and 255 have their special meaning only under the matching
        // flag. If both 0x100 and 0x200 are set, "Any" wins.
        if (value == 251)
            text = "ON AIR (Associated Studio)";
        else if (value == 253 && (flags & 0x2) != 0)
            text = "My PRETALK";
        else if (value == 255 && (flags & 0x100) != 0)
            text = "Any";
        else if (value == 255 && (flags & 0x200) != 0)
            text = "DROP line";
    }
    return text.empty() ? AudioSourceName(value) : text;
}

std::string PcClientText(std::uint32_t stationMask)
{
    // Stations 3..10 are the PC clients; a mask without one names none.
    const int station = std::countr_zero(stationMask);
    // std::countr_zero returns 32 for an empty mask, which this check turns into "-". The mask
    // 0x20 gives station 5 and so "PC 3". Only the lowest set bit counts.
    if (station < gpio_tables::kFirstPcStation || station >= gpio_tables::kFirstPcStation + gpio_tables::kPcClientCount)
        return "-";
    return Format("PC %d", station - 2);
}

std::string OutputLineText(int line, const CQx4ConfigBase* config)
{
    if (line == kStudio1Line || line == kStudio2Line)
        return Format("Studio %d", line - kStudio1Line + 1);
    std::string prefix;
    // The prefix follows the type of the single line, not the unit-wide interface that
    // InterfacePrefix reads. Values from 6 up get no prefix.
    if (config != nullptr && line < kLineCount) {
        if (config->IsVoipLine(line))
            prefix = "VoIP ";
        else if (config->IsPotsLine(line))
            prefix = "POTS ";
        else if (config->IsIsdnLine(line))
            prefix = "ISDN ";
    }
    // InterfacePrefix returns an empty text without a configuration, so this reads "Any Line"
    // whatever interface is configured.
    if (line == kAnyValue)
        return "Any " + InterfacePrefix(nullptr) + "Line";
    return Format("%sLine %d", prefix.c_str(), line + 1);
}

} // namespace gpio_editors

using namespace gpio_editors;

namespace {

// Codes 35 and 39 lie between these but take a single line instead of a group, and have their own
// cases in the switches.
bool IsLineGroupCode(int code)
{
    return (code >= 27 && code <= 34) || code == 40 || code == 41;
}

// Parameter 0 is the line group and parameter 1 the second choice, whose list depends on the code.
// Codes 28 to 32 go on to combo4 with parameter 2, and of these 28, 29 and 32 also use combo3 for
// parameter 3. Code 40 has the group alone.
void ShowLineGroupEditor(const CTtlInputFunction& f, int code, const CQx4ConfigBase* config,
                         const GpioParameterPanel& panel)
{
    const bool all = code == 31 || code == 40;
    Label(panel.label1, "Line:");
    FillCombo(panel.read.combo1, LineGroupItems(all ? "All" : "Any", config), f.GetParameter(0));
    if (code == 40)
        return;
    Label(panel.label2, code == 31 ? "Pre State:" : code == 33 ? "Command:" : "Audio Line:");
    std::vector<std::pair<std::string, long>> second;
    if (code == 27 || code == 34 || code == 41) {
        second = AudioLineItems(0x40D9, config);
    } else if (code == 28) {
        second = AudioLineItems(0x1, config);
    } else if (code == 29 || code == 32) {
        second = AudioLineItems(0xC0, config);
    } else if (code == 30) {
        // The group targets come first and the single sources are moved in behind them, so code 30
        // lists the values 1, 2, 0, 255 and 252 in that order.
        second = PseudoTargetItems(0x1C00);
        for (auto& item : AudioLineItems(0x118, config))
            second.push_back(std::move(item));
        second.emplace_back("-", 252);
    } else if (code == 31) {
        second = PseudoTargetItems(0x3C00);
        for (auto& item : AudioLineItems(0x4059, config))
            second.push_back(std::move(item));
    } else if (code == 33) {
        second = {{"UNLOCK caller lines", 0}, {"LOCK caller lines", 1}};
    }
    FillCombo(panel.read.combo2, second, f.GetParameter(1));
    if (code == 28 || code == 29 || code == 32) {
        // The toggle byte is optional: a record with fewer than four parameter bytes counts as
        // off. Every value other than 0 selects the entry with data 1.
        const bool toggle = f.GetParameterLength() >= 4 && f.GetParameter(3) != 0;
        FillCombo(panel.read.combo3, {{"-", 0}, {"HOLD Toggle Mode", 1}}, toggle ? 1 : 0);
        Label(panel.label3, "Post State:");
        // 0x218 keeps this list down to source 0 and "DROP line".
        FillCombo(panel.read.combo4, AudioLineItems(0x218, config), f.GetParameter(2));
    } else if (code == 30) {
        Label(panel.label3, "or:");
        FillCombo(panel.read.combo4,
                  {{"-", 0}, {"Incoming Calls", 1}, {"Outgoing Calls", 2}, {"Incoming and Outgoing Calls", 3}},
                  f.GetParameter(2));
    } else if (code == 31) {
        Label(panel.label3, "Audio Line:");
        FillCombo(panel.read.combo4, AudioLineItems(0x4059, config), f.GetParameter(2));
    }
}

// Names the fields in the order the editor shows them. Code 33 with the bytes 2, 1 gives ":Line(s)
// Studio 2:Command:LOCK caller lines" in a two-studio mode.
std::string DescribeLineGroup(const CTtlInputFunction& f, int code, const CQx4ConfigBase* config)
{
    const int group = f.GetParameter(0);
    std::string groupText;
    // A stored group counts only in a two-studio mode; otherwise the function code decides the
    // word.
    if (group != 0 && TwoStudios(config))
        groupText = Format("Studio %d", group);
    else if (code == 27 || code == 30 || code == 34 || code == 41)
        groupText = "Any";
    else if (code == 31 || code == 40)
        groupText = "All";
    std::string label;
    std::string value;
    if (code == 31) {
        label = "Pre State:";
        value = TargetText(f.GetParameter(1), 0x7441, "Any");
    } else if (code == 33) {
        label = "Command:";
        value = f.GetParameter(1) != 0 ? "LOCK caller lines" : "UNLOCK caller lines";
    } else if (code != 40) {
        label = "Audio Line:";
        // 0x7CDB contains the bit 0x2, so 253 reads as "My PRETALK" here; the 0x7441 used for code
        // 31 does not contain it.
        value = TargetText(f.GetParameter(1), 0x7CDB, "Any");
    }
    // Code 40 leaves the label empty, so its text ends after the group.
    std::string text = label.empty() ? ":Line(s) " + groupText : ":Line(s) " + groupText + ":" + label + value;
    if (code == 28 || code == 29 || code == 32) {
        // The length is checked before byte 3 is read, by the same rule as in ShowLineGroupEditor,
        // so that text and editor agree on the mode.
        if (f.GetParameterLength() > 3 && f.GetParameter(3) != 0)
            text += ":HOLD Toggle Mode";
        const int post = f.GetParameter(2);
        text += ":Post State:";
        // Three values are named before TargetText sees them, as it would call 251 "ON AIR
        // (Associated Studio)". 255 goes through and reads "DROP line" because of the bit 0x200.
        text += post == 0     ? "My HOLD"
                : post == 251 ? "My ON AIR"
                : post == 253 ? "My PRETALK"
                              : TargetText(post, 0x218, "");
    } else if (code == 30) {
        static constexpr const char* kDirections[] = {"", "Incoming Calls", "Outgoing Calls",
                                                      "Incoming and Outgoing Calls"};
        const int direction = f.GetParameter(2);
        // The range check guards the table index; 0 adds no text.
        if (direction >= 1 && direction <= 3)
            text += std::string(":or:") + kDirections[direction];
    } else if (code == 31) {
        // With an empty word and none of the bits 0x2, 0x100 and 0x200 set, only 251 gets a
        // special name; other values become audio source names.
        text += ":Audio Line:" + TargetText(f.GetParameter(2), 0x4018, "");
    }
    return text;
}

// Audio line for start and retrieve, the number for start only.
void ShowTransferCommand(int command, const GpioParameterPanel& panel)
{
    // Only the visibility changes here, not the contents. 64 shows both pairs, 66 just the audio
    // line, and 67 neither. The casts give label and input control the common type that the braced
    // list needs.
    for (IGpioControl* control :
         {static_cast<IGpioControl*>(panel.label3), static_cast<IGpioControl*>(panel.read.combo4)}) {
        if (control != nullptr)
            control->Show(command != 67);
    }
    for (IGpioControl* control :
         {static_cast<IGpioControl*>(panel.label4), static_cast<IGpioControl*>(panel.read.edit3)}) {
        if (control != nullptr)
            control->Show(command == 64);
    }
}

void ShowPresetEditor(const CTtlInputFunction& f, const GpioEditContext& context, const GpioParameterPanel& panel)
{
    std::string name;
    // The stored text can be a path while the storage lists names, so only the name part is used
    // for the comparison.
    SplitPath(StoredText(f, 0), nullptr, nullptr, &name, nullptr);
    const CConfigStorage<CQx4ConfigBase>* storage =
        context.unit != nullptr ? context.unit->GetConfigStorage() : nullptr;
    // Without a storage to list, or a combo to list it in, the stored text goes into the edit in
    // full, path included.
    if (storage == nullptr || panel.read.combo1 == nullptr) {
        Label(panel.label3, "Preset:");
        Edit(panel.read.edit1, StoredText(f, 0));
        return;
    }
    CSortedStringList presets;
    storage->ListNames(presets, false);
    std::vector<std::pair<std::string, long>> items;
    // The data of an item is its position in this list, counted from 0, and not a value from the
    // record. A preset that the storage does not list leaves -1, and nothing is selected.
    long selected = -1;
    for (const std::string& preset : presets) {
        if (preset == name)
            selected = static_cast<long>(items.size());
        items.emplace_back(preset, static_cast<long>(items.size()));
    }
    Label(panel.label1, "Preset:");
    FillCombo(panel.read.combo1, items, selected);
}

} // namespace

// Every path returns true, also for codes that show nothing, so the result does not tell whether
// an editor is visible.
bool CQx4GpioParameterEditors::ShowInput(CTtlInputFunction& f, const GpioEditContext& context,
                                         const GpioParameterPanel& panel) const
{
    const CQx4ConfigBase* config = context.configuration;
    const int code = f.GetFunctionCode();
    // Hiding comes first because Label, FillCombo and Edit only ever show: without it the controls
    // of the function shown before would stay visible.
    panel.HideAll();
    panel.read.EnableAll(true);
    switch (code) {
    // Byte 0 is the line, byte 1 the audio line, and the number starts at byte 2.
    case 1:
    case 10:
        Label(panel.label1, InputLineLabel(config));
        FillCombo(panel.read.combo1, LineItems(), f.GetParameter(0));
        Label(panel.label2, "Audio Line:");
        FillCombo(panel.read.combo2, AudioLineItems(0x4059, config), f.GetParameter(1));
        Label(panel.label3, "Number:");
        Edit(panel.read.edit1, StoredNumber(f, 2, kDialCharacters),
             static_cast<int>(gpio_function::kDialNumberCharacters));
        return true;
    case 2:
    case 15:
        Label(panel.label1, InputLineLabel(config));
        FillCombo(panel.read.combo1, LineItems(), f.GetParameter(0));
        return true;
    case 6:
    case 7:
    case 11:
    case 35:
    case 39:
        Label(panel.label1, InputLineLabel(config));
        FillCombo(panel.read.combo1, LineItems(), f.GetParameter(0));
        Label(panel.label2, "Audio Line:");
        FillCombo(panel.read.combo2, AudioLineItems(0x4059, config), f.GetParameter(1));
        return true;
    case 42:
        Label(panel.label1, InputLineLabel(config));
        FillCombo(panel.read.combo1, LineItems(), f.GetParameter(0));
        Label(panel.label2, "Audio Line:");
        FillCombo(panel.read.combo2, AudioLineItems(0x4059, config), f.GetParameter(1));
        Label(panel.label3, "Clear Preallocation:");
        // Every value other than 0 counts as "Yes", as it does in DescribeInput.
        FillCombo(panel.read.combo4, {{"No", 0}, {"Yes", 1}}, f.GetParameter(2) != 0 ? 1 : 0);
        return true;
    // The command takes byte 0 here, so the other fields move up by one: the line is byte 1, the
    // audio line byte 2, and the number starts at byte 3.
    case 43: {
        const int command = f.GetParameter(0);
        Label(panel.label1, "Command: ");
        FillCombo(panel.read.combo1, {{"Start Transfer", 64}, {"Finish Transfer", 67}, {"Retrieve Connection", 66}},
                  command);
        Label(panel.label2, InputLineLabel(config));
        FillCombo(panel.read.combo2, LineItems(), f.GetParameter(1));
        // Filled for every command, so that a hidden audio line or number keeps its value.
        Label(panel.label3, "Audio Line:");
        FillCombo(panel.read.combo4, AudioLineItems(0x4059, config), f.GetParameter(2));
        Label(panel.label4, "Number:");
        Edit(panel.read.edit3, StoredNumber(f, 3, kTransferCharacters),
             static_cast<int>(gpio_function::kDialNumberCharacters));
        // This must come last, since filling the controls above also shows them; for command 67 it
        // hides the audio line and the number again.
        ShowTransferCommand(command, panel);
        return true;
    }
    case gpio_tables::kToggleRecordingCode: {
        Label(panel.label1, "Client:");
        // Byte 0 holds the sub-code, so the mask starts at byte 1. The bytes 8, 0, 0, 0, 32 give
        // 0x20, which selects PC 3.
        const std::uint32_t mask = BigEndian32(f, 1);
        long selected = -1;
        const auto items = PcClientItems(config, true);
        // The combo can select one client only, so the lowest client wins when the mask names
        // several.
        for (const auto& item : items) {
            if ((mask & static_cast<std::uint32_t>(item.second)) != 0) {
                selected = item.second;
                break;
            }
        }
        FillCombo(panel.read.combo1, items, selected);
        return true;
    }
    case 3:
        ShowEntryAndValue(f, panel);
        return true;
    case 4:
        Label(panel.label3, "Command:");
        Edit(panel.read.edit1, StoredText(f, 0), 40);
        return true;
    case 5:
        ShowPresetEditor(f, context, panel);
        return true;
    default:
        if (IsLineGroupCode(code)) {
            ShowLineGroupEditor(f, code, config, panel);
            return true;
        }
        // 0, 12, 13, 22, 36 and codes without an editor show nothing.
        return true;
    }
}

// Appends to the text it is given and returns true. For codes 0, 3, 4 and 5 it returns false and
// leaves the text as it was, so the result tells the caller whether anything was added.
bool CQx4GpioParameterEditors::DescribeInput(const CTtlInputFunction& f, const GpioEditContext& context,
                                             std::string& text) const
{
    const CQx4ConfigBase* config = context.configuration;
    const int code = f.GetFunctionCode();
    if (code == 0 || code == 3 || code == 4 || code == 5)
        return false;
    text += GetInputFunctionName(code, context.kind);
    const std::string prefix = InterfacePrefix(config);
    // Function 43 keeps its command in byte 0, so it works out its own line below instead of using
    // this one.
    const int line = f.GetParameter(0) + 1;
    switch (code) {
    case 1:
    case 10:
        text += Format(":%sLine %d:Audio Line %s:Number %s", prefix.c_str(), line,
                       AudioSourceName(f.GetParameter(1)).c_str(), StoredNumber(f, 2, kDialCharacters).c_str());
        break;
    case 2:
    case 15:
        text += Format(":%sLine %d", prefix.c_str(), line);
        break;
    case 6:
    case 7:
    case 11:
    case 35:
    case 39:
        text += Format(":%sLine %d:Audio Line %s", prefix.c_str(), line, AudioSourceName(f.GetParameter(1)).c_str());
        break;
    case 13:
        text += Format(":Line %d", line);
        break;
    case 22: {
        const unsigned lines = static_cast<unsigned>(f.GetParameter(0)) << 8 | f.GetParameter(1);
        std::string list;
        for (int bit = 0; bit < kLineCount; ++bit) {
            if ((lines >> bit & 1U) != 0)
                list += Format(list.empty() ? "%d" : ", %d", bit + 1);
        }
        text += "Line " + list; // the one describe text without a leading ":"
        break;
    }
    case 42:
        text += Format(":%sLine %d : Audio Line %s : %sClear preallocation after connection", prefix.c_str(), line,
                       AudioSourceName(f.GetParameter(1)).c_str(), f.GetParameter(2) != 0 ? "" : "Don't ");
        break;
    case 43: {
        const int transferLine = f.GetParameter(1) + 1;
        const std::string audio = AudioSourceName(f.GetParameter(2));
        // Each command names just the fields that ShowTransferCommand leaves visible. Another
        // command adds nothing after the function name.
        switch (f.GetParameter(0)) {
        case 64:
            text += Format(":Start Transfer : %sLine %d : Audio Line %s : Number %s", prefix.c_str(), transferLine,
                           audio.c_str(), StoredNumber(f, 3, kTransferCharacters).c_str());
            break;
        case 66:
            text +=
                Format(":Retrieve Connection : %sLine %d : Audio Line %s", prefix.c_str(), transferLine, audio.c_str());
            break;
        case 67:
            text += Format(":Finish Transfer : %sLine %d", prefix.c_str(), transferLine);
            break;
        default:
            break;
        }
        break;
    }
    case gpio_tables::kToggleRecordingCode:
        // The mask follows the sub-code in byte 0. An empty mask gives ":-".
        text += ":" + PcClientText(BigEndian32(f, 1));
        break;
    default:
        if (IsLineGroupCode(code))
            text += DescribeLineGroup(f, code, config);
        break;
    }
    return true;
}

// Unlike ShowInput this can change the record: the plain line functions set the extended line list
// on it, and the client recording function rewrites its parameters. Calling it is therefore more
// than a display step. Every path returns true.
bool CQx4GpioParameterEditors::ShowOutput(CTtlOutputFunction& f, const GpioEditContext& context,
                                          const GpioParameterPanel& panel) const
{
    const CQx4ConfigBase* config = context.configuration;
    const int code = f.GetFunctionCode();
    panel.HideAll();
    panel.read.EnableAll(true);
    switch (code) {
    // The line is the first control but the second byte: byte 1 is the line and byte 0 the state.
    case 3:
    case 32:
        Label(panel.label1, OutputLineLabel(config));
        FillCombo(panel.read.combo1, OutputLineItems(config), f.GetParameter(1));
        Label(panel.label2, "Connection State: ");
        FillCombo(panel.read.combo2, {{"Disconnect", 0}, {"Calling", 2}, {"Incoming Call", 3}, {"Connect", 4}},
                  f.GetParameter(0));
        return true;
    // Again the line is byte 1, with the audio line in byte 0. The flags 0x49 give the same
    // sources as 0x4059.
    case 4:
    case 33:
        Label(panel.label1, OutputLineLabel(config));
        FillCombo(panel.read.combo1, OutputLineItems(config), f.GetParameter(1));
        Label(panel.label2, "Audio Line :");
        FillCombo(panel.read.combo2, AudioLineItems(0x49, config), f.GetParameter(0));
        return true;
    case 5:
    case 6:
    case 18:
    case 25:
    case 34:
    case 35:
        // This acts on the record itself, before its line is read for a combo that also offers
        // "Any" and, in a two-studio mode, the studios.
        f.SetExtendedLineList(true);
        Label(panel.label1, OutputLineLabel(config));
        FillCombo(panel.read.combo1, OutputLineItems(config), f.GetParameter(0));
        return true;
    case 19:
        Label(panel.label1, "Called Number:");
        // The pairs carry 64 and 66 in place of a number from 0 to 3; DescribeOutput names the
        // same values.
        FillCombo(panel.read.combo1,
                  {{"Called Number 1", 0},
                   {"Called Number 2", 1},
                   {"Called Number 3", 2},
                   {"Called Number 4", 3},
                   {"Called Number 1 or 2", 64},
                   {"Called Number 3 or 4", 66}},
                  f.GetParameter(0));
        Label(panel.label2, "Alert on:");
        FillCombo(panel.read.combo2, {{"Incoming Call", 0}, {"Incoming Call + Connect", 1}}, f.GetParameter(1));
        return true;
    case 20: {
        IGpioCheckList* list = panel.read.checkList;
        if (list == nullptr)
            return true;
        const std::uint32_t mask = BigEndian32(f, 0);
        list->ResetContent("Application Alarms");
        // The item data is the mask bit and not the alarm number: bit 5 is alarm 37 with data 32,
        // and it is ticked when the stored mask has that bit.
        const auto add = [&](int bit) {
            list->AddItem(GetAlarmName(gpio_tables::kFirstApplicationAlarm + bit), static_cast<long>(1L << bit),
                          (mask >> bit & 1U) != 0);
        };
        // Bits 0 and 5 are offered in every configuration, 14 only for line interface 6 and 13
        // only with dhdConfiguration on. A stored bit that is not offered gets no item.
        add(0);
        add(5);
        if (gpio_editors::ConfiguredLineInterface(config) == 6)
            add(14);
        if (config != nullptr && config->dhdConfiguration.IsOn())
            add(13);
        Show(list);
        return true;
    }
    // The labels are set through SetText because Label would show them.
    case 21: {
        // No visible editor: the stored line and digit stay, "Any" otherwise.
        if (panel.label1 != nullptr)
            panel.label1->SetText(OutputLineLabel(config));
        if (panel.label2 != nullptr)
            panel.label2->SetText("Digit:");
        std::vector<std::pair<std::string, long>> digits;
        // Digits are stored as character codes, so "5" has the data 53 and "#" has 35.
        for (const char c : std::string_view("0123456789*#"))
            digits.emplace_back(std::string(1, c), static_cast<unsigned char>(c));
        digits.emplace_back("Any", kAnyValue);
        FillCombo(panel.read.combo1, OutputLineItems(config), f.GetParameter(0), kAnyValue);
        FillCombo(panel.read.combo2, digits, f.GetParameter(1), kAnyValue);
        // FillCombo has just shown both combos, so they can be hidden only after it; their
        // selection is kept.
        if (panel.read.combo1 != nullptr)
            panel.read.combo1->Show(false);
        if (panel.read.combo2 != nullptr)
            panel.read.combo2->Show(false);
        return true;
    }
    case 22: {
        Label(panel.label1, OutputLineLabel(config));
        FillCombo(panel.read.combo1, OutputLineItems(config), f.GetParameter(0), kAnyValue);
        Label(panel.label2, "Control Terminal:");
        // GetStationName is given mode 0 when there is no configuration.
        const int mode = config != nullptr ? static_cast<int>(config->operationMode.GetMode()) : 0;
        std::vector<std::pair<std::string, long>> stations;
        for (int station = 1; station <= 6; ++station)
            stations.emplace_back(GetStationName(station, mode), station);
        // A stored terminal outside 1 to 6 falls back to station 3, the first PC client.
        FillCombo(panel.read.combo2, stations, f.GetParameter(1), 3);
        return true;
    }
    case 36:
        Label(panel.label1, "Line Group:");
        FillCombo(panel.read.combo1, LineGroupItems("Any", config), f.GetParameter(0));
        return true;
    case 2: {
        Label(panel.label1, "Bit Position:");
        std::vector<std::pair<std::string, long>> bits;
        for (int bit = 0; bit < 24; ++bit)
            bits.emplace_back(std::to_string(bit), bit);
        FillCombo(panel.read.combo1, bits, f.GetParameter(0));
        return true;
    }
    case 7:
        ShowEntryAndValue(f, panel);
        return true;
    default:
        // These codes carry the sub-code above the low byte: with sub-code 6, the code 0x617 holds
        // the stored code 23.
        if ((code >> 8) == gpio_tables::kClientIsRecordingSubCode) {
            // The output number: the port index, relays after the unit's TTL ports.
            const int stored = code & 0xFF;
            // Relays are counted after the TTL ports only under the stored code kPcOutputTtl;
            // otherwise the port index is used as it is. With 8 TTL ports, relay index 1 gives 9
            // and TTL index 1 gives 1.
            const int number =
                gpio_tables::ClientIsRecordingOutputNumber(stored == CQx4TtlOutputFunction::kPcOutputTtl ? context.kind
                                                                                                         : kGpioTtlPort,
                                                           context.portIndex, m_ttlPortCount);
            gpio_function::ParameterBlock block;
            // The current bytes are copied out before Assign replaces them. Of the three, only
            // byte 0 changes, to the number of the port being edited.
            for (std::size_t i = 0; i < 3; ++i)
                block.bytes[i] = f.GetParameter(i);
            block.bytes[0] = static_cast<std::uint8_t>(number);
            // The length is never below 3, so that the station in byte 2 belongs to the block even
            // when the stored record was shorter.
            block.length = static_cast<std::uint16_t>(std::max<int>(f.GetParameterLength(), 3));
            f.Assign(f.GetStoredCode(), f.GetFlag(), block.Used());
            Label(panel.label1, "Client: ");
            // This record holds the station number itself, so the items carry stations and not
            // mask bits.
            FillCombo(panel.read.combo1, PcClientItems(config, false), f.GetParameter(2));
        }
        return true;
    }
}

// Appends to the text, or returns false without touching it. Codes 2 and 7 are among those that
// return false although ShowOutput has editors for them.
bool CQx4GpioParameterEditors::DescribeOutput(const CTtlOutputFunction& f, const GpioEditContext& context,
                                              std::string& text) const
{
    const CQx4ConfigBase* config = context.configuration;
    const int code = f.GetFunctionCode();
    if (code == 0 || code == 1 || code == 2 || code == 7 || code == 8 || code == 17)
        return false;
    // The second argument is false only for relays.
    text += GetOutputFunctionName(code, context.kind != kGpioRelay);
    switch (code) {
    case 3:
    case 32:
        text += ":" + OutputLineText(f.GetParameter(1), config) + " :Connection State " +
                GetLineStateName(f.GetParameter(0));
        break;
    case 4:
    case 33:
        text += ":" + OutputLineText(f.GetParameter(1), config) + " :Audio Line " + AudioSourceName(f.GetParameter(0));
        break;
    case 5:
    case 6:
    case 18:
    case 25:
    case 34:
    case 35:
        text += ":" + OutputLineText(f.GetParameter(0), config);
        break;
    case 19: {
        const int number = f.GetParameter(0);
        const int alert = f.GetParameter(1);
        // 0 to 3 are single numbers shown from 1, and 64 and 66 are the pairs. Another value
        // appears as it is stored, so 5 gives "5".
        std::string numberText = number <= 3    ? Format("Called Number %d", number + 1)
                                 : number == 64 ? "Called Number 1 or 2"
                                 : number == 66 ? "Called Number 3 or 4"
                                                : std::to_string(number);
        std::string alertText = alert == 0   ? "Incoming Call"
                                : alert == 1 ? "Incoming Call + Connect"
                                             : std::to_string(alert);
        text += ":" + numberText + " Alert on " + alertText;
        break;
    }
    case 20: {
        const std::uint32_t mask = BigEndian32(f, 0);
        bool first = true;
        // All 32 bits are looked at, so alarms that the check list does not offer are named as
        // well. An empty mask adds nothing.
        for (int bit = 0; bit < 32; ++bit) {
            if ((mask >> bit & 1U) == 0)
                continue;
            text += (first ? ": " : ", ") + GetAlarmName(gpio_tables::kFirstApplicationAlarm + bit);
            first = false;
        }
        break;
    }
    case 21: {
        const int line = f.GetParameter(0);
        const int digit = f.GetParameter(1);
        text += line == kAnyValue ? ":Any Line " : ":" + OutputLineText(line, config);
        // The digit is a character code, so 53 prints as "5"; 255 is tested first because it
        // stands for any digit.
        text += digit == kAnyValue ? ":Any Digit" : Format(":Digit %c", digit);
        break;
    }
    case 22: {
        const int mode = config != nullptr ? static_cast<int>(config->operationMode.GetMode()) : 0;
        text += ":" + OutputLineText(f.GetParameter(0), config) + " : Control Terminal " +
                GetStationName(f.GetParameter(1), mode);
        break;
    }
    case 36: {
        const int group = f.GetParameter(0);
        // Outside a two-studio mode a stored group is ignored and the text is ":Any Line", as it
        // is for 0 and 255.
        text += group != 0 && group != kAnyValue && TwoStudios(config) ? Format(":Line Group Studio %d", group)
                                                                       : std::string(":Any Line");
        break;
    }
    default:
        if ((code >> 8) == gpio_tables::kClientIsRecordingSubCode) {
            const int station = f.GetParameter(2);
            // Station 5 gives ":PC 3"; a station below 3 is no PC client and gives ":-".
            text += station >= gpio_tables::kFirstPcStation ? Format(":PC %d", station - 2) : std::string(":-");
        }
        break;
    }
    return true;
}
