#pragma once
// The controls through which the GPIO port pages and port dialogs show and edit a
// port: the direction box, the function boxes, the "Inverted" and "Process
// function(s) after power up" check boxes and the parameter panels. The register
// entries and function records work on these interfaces only; the GPIO pages
// implement them over their dialog controls. Any control may be null: whatever
// works on the controls skips a missing one.
#include <string>

class CQx4;
class CQx4ConfigBase;

// The GPIO kind: selects the names, lists and editors of a port's functions.
using GpioPortType = int;
inline constexpr GpioPortType kGpioTtlPort = 0;
inline constexpr GpioPortType kGpioRelay = 1;
inline constexpr GpioPortType kGpioDhdSetLogic = 2;
inline constexpr GpioPortType kGpioEmberPlusInput = 3;
inline constexpr GpioPortType kGpioEmberPlusOutput = 4;

class IGpioControl {
public:
    virtual void Show(bool visible) = 0;
    virtual void Enable(bool enabled) = 0;
    // As last shown by Show.
    virtual bool IsVisible() const = 0;

protected:
    ~IGpioControl() = default;
};

// A drop-down list whose items carry a number (item data); items keep their
// insertion order.
class IGpioComboBox : public IGpioControl {
public:
    virtual void ResetContent() = 0;
    virtual void AddItem(const std::string& text, long data) = 0;
    // Selects the first item carrying data; false (selection unchanged) without one.
    virtual bool SelectByData(long data) = 0;
    // False when nothing is selected.
    virtual bool GetSelectedData(long& data) const = 0;
    // The selected item's text; empty without a selection.
    virtual std::string GetSelectedText() const = 0;

protected:
    ~IGpioComboBox() = default;
};

class IGpioCheckBox : public IGpioControl {
public:
    virtual void SetCheck(bool checked) = 0;
    virtual bool IsChecked() const = 0;

protected:
    ~IGpioCheckBox() = default;
};

class IGpioLabel : public IGpioControl {
public:
    virtual void SetText(const std::string& text) = 0;

protected:
    ~IGpioLabel() = default;
};

class IGpioEdit : public IGpioControl {
public:
    virtual void SetText(const std::string& text) = 0;
    virtual std::string GetText() const = 0;
    // The most characters the user may type.
    virtual void SetLimitText(int characters) = 0;

protected:
    ~IGpioEdit() = default;
};

// The list with check boxes of the parameter panel; the output editors fill it.
class IGpioCheckList : public IGpioControl {
public:
    // Empties the list and gives it one column with the heading.
    virtual void ResetContent(const std::string& heading) = 0;
    virtual void AddItem(const std::string& text, long data, bool checked) = 0;
    // The OR of the data of the ticked items.
    virtual long GetCheckedData() const = 0;

protected:
    ~IGpioCheckList() = default;
};

// The controls the parameter editors read back, in their reading order.
struct GpioReadControls {
    IGpioComboBox* combo1 = nullptr;
    IGpioComboBox* combo2 = nullptr;
    IGpioComboBox* combo3 = nullptr;
    IGpioComboBox* combo4 = nullptr;
    IGpioEdit* edit1 = nullptr;
    IGpioEdit* edit2 = nullptr;
    IGpioEdit* edit3 = nullptr;
    IGpioEdit* edit4 = nullptr;
    IGpioCheckList* checkList = nullptr;

    // Enables or disables every control present.
    void EnableAll(bool enabled) const;
};

// One parameter panel: the labels and the read controls of a function's editor.
struct GpioParameterPanel {
    IGpioLabel* label1 = nullptr;
    IGpioLabel* label2 = nullptr;
    IGpioLabel* label3 = nullptr;
    IGpioLabel* label4 = nullptr;
    GpioReadControls read;

    // Hides every control present.
    void HideAll() const;
};

class CTtlInputFunction;
class CTtlOutputFunction;
struct GpioEditContext;

// The show and describe steps of the unit's parameter editors. They need the unit's
// names (audio sources, stations, alarms, function names), which the register model
// does not know, so the GPIO logic hands them in with the context; without them a
// function shows no parameters and is described by its list text.
class IGpioParameterEditors {
public:
    // Shows the function's parameter editor on the panel; false when the code has
    // none here (the base editor then runs).
    virtual bool ShowInput(CTtlInputFunction& function, const GpioEditContext& context,
                           const GpioParameterPanel& panel) const = 0;
    virtual bool ShowOutput(CTtlOutputFunction& function, const GpioEditContext& context,
                            const GpioParameterPanel& panel) const = 0;
    // Appends the function's name and parameter fields; false when the base
    // description is to be used.
    virtual bool DescribeInput(const CTtlInputFunction& function, const GpioEditContext& context,
                               std::string& text) const = 0;
    virtual bool DescribeOutput(const CTtlOutputFunction& function, const GpioEditContext& context,
                                std::string& text) const = 0;

protected:
    ~IGpioParameterEditors() = default;
};

// Where a function is shown or described: the port, the unit and the configuration
// being edited, and the GPIO kind. The unit type is passed on to the editors.
struct GpioEditContext {
    int portIndex = 0;
    int unitType = 0;
    CQx4* unit = nullptr;
    CQx4ConfigBase* configuration = nullptr;
    GpioPortType kind = kGpioTtlPort;
    // The unit's editors; none: names and parameters of the base functions only.
    const IGpioParameterEditors* editors = nullptr;
};

// The controls of one port page or port dialog. A relay uses the function box, the
// "Inverted" box and panel 1 only.
struct GpioPortControls {
    IGpioComboBox* direction = nullptr; // "Input" (0) / "Output" (1)
    IGpioComboBox* function = nullptr;  // the output function, or input function 1
    IGpioCheckBox* inverted = nullptr;
    IGpioCheckBox* powerUp = nullptr;   // "Process function(s) after power up"
    IGpioComboBox* function2 = nullptr; // input function 2
    GpioParameterPanel panel1;
    GpioParameterPanel panel2;
};
