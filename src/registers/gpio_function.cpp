/*
 * Converts a port function between three forms: the record in memory, the register bytes and the
 * dialog controls. Filling goes from the record to the function list, the check box and then the
 * parameter editor; reading goes back from the selected code through ReadParameterEditor into a
 * parameter block, which Assign stores. The base classes handle the common codes, and the CQx4
 * classes override the hooks for their own layouts and fall back to the base for the rest.
 * Extended codes carry a sub-code above the low 8 bits, which the record keeps in a parameter byte
 * and GetFunctionCode folds back in.
 */
#include "registers/gpio_function.h"

#include "platform/cp1252.h"
#include "registers/gpio_product_function_lists.h"
#include "util/scan_int.h"
#include "util/split_path.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace gpio_function {

std::span<const std::uint8_t> ParameterBlock::Used() const
{
    // Capped at the array size, so a length set too large cannot make the span run past the bytes.
    return std::span(bytes).first(std::min<std::size_t>(length, kParameterBytes));
}

std::vector<ListItem> BaseInputFunctionList()
{
    return {{0, "-"}, {5, "Load Preset"}, {3, "Set Information Base Entry"}, {4, "String Command"}};
}

std::vector<ListItem> BaseOutputFunctionList(GpioPortType kind)
{
    const bool relay = kind == kGpioRelay;
    return {{0, relay ? "Always Open" : "Fixed Low"},
            {1, relay ? "Always Closed" : "Fixed High"},
            {2, "PC Controlled"},
            {7, "Information Base Entry"},
            {8, "Any System Alarm Pending"},
            {17, "No System Alarm Pending"},
            {20, "Application Alarm Pending"}};
}

std::string ListText(const std::vector<ListItem>& list, int code)
{
    for (const ListItem& item : list) {
        if (item.code == code)
            return item.text;
    }
    // Reached when a stored code is not in the list for this GPIO kind; the description then still
    // has a name part.
    return "?";
}

void Record::Assign(int code, bool flag, std::span<const std::uint8_t> parameters)
{
    // The block may be this record's own parameters.
    std::array<std::uint8_t, kParameterBytes> taken{};
    // Everything is copied into a local array before any member changes, and bytes past the 84th
    // are dropped.
    const std::size_t length = std::min(parameters.size(), kParameterBytes);
    if (length > 0)
        std::memcpy(taken.data(), parameters.data(), length);
    // Strips the sub-code of an extended code: 2062 (8 * 256 + 14) is stored as 14. The 8 survives
    // only if the caller has put it into the parameters.
    m_code = code & 0xFF;
    m_flag = flag;
    m_parameters = taken;
    m_length = static_cast<std::uint16_t>(length);
}

bool Record::Serialize(RegisterBuffer destination, std::uint16_t& length) const
{
    length = 0;
    if (destination.empty())
        return false;
    destination[0] = static_cast<std::uint8_t>((m_flag ? kFlagBit : 0) | (m_code & kCodeMask));
    // One byte of the destination is taken by the code. With 6 parameter bytes and a 4-byte
    // destination, 3 parameters are written, length becomes 4 and the result is false.
    const std::size_t written = std::min<std::size_t>(m_length, destination.size() - 1);
    if (written > 0)
        std::memcpy(destination.data() + 1, m_parameters.data(), written);
    length = static_cast<std::uint16_t>(1 + written);
    return written == m_length;
}

void Record::Deserialize(RegisterBytes source)
{
    if (source.empty()) {
        Assign(0, false);
        return;
    }
    m_code = source[0] & kCodeMask;
    m_flag = (source[0] & kFlagBit) != 0;
    // Cleared before the copy, so unlike Assign the source must not view this record's own
    // parameters. The clearing also lets readers of fixed positions find 0 past a short source.
    m_parameters.fill(0);
    const std::size_t taken = std::min(source.size() - 1, kParameterBytes);
    if (taken > 0)
        std::memcpy(m_parameters.data(), source.data() + 1, taken);
    // The length follows from the source size, not from the function code, so the caller must pass
    // exactly the bytes that belong to this function.
    m_length = static_cast<std::uint16_t>(taken);
}

