#pragma once
// One GPIO function of a port: the code, the flag and up to 84 parameter bytes. An
// input port has two input functions (function 1 on the positive edge, function 2 on
// the negative edge), an output port, relay or Ember+ output one output function.
//
// Byte form inside a port register: byte 0 = flag << 7 | (code & 0x7F), then the
// parameter bytes. The input flag is "Process function(s) after power up" (function 1
// only), the output flag "Inverted".
//
// The list, read, describe and editor operations are virtual: the unit's function
// classes (CQx4TtlInputFunction, CQx4TtlOutputFunction) carry the unit's lists and
// parameter editors; the classes here hold the base lists, and their parameter-editor
// steps (show, read back, describe the parameters) are hooks for the GPIO pages.
#include "registers/gpio_controls.h"
#include "registers/x_byte_form.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace gpio_function {

inline constexpr std::size_t kParameterBytes = 84;
inline constexpr std::size_t kMaxSerializedBytes = 1 + kParameterBytes;
inline constexpr std::uint8_t kFlagBit = 0x80;
inline constexpr std::uint8_t kCodeMask = 0x7F;
// Dial numbers of the call and transfer functions: at most 81 characters.
inline constexpr std::size_t kDialNumberCharacters = 81;
// Transfer command "Start Transfer", read when nothing is chosen.
inline constexpr std::uint8_t kTransferStart = 64;
// "Any" line or digit of the output editors.
inline constexpr std::uint8_t kAnyLine = 255;

// Output codes 0 and 1 are fixed levels: they have nothing to invert.
inline constexpr bool OutputCanInvert(int code)
{
    return code != 0 && code != 1;
}

// One item of a function list: the text of the function box and its code (item data).
struct ListItem {
    int code = 0;
    std::string text;
};

// A parameter block as the editors read it back: at most 84 bytes are used.
struct ParameterBlock {
    std::array<std::uint8_t, kParameterBytes> bytes{};
    std::uint16_t length = 0;

    std::span<const std::uint8_t> Used() const;
};

// The lists of the base functions, in list order (the text of codes 0 and 1 of the
// output list depends on the GPIO kind: relays are "open" and "closed").
std::vector<ListItem> BaseInputFunctionList();
std::vector<ListItem> BaseOutputFunctionList(GpioPortType kind);
// The list text of code in list, "?" when the list does not hold it.
std::string ListText(const std::vector<ListItem>& list, int code);

// The fields and the byte form that input and output functions share.
class Record {
public:
    int GetStoredCode() const { return m_code; }
    bool GetFlag() const { return m_flag; }
    std::uint16_t GetParameterLength() const { return m_length; }
    // The parameter bytes in use.
    std::span<const std::uint8_t> GetParameters() const { return std::span(m_parameters).first(m_length); }
    // Parameter byte i of all 84 (0 past them).
    std::uint8_t GetParameter(std::size_t i) const { return i < kParameterBytes ? m_parameters[i] : 0; }

    // Code (its low 8 bits), flag and parameters (the first 84 bytes at most; the
    // rest of the 84 bytes cleared). No parameters: all cleared, length 0.
    void Assign(int code, bool flag, std::span<const std::uint8_t> parameters = {});
    // The byte form into destination: the code byte, then as many parameter bytes as
    // the destination has room for after it. length = the bytes written (0 for no
    // room at all). True when the whole function was written.
    bool Serialize(RegisterBuffer destination, std::uint16_t& length) const;
    // The byte form from source: byte 0 the code and flag (an empty source reads as
    // code 0 without flag), the following bytes, at most 84, the parameters; the rest
    // of the 84 bytes cleared.
    void Deserialize(RegisterBytes source);
    // The bytes Serialize writes given room for all of them.
    std::uint16_t GetSerializedLength() const { return static_cast<std::uint16_t>(1 + m_length); }

protected:
    Record() = default;
    Record(const Record&) = default;
    Record& operator=(const Record&) = default;
    ~Record() = default;

private:
    int m_code = 0;
    bool m_flag = false;
    std::array<std::uint8_t, kParameterBytes> m_parameters{};
    std::uint16_t m_length = 0;
};

} // namespace gpio_function

class CTtlInputFunction : public gpio_function::Record {
public:
    CTtlInputFunction() = default;
    virtual ~CTtlInputFunction() = default;

    // The function code; the unit's class folds sub-codes in (extended codes).
    virtual int GetFunctionCode() const;
    // Appends the function's text: its name, then its parameter fields.
    virtual void Describe(std::string& text, const GpioEditContext& context) const;
    // Fills the function box with the list and selects the current code, sets the
    // check box to the flag, then shows the parameter editor of the code on panel.
    virtual void FillFunctionList(const GpioEditContext& context, IGpioComboBox* functions, IGpioCheckBox* flag,
                                  const GpioParameterPanel& panel);
    // Code from the function box (0 without a selection), flag from the check box
    // (false without one), then the editor of the code reads the parameters.
    virtual void ReadControls(IGpioComboBox* functions, IGpioCheckBox* flag, const GpioReadControls& read);
    // Enables the read controls for the codes whose editor has texts or values to edit.
    virtual void ShowParameterControls(const GpioReadControls& read) const;

