/*
 * Records what code under test does to port-page controls, so that a test can run it without real
 * windows. Setters store their argument in plain public fields; tests read those fields directly
 * or write them first and let the code read them back through the interface getters. Combos keep
 * their items and selection as a pair that must agree, and check lists build a bit mask from their
 * items. The two page structs own their fakes and hand out pointers to them, so they must outlive
 * whatever uses their panel or controls.
 */
#pragma once
// Stand-ins for the controls of a GPIO port page: they remember what was put into
// them and hand back what a test selects.
#include "registers/gpio_controls.h"

#include <string>
#include <utility>
#include <vector>

namespace gpio_test {

struct FakeControlState {
    // A control starts visible and disabled, so a test that finds it hidden or enabled knows that
    // something called Show or Enable.
    bool visible = true;
    bool enabled = false;
};

class FakeCombo : public IGpioComboBox {
public:
    void Show(bool visible) override { state.visible = visible; }
    void Enable(bool enabled) override { state.enabled = enabled; }
    bool IsVisible() const override { return state.visible; }
    void ResetContent() override
    {
        items.clear();
        // The selection has to go with the items: an old index would make the getters read past
        // the end of the emptied vector.
        selected = -1;
    }
    void AddItem(const std::string& text, long data) override { items.emplace_back(text, data); }
    // The first item with matching data wins. If none matches, the earlier selection stays and
    // false comes back.
    bool SelectByData(long data) override
    {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].second == data) {
                selected = static_cast<int>(i);
                return true;
            }
        }
        return false;
    }
    bool GetSelectedData(long& data) const override
    {
        // A negative index means that nothing is selected; data is then left as the caller set it.
        if (selected < 0)
            return false;
        data = items[static_cast<std::size_t>(selected)].second;
        return true;
    }
    std::string GetSelectedText() const override
    {
        return selected < 0 ? std::string() : items[static_cast<std::size_t>(selected)].first;
    }
    // Adds an item and selects it, as a user choosing a function would.
    void Choose(long data, const std::string& text = "item")
    {
        // An item that already carries this data is reused and keeps its own text, so the text
        // argument counts only for a new item.
        if (!SelectByData(data)) {
            AddItem(text, data);
            selected = static_cast<int>(items.size()) - 1;
        }
    }

    std::vector<std::pair<std::string, long>> items;
    int selected = -1;
    FakeControlState state;
};

class FakeCheck : public IGpioCheckBox {
public:
    void Show(bool visible) override { state.visible = visible; }
    void Enable(bool enabled) override { state.enabled = enabled; }
    bool IsVisible() const override { return state.visible; }
    void SetCheck(bool on) override { checked = on; }
    bool IsChecked() const override { return checked; }

    bool checked = false;
    FakeControlState state;
};

class FakeCheckList : public IGpioCheckList {
public:
    void Show(bool visible) override { state.visible = visible; }
    void Enable(bool enabled) override { state.enabled = enabled; }
    bool IsVisible() const override { return state.visible; }
    void ResetContent(const std::string& title) override
    {
        heading = title;
        items.clear();
    }
    void AddItem(const std::string& text, long data, bool checked) override { items.push_back({text, data, checked}); }
    // Combines the data of the checked items with OR: checked items 1 and 4 beside an unchecked 2
    // give 5, and an empty list gives 0.
    long GetCheckedData() const override
    {
        long bits = 0;
        for (const Item& item : items)
            bits |= item.checked ? item.data : 0;
        return bits;
    }

    struct Item {
        std::string text;
        long data = 0;
        bool checked = false;
    };
    std::string heading;
    std::vector<Item> items;
    FakeControlState state;
};

class FakeEdit : public IGpioEdit {
public:
    void Show(bool visible) override { state.visible = visible; }
    void Enable(bool enabled) override { state.enabled = enabled; }
    bool IsVisible() const override { return state.visible; }
    void SetText(const std::string& value) override { text = value; }
    std::string GetText() const override { return text; }
    void SetLimitText(int characters) override { limit = characters; }

    std::string text;
    // Stays at -1 until SetLimitText is called, which tells "no limit set" from a limit of 0.
    int limit = -1;
    FakeControlState state;
};

class FakeLabel : public IGpioLabel {
public:
    void Show(bool visible) override { state.visible = visible; }
    void Enable(bool enabled) override { state.enabled = enabled; }
    bool IsVisible() const override { return state.visible; }
    void SetText(const std::string& value) override { text = value; }

    std::string text;
    FakeControlState state;
};

// A whole parameter panel: four labels, four combos, four edits and the check list.
struct FakePanel {
    FakePanel()
    {
        panel.label1 = &label1;
        panel.label2 = &label2;
        panel.label3 = &label3;
        panel.label4 = &label4;
        // These values are matched by position, so their order must follow the member order of the
        // read controls.
        panel.read = {&combo1, &combo2, &combo3, &combo4, &edit1, &edit2, &edit3, &edit4, &checkList};
    }
    // A copy would hold pointers to the controls of the struct it was copied from, so copying is
    // ruled out.
    FakePanel(const FakePanel&) = delete;
    FakePanel& operator=(const FakePanel&) = delete;

    FakeLabel label1, label2, label3, label4;
    FakeCombo combo1, combo2, combo3, combo4;
    FakeEdit edit1, edit2, edit3, edit4;
    FakeCheckList checkList;
    GpioParameterPanel panel;
};

// A port page: direction, function boxes, both check boxes and one combo and edit per
// parameter panel.
struct FakePortPage {
    FakePortPage()
    {
        controls.direction = &direction;
        controls.function = &function;
        controls.inverted = &inverted;
        controls.powerUp = &powerUp;
        controls.function2 = &function2;
        // Each panel gets just its first combo and first edit; tests that need more controls have
        // to connect them here.
        controls.panel1.read.combo1 = &panel1Combo;
        controls.panel1.read.edit1 = &panel1Edit;
        controls.panel2.read.combo1 = &panel2Combo;
        controls.panel2.read.edit1 = &panel2Edit;
    }
    FakePortPage(const FakePortPage&) = delete;
    FakePortPage& operator=(const FakePortPage&) = delete;

    FakeCombo direction, function, function2, panel1Combo, panel2Combo;
    FakeCheck inverted, powerUp;
    FakeEdit panel1Edit, panel2Edit;
    GpioPortControls controls;
};

} // namespace gpio_test