namespace {

template <typename Function>
void FillList(const Function& function, const GpioEditContext& context, IGpioComboBox* functions, IGpioCheckBox* flag)
{
    if (functions != nullptr) {
        functions->ResetContent();
        // GetFunctionList is virtual, so the derived class supplies the items. Their item data are
        // full codes, which is why the selection below uses GetFunctionCode and not the stored
        // code.
        for (const ListItem& item : function.GetFunctionList(context.kind))
            functions->AddItem(item.text, item.code);
        functions->SelectByData(function.GetFunctionCode());
    }
    if (flag != nullptr)
        flag->SetCheck(function.GetFlag());
}

// The parameter fields of the base editors. Entry and value: the 16-bit entry id
// and the 32-bit value, both big-endian in bytes 0..5.
std::string DescribeEntryAndValue(const Record& record)
{
    // Bytes 1, 44, 0, 0, 0, 5 give entry 1 * 256 + 44 = 300 and value 5, so the text is ":Entry
    // 300:Value 5". Missing bytes read as 0.
    const unsigned entry = static_cast<unsigned>(record.GetParameter(0)) << 8 | record.GetParameter(1);
    std::uint32_t value = 0;
    for (std::size_t i = 2; i < 6; ++i)
        value = value << 8 | record.GetParameter(i);
    char field[48];
    // The value is shown signed: bytes FF FF FF FE appear as -2. The longest result has 30
    // characters and fits the buffer.
    std::snprintf(field, sizeof field, ":Entry %u:Value %d", entry, static_cast<std::int32_t>(value));
    return field;
}

// A zero-terminated text parameter, stored in the narrow code page.
std::string ParameterText(const Record& record)
{
    std::string narrow;
    // The bound covers a text that fills all 84 bytes without a terminator.
    for (std::size_t i = 0; i < kParameterBytes && record.GetParameter(i) != 0; ++i)
        narrow += static_cast<char>(record.GetParameter(i));
    return platform::Cp1252ToUtf8(narrow);
}

int SelectedCode(const IGpioComboBox* functions)
{
    long data = 0;
    // A missing box and an empty selection both read as code 0.
    if (functions == nullptr || !functions->GetSelectedData(data))
        return 0;
    return static_cast<int>(data);
}

std::string EditText(const IGpioEdit* edit)
{
    return edit != nullptr ? edit->GetText() : std::string();
}

// The selection's item data as a parameter byte; fallback without a selection.
std::uint8_t ComboByte(const IGpioComboBox* combo, std::uint8_t fallback = 0)
{
    long data = 0;
    if (combo == nullptr || !combo->GetSelectedData(data))
        return fallback;
    return static_cast<std::uint8_t>(data);
}

void SetBytes(ParameterBlock& block, std::initializer_list<std::uint8_t> bytes)
{
    // The list must not be longer than the block, as there is no check here; the editors pass at
    // most four bytes.
    std::size_t i = 0;
    for (const std::uint8_t b : bytes)
        block.bytes[i++] = b;
    block.length = static_cast<std::uint16_t>(bytes.size());
}

void WriteBigEndian32(ParameterBlock& block, std::size_t at, std::uint32_t value)
{
    // The shifts run 24, 16, 8, 0, so the highest byte lands at the lowest index. The caller sets
    // the length, because some layouts put other bytes in front.
    for (std::size_t i = 0; i < 4; ++i)
        block.bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// A text at byte `at` in the narrow code page, zero-terminated, at most maxCharacters
// characters and never past the block; the length then covers the terminator.
void AppendText(ParameterBlock& block, std::size_t at, const std::string& utf8, std::size_t maxCharacters)
{
    // Converted first, so that the limits below count single-byte characters and a cut cannot
    // split a UTF-8 sequence.
    const std::string narrow = platform::Utf8ToCp1252(utf8);
    // One byte is reserved for the terminator. At offset 2 there is room for 84 - 2 - 1 = 81
    // characters, at offset 3 for 80. The offset must be below 84, or the unsigned subtraction
    // wraps around.
    const std::size_t room = kParameterBytes - at - 1;
    const std::size_t n = std::min({narrow.size(), maxCharacters, room});
    std::memcpy(block.bytes.data() + at, narrow.data(), n);
    block.bytes[at + n] = 0;
    block.length = static_cast<std::uint16_t>(at + n + 1);
}

// Entry id (edit 1) and value (edit 2) as decimal numbers; no number reads as 0.
void WriteEntryAndValue(ParameterBlock& block, const GpioReadControls& read)
{
    int entry = 0;
    int value = 0;
    if (ScanInt(EditText(read.edit1), entry) != ScanIntResult::Converted)
        entry = 0;
    if (ScanInt(EditText(read.edit2), value) != ScanIntResult::Converted)
        value = 0;
    // The entry keeps its low 16 bits: 300 is stored as 1, 44. This is the layout
    // DescribeEntryAndValue reads back.
    block.bytes[0] = static_cast<std::uint8_t>(entry >> 8);
    block.bytes[1] = static_cast<std::uint8_t>(entry);
    WriteBigEndian32(block, 2, static_cast<std::uint32_t>(value));
    block.length = 6;
}

} // namespace

} // namespace gpio_function