    virtual std::vector<gpio_function::ListItem> GetFunctionList(GpioPortType kind) const;

protected:
    CTtlInputFunction(const CTtlInputFunction&) = default;
    CTtlInputFunction& operator=(const CTtlInputFunction&) = default;

    // Parameter-editor hooks. The base hides the panel and reads no parameters; it
    // describes the parameters of the base codes (3 ":Entry %d:Value %d", 4 the
    // command text, 5 the preset's name).
    virtual void ShowParameterEditor(const GpioEditContext& context, const GpioParameterPanel& panel);
    virtual gpio_function::ParameterBlock ReadParameterEditor(int code, const GpioReadControls& read);
    virtual void DescribeParameters(std::string& text, const GpioEditContext& context) const;
};

class CTtlOutputFunction : public gpio_function::Record {
public:
    CTtlOutputFunction() = default;
    virtual ~CTtlOutputFunction() = default;

    virtual int GetFunctionCode() const;
    // The name, the parameter fields, and ":inverted" for a set flag.
    virtual void Describe(std::string& text, const GpioEditContext& context) const;
    virtual void FillFunctionList(const GpioEditContext& context, IGpioComboBox* functions, IGpioCheckBox* inverted,
                                  const GpioParameterPanel& panel);
    // As for inputs; codes 0 and 1 ("Fixed Low", "Fixed High") never keep the flag.
    virtual void ReadControls(IGpioComboBox* functions, IGpioCheckBox* inverted, const GpioReadControls& read);

    virtual std::vector<gpio_function::ListItem> GetFunctionList(GpioPortType kind) const;

    // Set when the line editor has shown its extended line list.
    bool HasExtendedLineList() const { return m_extendedLineList; }
    void SetExtendedLineList(bool extended) { m_extendedLineList = extended; }

protected:
    CTtlOutputFunction(const CTtlOutputFunction&) = default;
    CTtlOutputFunction& operator=(const CTtlOutputFunction&) = default;

    virtual void ShowParameterEditor(const GpioEditContext& context, const GpioParameterPanel& panel);
    virtual gpio_function::ParameterBlock ReadParameterEditor(int code, const GpioReadControls& read);
    // Base codes 2 ":Pos.%d" and 7 ":Entry %d:Value %d".
    virtual void DescribeParameters(std::string& text, const GpioEditContext& context) const;

private:
    bool m_extendedLineList = false;
};

// The unit's input function: stored code 14 is the family of functions the PC
// carries out; parameter byte 0 holds the sub-code (8 * 256 + 14 = 2062 "Toggle
// Recording (PC)").
class CQx4TtlInputFunction : public CTtlInputFunction {
public:
    static constexpr int kPcFunctionCode = 14;

    CQx4TtlInputFunction() = default;
    int GetFunctionCode() const override;
    // With the unit's editors in the context: the description name and parameters.
    void Describe(std::string& text, const GpioEditContext& context) const override;
    // The unit's input list of the GPIO kind (registers/gpio_product_function_lists.h).
    std::vector<gpio_function::ListItem> GetFunctionList(GpioPortType kind) const override;
    // Besides the base codes, the line editors of 2, 13 and 15 are operable.
    void ShowParameterControls(const GpioReadControls& read) const override;
    // "Toggle Recording (PC)": the station mask of parameter bytes 1..4 (big-endian).
    std::uint32_t StationMask() const;

protected:
    // The context's editors show the parameters; without them the base does.
    void ShowParameterEditor(const GpioEditContext& context, const GpioParameterPanel& panel) override;
    // The unit's read steps (parameter layouts by code); base codes as the base.
    gpio_function::ParameterBlock ReadParameterEditor(int code, const GpioReadControls& read) override;
};

// The unit's output function: stored codes 23 (TTL port, relay), 29 (DHD) and 31
// (Ember+) are outputs the PC drives; parameter byte 1 holds the sub-code
// (6 * 256 + 23 = 1559 "Client is Recording (PC)").
class CQx4TtlOutputFunction : public CTtlOutputFunction {
public:
    static constexpr int kPcOutputTtl = 23;
    static constexpr int kPcOutputDhd = 29;
    static constexpr int kPcOutputEmberPlus = 31;

    CQx4TtlOutputFunction() = default;
    int GetFunctionCode() const override;
    void Describe(std::string& text, const GpioEditContext& context) const override;
    std::vector<gpio_function::ListItem> GetFunctionList(GpioPortType kind) const override;

protected:
    void ShowParameterEditor(const GpioEditContext& context, const GpioParameterPanel& panel) override;
    // The unit's read steps; "Client is Recording (PC)" keeps the output number its
    // editor set and writes sub-code 6.
    gpio_function::ParameterBlock ReadParameterEditor(int code, const GpioReadControls& read) override;
};
