#pragma once
// CNumberBar: the small panel of the phone book that lists the telephone
// numbers of the selected caller. Picking one makes it the current number and
// tells the parent with CALL (1007).
#include "app/ui/b_dialog.h"
#include "app/ui/gui_services.h"
#include "controls/lists/list_box_xp.h"
#include "ui/operator/number_bar_entries.h"

class CNumberBar : public CBDialog {
public:
    static constexpr unsigned kTemplateId = 913;
    static constexpr int kListId = 1521;
    static constexpr std::uint32_t kCallCommand = 1007;

    CNumberBar(QWidget* parent, const GuiServices& gui);
    ~CNumberBar() override;

    void SetCaller(const CCallerInfo& caller, std::string_view currentNumber, std::string_view hdTypeName,
                   const NumberBarEntries::TypeNames& database);
    std::string GetNumber() const { return m_entries.GetNumber(); }
    bool IsHd() const { return m_entries.IsHd(); }
    void Refresh();

    CListBoxXP2F& List() { return m_list; }

protected:
    bool OnInitDialog() override;
    void OnCommand(std::uint32_t id, std::intptr_t param) override;

private:
    GuiServices m_gui;
    CListBoxXP2F m_list;
    NumberBarEntries m_entries;
    bool m_refreshing = false;
};