// ---- input functions ----

int CTtlInputFunction::GetFunctionCode() const
{
    return GetStoredCode();
}

void CTtlInputFunction::Describe(std::string& text, const GpioEditContext& context) const
{
    // The name is looked up by the full code, while DescribeParameters switches on the stored
    // code.
    text += gpio_function::ListText(GetFunctionList(context.kind), GetFunctionCode());
    DescribeParameters(text, context);
}

void CTtlInputFunction::FillFunctionList(const GpioEditContext& context, IGpioComboBox* functions, IGpioCheckBox* flag,
                                         const GpioParameterPanel& panel)
{
    gpio_function::FillList(*this, context, functions, flag);
    // Runs after the list is filled; the virtual call lets the derived class show its own editor.
    ShowParameterEditor(context, panel);
}

void CTtlInputFunction::ReadControls(IGpioComboBox* functions, IGpioCheckBox* flag, const GpioReadControls& read)
{
    const int code = gpio_function::SelectedCode(functions);
    const bool flagSet = flag != nullptr && flag->IsChecked();
    // Must come before Assign: an override may still need the old code and parameters of this
    // record, which Assign replaces. The full code is passed on, since the sub-code is lost once
    // it is stored.
    const gpio_function::ParameterBlock parameters = ReadParameterEditor(code, read);
    Assign(code, flagSet, parameters.Used());
}

void CTtlInputFunction::ShowParameterControls(const GpioReadControls& read) const
{
    const int code = GetFunctionCode();
    // These are the base codes for which ReadParameterEditor takes input from the controls.
    if (code == 3 || code == 4 || code == 5)
        read.EnableAll(true);
}

std::vector<gpio_function::ListItem> CTtlInputFunction::GetFunctionList(GpioPortType /*kind*/) const
{
    return gpio_function::BaseInputFunctionList();
}

void CTtlInputFunction::ShowParameterEditor(const GpioEditContext& /*context*/, const GpioParameterPanel& panel)
{
    panel.HideAll();
}

gpio_function::ParameterBlock CTtlInputFunction::ReadParameterEditor(int code, const GpioReadControls& read)
{
    using namespace gpio_function;
    // Starts zeroed with length 0, so a code without a case below ends up with no parameters.
    ParameterBlock block;
    switch (code) {
    case 3:
        WriteEntryAndValue(block, read);
        break;
    case 4:
        // At most 83 characters, which leaves the last of the 84 bytes for the terminator.
        AppendText(block, 0, EditText(read.edit1), kParameterBytes - 1);
        break;
    case 5:
        // The preset box is visible when the unit's presets fill it; else the edit.
        if (read.combo1 != nullptr && read.combo1->IsVisible())
            AppendText(block, 0, "A:" + read.combo1->GetSelectedText() + ".CFG", kParameterBytes - 1);
        else
            AppendText(block, 0, EditText(read.edit1), kParameterBytes - 1);
        break;
    default:
        break;
    }
    return block;
}

