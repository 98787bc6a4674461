#pragma once
// CTemplatePropertyPage: a property page built from a dialog template of the
// current resource library. The controls are made when the page is made (so
// the sheet knows the page's size and tab title, the template's caption);
// OnInitDialog runs when the page is first shown, as a page's window is made
// only then, and commands of its controls arrive in OnCommand.
#include "app/ui/property_sheet.h"
#include "platform/gui/dialog_builder.h"

#include <string>

class QAbstractButton;

class CTemplatePropertyPage : public CPropertyPage {
public:
    explicit CTemplatePropertyPage(unsigned templateId, QWidget* parent = nullptr);

    // False when the template could not be had (the page is then empty).
    bool HasControls() const { return m_built; }
    bool IsInitialised() const { return m_initialised; }
    QWidget* GetDlgItem(int id) const;

    // Runs OnInitDialog the first time.
    bool OnSetActive() override;

protected:
    virtual void OnInitDialog() {}
    virtual void OnCommand(int /*id*/, int /*notification*/) {}

    // The controls by id as the pages exchange their values.
    bool IsChecked(int id) const;
    void SetChecked(int id, bool checked);
    std::string Text(int id) const;
    void SetText(int id, const std::string& text);
    void EnableItem(int id, bool enabled);
    void ShowItem(int id, bool visible);
    // Focuses the control, its text selected (a value the page refused).
    void FocusItem(int id);

private:
    platform::gui::DialogBuilder m_builder;
    bool m_built = false;
    bool m_initialised = false;
};
