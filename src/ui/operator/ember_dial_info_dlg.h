#pragma once
// CEmberPDialInfoDlg: the pop-up of the single-unit window that shows, in
// large bold letters, the dial request an Ember+ controller sent the unit.
// The window shows it while the unit holds a request and hides it when none
// is left; it sits centred on its owner.
#include "app/ui/b_dialog.h"
#include "controls/lists/label.h"

#include <string>
#include <vector>

class CEmberPDialInfoDlg : public CBDialog {
public:
    static constexpr unsigned kTemplateId = 376;
    static constexpr int kLabelId = 1559;

    explicit CEmberPDialInfoDlg(QWidget* owner);

    void SetColours(platform::gui::COLORREF text, platform::gui::COLORREF labelBackground,
                    platform::gui::COLORREF dialogBackground);
    // Replaces the text when it differs.
    void SetText(const std::string& text);
    // Shown, centred on the owner.
    void Show();
    void Hide() { hide(); }
    CLabel& Label() { return m_label; }

protected:
    bool OnInitDialog() override;

private:
    void ApplyColours();

    CLabel m_label;
    platform::gui::COLORREF m_text = 0;
    platform::gui::COLORREF m_labelBackground = 0xC8C8C8;
    platform::gui::COLORREF m_dialogBackground = 0xC8C8C8;
    QWidget* m_owner;
};

// The request to show: the first non-empty text of the unit's list, or
// nothing (the pop-up hides).
std::string FirstEmberDialRequest(const std::vector<std::string>& requests);