void CTtlInputFunction::DescribeParameters(std::string& text, const GpioEditContext& /*context*/) const
{
    switch (GetStoredCode()) {
    case 3:
        text += gpio_function::DescribeEntryAndValue(*this);
        break;
    case 4:
        text += ":" + gpio_function::ParameterText(*this);
        break;
    case 5: {
        // The preset by its name alone: "A:STUDIO.CFG" is "STUDIO".
        std::string name;
        // Undoes the "A:" and ".CFG" that ReadParameterEditor puts around a preset chosen in the
        // box.
        SplitPath(gpio_function::ParameterText(*this), nullptr, nullptr, &name, nullptr);
        text += ":" + name;
        break;
    }
    default:
        break;
    }
}

// ---- output functions ----

int CTtlOutputFunction::GetFunctionCode() const
{
    return GetStoredCode();
}

void CTtlOutputFunction::Describe(std::string& text, const GpioEditContext& context) const
{
    text += gpio_function::ListText(GetFunctionList(context.kind), GetFunctionCode());
    DescribeParameters(text, context);
    // Comes last, after the parameter fields, whichever code the function has.
    if (GetFlag())
        text += ":inverted";
}

void CTtlOutputFunction::FillFunctionList(const GpioEditContext& context, IGpioComboBox* functions,
                                          IGpioCheckBox* inverted, const GpioParameterPanel& panel)
{
    gpio_function::FillList(*this, context, functions, inverted);
    ShowParameterEditor(context, panel);
}

void CTtlOutputFunction::ReadControls(IGpioComboBox* functions, IGpioCheckBox* inverted, const GpioReadControls& read)
{
    const int code = gpio_function::SelectedCode(functions);
    // The code is tested first, so a tick left over from another function is not stored for the
    // fixed levels 0 and 1.
    const bool flagSet = gpio_function::OutputCanInvert(code) && inverted != nullptr && inverted->IsChecked();
    const gpio_function::ParameterBlock parameters = ReadParameterEditor(code, read);
    Assign(code, flagSet, parameters.Used());
}

std::vector<gpio_function::ListItem> CTtlOutputFunction::GetFunctionList(GpioPortType kind) const
{
    return gpio_function::BaseOutputFunctionList(kind);
}

void CTtlOutputFunction::ShowParameterEditor(const GpioEditContext& /*context*/, const GpioParameterPanel& panel)
{
    panel.HideAll();
}

gpio_function::ParameterBlock CTtlOutputFunction::ReadParameterEditor(int code, const GpioReadControls& read)
{
    using namespace gpio_function;
    ParameterBlock block;
    switch (code) {
    case 2:
        // The position is the item data of the box; without a selection it is 0, and
        // DescribeParameters shows it as ":Pos.0".
        SetBytes(block, {ComboByte(read.combo1)});
        break;
    case 7:
        WriteEntryAndValue(block, read);
        break;
    case 20:
        // The ticked items form one 32-bit mask, stored big-endian. Without a list the mask is 0,
        // but the length is still 4.
        WriteBigEndian32(block, 0,
                         read.checkList != nullptr ? static_cast<std::uint32_t>(read.checkList->GetCheckedData()) : 0);
        block.length = 4;
        break;
    default:
        break;
    }
    return block;
}

void CTtlOutputFunction::DescribeParameters(std::string& text, const GpioEditContext& /*context*/) const
{
    switch (GetStoredCode()) {
    case 2:
        text += ":Pos." + std::to_string(GetParameter(0));
        break;
    case 7:
        text += gpio_function::DescribeEntryAndValue(*this);
        break;
    default:
        break;
    }
}

// ---- the unit's extended codes ----

