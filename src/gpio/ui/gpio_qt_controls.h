/*
 * Adapters that let code written against the GPIO control interfaces work on a dialog's Qt widgets
 * without knowing Qt. A dialog builds an adapter around a widget it has created and hands out the
 * interface pointer; calls then go straight to the widget. The adapters neither own nor check the
 * pointer, so the widget must exist and outlive its use through the adapter.
 */
#pragma once
// The GPIO control interfaces (registers/gpio_controls.h) over Qt widgets, so that
// the port entries and function records fill and read the dialogs' controls.
#include "registers/gpio_controls.h"

class CEasyComboBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QWidget;

namespace gpio_ui {

// Without a selection GetSelectedData returns false and GetSelectedText an empty string, so
// callers can tell "none" from an entry whose data is 0.
class ComboControl final : public IGpioComboBox {
public:
    explicit ComboControl(CEasyComboBox* combo) : m_combo(combo) {}
    void Show(bool visible) override;
    void Enable(bool enabled) override;
    bool IsVisible() const override;
    void ResetContent() override;
    void AddItem(const std::string& text, long data) override;
    bool SelectByData(long data) override;
    bool GetSelectedData(long& data) const override;
    std::string GetSelectedText() const override;

private:
    CEasyComboBox* m_combo;
};

class CheckControl final : public IGpioCheckBox {
public:
    explicit CheckControl(QCheckBox* check) : m_check(check) {}
    void Show(bool visible) override;
    void Enable(bool enabled) override;
    bool IsVisible() const override;
    void SetCheck(bool checked) override;
    bool IsChecked() const override;

private:
    QCheckBox* m_check;
};

class LabelControl final : public IGpioLabel {
public:
    explicit LabelControl(QLabel* label) : m_label(label) {}
    void Show(bool visible) override;
    void Enable(bool enabled) override;
    bool IsVisible() const override;
    void SetText(const std::string& text) override;

private:
    QLabel* m_label;
};

class EditControl final : public IGpioEdit {
public:
    explicit EditControl(QLineEdit* edit) : m_edit(edit) {}
    void Show(bool visible) override;
    void Enable(bool enabled) override;
    bool IsVisible() const override;
    void SetText(const std::string& text) override;
    std::string GetText() const override;
    // Counts QString characters, while GetText returns UTF-8: three umlauts use 3 of the limit but
    // come back as 6 bytes.
    void SetLimitText(int characters) override;

private:
    QLineEdit* m_edit;
};

// A one-column list with check boxes; item data in the user role.
class CheckListControl final : public IGpioCheckList {
public:
    explicit CheckListControl(QTreeWidget* list) : m_list(list) {}
    void Show(bool visible) override;
    void Enable(bool enabled) override;
    bool IsVisible() const override;
    // Drops the former items together with their check states, so GetCheckedData has to be read
    // before a refill.
    void ResetContent(const std::string& heading) override;
    void AddItem(const std::string& text, long data, bool checked) override;
    long GetCheckedData() const override;

private:
    QTreeWidget* m_list;
};

} // namespace gpio_ui
