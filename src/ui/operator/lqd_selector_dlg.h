#pragma once
// CLQdSelectorDlg: the "QUICK DIALS" panel of the main window, one button per
// configured quick dial. A click does not dial: it hands the number and its HD
// flag to the mode selector; the call starts from a line's call button.
#include "app/ui/b_dialog.h"
#include "app/ui/gui_services.h"
#include "controls/buttons/vex_button.h"
#include "controls/lists/vex_grid.h"
#include "ui/operator/quick_dials.h"

#include <array>
#include <functional>
#include <string>

class CLQdSelectorDlg : public CBDialog {
public:
    static constexpr unsigned kTemplateId = 962;
    static constexpr int kHeaderId = 1478;
    static constexpr int kFirstButtonId = 1481; // 1481..1490

    // Where a clicked quick dial goes (the mode selector's SetNumberAndHd).
    using NumberTarget = std::function<void(const std::string& number, bool hd)>;

    CLQdSelectorDlg(const GuiServices& services, QWidget* parent = nullptr);
    ~CLQdSelectorDlg() override;

    // Set by the main window before the panel is created; none: clicks do nothing.
    void SetNumberTarget(NumberTarget target) { m_target = std::move(target); }
    // Reloads the ten entries, lays the buttons out and names them.
    void Refresh();

    // -1 before the first load.
    int GetCount() const { return m_count; }
    const QuickDial& GetEntry(int i) const { return m_entries.at(static_cast<std::size_t>(i)); }
    CVexButton& Button(int i) { return m_buttons.at(static_cast<std::size_t>(i)); }
    CVexGrid& Header() { return m_header; }

    // Created as a child of parent, not as a window of its own.
    bool Create(unsigned templateId, QWidget* parent = nullptr) override;

protected:
    bool OnInitDialog() override;
    void OnCommand(std::uint32_t id, std::intptr_t param) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayOut();

    GuiServices m_services;
    CVexGrid m_header;
    std::array<CVexButton, kQuickDialCount> m_buttons;
    NumberTarget m_target;
    int m_count = -1;
    QuickDials m_entries;
    // Where the template puts the header and button 0.
    QRect m_headerPlace;
    QRect m_firstButtonPlace;
};