int CQx4TtlInputFunction::GetFunctionCode() const
{
    const int code = GetStoredCode();
    if (code == kPcFunctionCode)
        return GetParameter(0) * 256 + code;
    return code;
}

int CQx4TtlOutputFunction::GetFunctionCode() const
{
    const int code = GetStoredCode();
    // Here the sub-code sits in byte 1, because byte 0 holds the output number. Sub-code 6 with
    // stored code 23 gives 6 * 256 + 23 = 1559.
    if (code == kPcOutputTtl || code == kPcOutputDhd || code == kPcOutputEmberPlus)
        return GetParameter(1) * 256 + code;
    return code;
}

void CQx4TtlInputFunction::Describe(std::string& text, const GpioEditContext& context) const
{
    // The base appends to the same text when the editors return false, so an editor must leave the
    // text untouched before it declines.
    if (context.editors == nullptr || !context.editors->DescribeInput(*this, context, text))
        CTtlInputFunction::Describe(text, context);
}

void CQx4TtlInputFunction::ShowParameterEditor(const GpioEditContext& context, const GpioParameterPanel& panel)
{
    // Without editors, or for a code they decline, the base step hides the whole panel.
    if (context.editors == nullptr || !context.editors->ShowInput(*this, context, panel))
        CTtlInputFunction::ShowParameterEditor(context, panel);
}

void CQx4TtlOutputFunction::Describe(std::string& text, const GpioEditContext& context) const
{
    if (context.editors == nullptr || !context.editors->DescribeOutput(*this, context, text))
        CTtlOutputFunction::Describe(text, context);
}

void CQx4TtlOutputFunction::ShowParameterEditor(const GpioEditContext& context, const GpioParameterPanel& panel)
{
    // The function is passed as non-const, so an editor can change the record while showing it;
    // the output number in byte 0 is set that way.
    if (context.editors == nullptr || !context.editors->ShowOutput(*this, context, panel))
        CTtlOutputFunction::ShowParameterEditor(context, panel);
}

void CQx4TtlInputFunction::ShowParameterControls(const GpioReadControls& read) const
{
    const int code = GetFunctionCode();
    // Compared with the full code, so an extended code such as 2062 matches neither these nor the
    // base codes and leaves the controls as they are.
    if (code == 2 || code == 13 || code == 15)
        read.EnableAll(true);
    else
        CTtlInputFunction::ShowParameterControls(read);
}

std::vector<gpio_function::ListItem> CQx4TtlInputFunction::GetFunctionList(GpioPortType kind) const
{
    return gpio_function::Qx4InputFunctionList(kind);
}

std::vector<gpio_function::ListItem> CQx4TtlOutputFunction::GetFunctionList(GpioPortType kind) const
{
    return gpio_function::Qx4OutputFunctionList(kind);
}

