#include "registers/gpio_function.h"

#include "platform/cp1252.h"
#include "registers/gpio_product_function_lists.h"
#include "util/split_path.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace gpio_function {

std::span<const std::uint8_t> ParameterBlock::Used() const
{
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
    return "?";
}

void Record::Assign(int code, bool flag, std::span<const std::uint8_t> parameters)
{
    // The block may be this record's own parameters.
    std::array<std::uint8_t, kParameterBytes> taken{};
    const std::size_t length = std::min(parameters.size(), kParameterBytes);
    if (length > 0)
        std::memcpy(taken.data(), parameters.data(), length);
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
    m_parameters.fill(0);
    const std::size_t taken = std::min(source.size() - 1, kParameterBytes);
    if (taken > 0)
        std::memcpy(m_parameters.data(), source.data() + 1, taken);
    m_length = static_cast<std::uint16_t>(taken);
}

namespace {

template <typename Function>
void FillList(const Function& function, const GpioEditContext& context, IGpioComboBox* functions, IGpioCheckBox* flag)
{
    if (functions != nullptr) {
        functions->ResetContent();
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
    const unsigned entry = static_cast<unsigned>(record.GetParameter(0)) << 8 | record.GetParameter(1);
    std::uint32_t value = 0;
    for (std::size_t i = 2; i < 6; ++i)
        value = value << 8 | record.GetParameter(i);
    char field[48];
    std::snprintf(field, sizeof field, ":Entry %u:Value %d", entry, static_cast<std::int32_t>(value));
    return field;
}

// A zero-terminated text parameter, stored in the narrow code page.
std::string ParameterText(const Record& record)
{
    std::string narrow;
    for (std::size_t i = 0; i < kParameterBytes && record.GetParameter(i) != 0; ++i)
        narrow += static_cast<char>(record.GetParameter(i));
    return platform::Cp1252ToUtf8(narrow);
}

int SelectedCode(const IGpioComboBox* functions)
{
    long data = 0;
    if (functions == nullptr || !functions->GetSelectedData(data))
        return 0;
    return static_cast<int>(data);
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
    text += gpio_function::ListText(GetFunctionList(context.kind), GetFunctionCode());
    DescribeParameters(text, context);
}

void CTtlInputFunction::FillFunctionList(const GpioEditContext& context, IGpioComboBox* functions, IGpioCheckBox* flag,
                                         const GpioParameterPanel& panel)
{
    gpio_function::FillList(*this, context, functions, flag);
    ShowParameterEditor(context, panel);
}

void CTtlInputFunction::ReadControls(IGpioComboBox* functions, IGpioCheckBox* flag, const GpioReadControls& read)
{
    const int code = gpio_function::SelectedCode(functions);
    const bool flagSet = flag != nullptr && flag->IsChecked();
    const gpio_function::ParameterBlock parameters = ReadParameterEditor(code, read);
    Assign(code, flagSet, parameters.Used());
}

void CTtlInputFunction::ShowParameterControls(const GpioReadControls& read) const
{
    const int code = GetFunctionCode();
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

gpio_function::ParameterBlock CTtlInputFunction::ReadParameterEditor(int /*code*/, const GpioReadControls& /*read*/)
{
    return {};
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
    // A fixed level is never inverted.
    const bool flagSet = code != 0 && code != 1 && inverted != nullptr && inverted->IsChecked();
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

gpio_function::ParameterBlock CTtlOutputFunction::ReadParameterEditor(int /*code*/, const GpioReadControls& /*read*/)
{
    return {};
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
    if (code == kPcOutputTtl || code == kPcOutputDhd || code == kPcOutputEmberPlus)
        return GetParameter(1) * 256 + code;
    return code;
}

std::vector<gpio_function::ListItem> CQx4TtlInputFunction::GetFunctionList(GpioPortType kind) const
{
    return gpio_function::Qx4InputFunctionList(kind);
}

std::vector<gpio_function::ListItem> CQx4TtlOutputFunction::GetFunctionList(GpioPortType kind) const
{
    return gpio_function::Qx4OutputFunctionList(kind);
}

namespace {

// The record's first `count` parameter bytes with byte `at` replaced by `value`.
gpio_function::ParameterBlock KeptParameters(const gpio_function::Record& record, std::size_t count, std::size_t at,
                                             std::uint8_t value)
{
    gpio_function::ParameterBlock block;
    for (std::size_t i = 0; i < count; ++i)
        block.bytes[i] = record.GetParameter(i);
    block.bytes[at] = value;
    block.length = static_cast<std::uint16_t>(count);
    return block;
}

} // namespace

gpio_function::ParameterBlock CQx4TtlInputFunction::ReadParameterEditor(int code, const GpioReadControls& read)
{
    if (code != gpio_function::kQx4ToggleRecordingCode)
        return CTtlInputFunction::ReadParameterEditor(code, read);
    // Sub-code, then the station mask (big-endian) the record holds.
    const bool sameFamily = GetStoredCode() == kPcFunctionCode;
    gpio_function::ParameterBlock block = KeptParameters(*this, 5, 0, static_cast<std::uint8_t>(code >> 8));
    if (!sameFamily)
        std::fill(block.bytes.begin() + 1, block.bytes.begin() + 5, std::uint8_t{0});
    return block;
}

gpio_function::ParameterBlock CQx4TtlOutputFunction::ReadParameterEditor(int code, const GpioReadControls& read)
{
    if ((code >> 8) != gpio_function::kQx4ClientIsRecordingSubCode)
        return CTtlOutputFunction::ReadParameterEditor(code, read);
    // Output number, sub-code, station.
    return KeptParameters(*this, 3, 1, static_cast<std::uint8_t>(code >> 8));
}
