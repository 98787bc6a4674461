#pragma once
// The QX4 unit's configuration sheet: its pages in the order of the page list
// (configuration_page_rules.h) and which of them the copy makes usable.
#include "ui/config/configuration_page_rules.h"
#include "ui/config/pp_short_cuts.h"
#include "ui/config/ps_configuration.h"

#include <array>
#include <memory>
#include <vector>

class CpsQx4 : public CpsConfiguration {
public:
    explicit CpsQx4(std::string caption = {}, QWidget* parent = nullptr);

    void AddPages() override;
    // Enables and captions the pages from the copy's line mode, outside lines,
    // ISDN protocol, audio channels and LAN services.
    virtual void UpdatePageStates();

    CppShortCuts& ShortCutsPage() { return m_shortCuts; }
    // The page of that row, null while the sheet has none.
    CConfigPropertyPage* PageOfRow(ConfigPageRow row) const;

protected:
    bool OnInitDialog() override;

private:
    void AddRowPage(ConfigPageRow row, CConfigPropertyPage& page);
    // The pages the sheet holds as members, null for the rows it makes.
    CConfigPropertyPage* OwnPage(ConfigPageRow row);

    CppShortCuts m_shortCuts;
    std::vector<std::unique_ptr<CConfigPropertyPage>> m_madePages;
    std::array<CConfigPropertyPage*, kConfigPageRowCount + 1> m_rows{};
};