gpio_function::ParameterBlock CQx4TtlInputFunction::ReadParameterEditor(int code, const GpioReadControls& read)
{
    using namespace gpio_function;
    ParameterBlock block;
    // Read up front for the layouts below; a missing box or selection gives 0. Cases that need
    // another default call ComboByte again with a fallback.
    const std::uint8_t c1 = ComboByte(read.combo1);
    const std::uint8_t c2 = ComboByte(read.combo2);
    const std::uint8_t c4 = ComboByte(read.combo4);
    switch (code) {
    case 1:
    case 10:
        SetBytes(block, {c1, c2});
        // The number starts behind the two selection bytes, where exactly 81 characters and the
        // terminator fit.
        AppendText(block, 2, EditText(read.edit1), kDialNumberCharacters);
        break;
    case 2:
    case 15:
    case 40:
        SetBytes(block, {c1});
        break;
    case 6:
    case 7:
    case 11:
    case 35:
    case 39:
    case 27:
    case 33:
    case 34:
    case 41:
        SetBytes(block, {c1, c2});
        break;
    case 13:
        SetBytes(block, {c1, 16});
        break;
    case 28:
    case 29:
    case 32:
        // Combo 4 comes before combo 3 in the stored order, and combo 3 is reduced to 0 or 1.
        SetBytes(block, {c1, c2, c4, static_cast<std::uint8_t>(ComboByte(read.combo3) != 0 ? 1 : 0)});
        break;
    case 30:
    case 31:
        SetBytes(block, {c1, c2, c4});
        break;
    case 42:
        SetBytes(block, {c1, c2, static_cast<std::uint8_t>(c4 != 0 ? 1 : 0)});
        break;
    case 43:
        // Without a selection the command becomes 64 instead of 0. The text starts at byte 3, so
        // the block cuts it at 80 characters, one below the dial number limit.
        SetBytes(block, {ComboByte(read.combo1, kTransferStart), c2, c4});
        AppendText(block, 3, EditText(read.edit3), kDialNumberCharacters);
        break;
    case kQx4ToggleRecordingCode: {
        // Sub-code, then the station mask of the chosen client (big-endian); without
        // a client box the mask the record holds stays.
        long station = 0;
        // Bytes 1 to 4 are a station mask only if the record already holds stored code 14; under
        // another code they mean something else, so the mask starts at 0. A box that exists but
        // has no selection also gives 0.
        const bool sameFamily = GetStoredCode() == kPcFunctionCode;
        std::uint32_t mask = sameFamily ? StationMask() : 0;
        if (read.combo1 != nullptr)
            mask = read.combo1->GetSelectedData(station) ? static_cast<std::uint32_t>(station) : 0;
        // Assign keeps just the low 8 bits of the code, so the sub-code has to go into byte 0 for
        // GetFunctionCode to rebuild 2062.
        block.bytes[0] = static_cast<std::uint8_t>(code >> 8);
        WriteBigEndian32(block, 1, mask);
        block.length = 5;
        break;
    }
    default:
        return CTtlInputFunction::ReadParameterEditor(code, read);
    }
    return block;
}

std::uint32_t CQx4TtlInputFunction::StationMask() const
{
    std::uint32_t mask = 0;
    // Byte 0 is skipped because it holds the sub-code. Bytes 8, 0, 0, 1, 2 give the mask 258.
    for (std::size_t i = 1; i < 5; ++i)
        mask = mask << 8 | GetParameter(i);
    return mask;
}

gpio_function::ParameterBlock CQx4TtlOutputFunction::ReadParameterEditor(int code, const GpioReadControls& read)
{
    using namespace gpio_function;
    ParameterBlock block;
    const std::uint8_t c1 = ComboByte(read.combo1);
    const std::uint8_t c2 = ComboByte(read.combo2);
    switch (code) {
    case 3:
    case 32:
    case 4:
    case 33:
        // Byte 0 the state or audio line (combo 2), byte 1 the line (combo 1).
        SetBytes(block, {c2, c1});
        break;
    case 5:
    case 6:
    case 18:
    case 25:
    case 34:
    case 35:
    case 36:
        SetBytes(block, {c1});
        break;
    case 19:
    case 22:
        SetBytes(block, {c1, c2});
        break;
    case 21:
        // Nothing chosen means "any" (255) and not 0, so the boxes are read again with that
        // fallback instead of using c1 and c2.
        SetBytes(block, {ComboByte(read.combo1, kAnyLine), ComboByte(read.combo2, kAnyLine)});
        break;
    default:
        // Only the sub-code is compared, so the same layout serves each stored code that carries
        // it, for example 1559 >> 8 = 6.
        if ((code >> 8) == kQx4ClientIsRecordingSubCode) {
            // Output number (set when the editor was shown), sub-code, station.
            block.bytes[0] = GetParameter(0);
            block.bytes[1] = static_cast<std::uint8_t>(code >> 8);
            // A missing box keeps the stored station, while a box without a selection writes 0.
            block.bytes[2] = read.combo1 != nullptr ? c1 : GetParameter(2);
            block.length = 3;
            break;
        }
        return CTtlOutputFunction::ReadParameterEditor(code, read);
    }
    return block;
}
