/*
 * Fills the QX4 sheet with its pages and greys out those the edited copy makes unusable. AddPages
 * walks the page list and records the page of each row in m_rows; PageOfRow reads that table, and
 * UpdatePageStates goes through PageOfRow to set one caption and the disabled flags. OnInitDialog
 * applies the states once the base class has done its own setup.
 */
#include "ui/config/ps_qx4.h"

#include "ui/config/ps_qx4_pages.h"

namespace {

constexpr int kTreeWidth = 200;

// The order in which the page states are applied.
constexpr std::array kStateOrder{
    ConfigPageRow::kRecordingSources, ConfigPageRow::kDtmfLabels,      ConfigPageRow::kIsdnNumbers,
    ConfigPageRow::kPotsPabx,         ConfigPageRow::kPotsOutsideLine, ConfigPageRow::kSip,
    ConfigPageRow::kPotsNumbers,      ConfigPageRow::kDhdPredefined,   ConfigPageRow::kDhdSetLogic,
    ConfigPageRow::kEmberPGpio,       ConfigPageRow::kEmberPInputs,    ConfigPageRow::kEmberPOutputs,
    ConfigPageRow::kCmdLightAudio,
};

} // namespace

CpsQx4::CpsQx4(std::string caption, QWidget* parent) : CpsConfiguration(std::move(caption), parent)
{
    SetTreeWidth(kTreeWidth);
}

void CpsQx4::AddPages()
{
    // Every page the program has, in the order of the page list.
    for (int number = 1; number <= kConfigPageRowCount; ++number) {
        // Row numbers start at 1, so slot 0 of m_rows stays null; the array has one element more
        // than there are rows.
        const auto row = static_cast<ConfigPageRow>(number);
        if (CConfigPropertyPage* own = OwnPage(row)) {
            AddRowPage(row, *own);
            continue;
        }
        std::unique_ptr<CConfigPropertyPage> made = MakeQx4ConfigPage(row);
        if (made == nullptr)
            continue;
        AddRowPage(row, *made);
        // AddRowPage has already stored the raw pointer; moving the unique_ptr leaves the page at
        // the same address.
        m_madePages.push_back(std::move(made));
    }
}

CConfigPropertyPage* CpsQx4::OwnPage(ConfigPageRow row)
{
    switch (row) {
    case ConfigPageRow::kGeneral:
        return &GeneralPage();
    case ConfigPageRow::kShortCuts:
        return &m_shortCuts;
    case ConfigPageRow::kDateTime:
        return &DateTimePage();
    case ConfigPageRow::kLogin:
        return &LoginPage();
    default:
        return nullptr;
    }
}

void CpsQx4::AddRowPage(ConfigPageRow row, CConfigPropertyPage& page)
{
    m_rows[static_cast<std::size_t>(row)] = &page;
    AddConfigPage(&page);
}

// A row keeps its pointer after its page is taken out of the sheet, so the page index is checked
// too; a removed page gives null and UpdatePageStates skips it.
CConfigPropertyPage* CpsQx4::PageOfRow(ConfigPageRow row) const
{
    CConfigPropertyPage* page = m_rows[static_cast<std::size_t>(row)];
    return page != nullptr && GetPageIndex(page) >= 0 ? page : nullptr;
}

bool CpsQx4::OnInitDialog()
{
    const bool done = CpsConfiguration::OnInitDialog();
    UpdatePageStates();
    return done;
}

void CpsQx4::UpdatePageStates()
{
    const ConfigPageStates states = ComputeConfigPageStates(GetCopy());
    // Painting is held back until the caption and the flags are set. An early return before the
    // matching calls below would leave the sheet frozen.
    setUpdatesEnabled(false);
    LockTreeUpdates(true);
    if (CConfigPropertyPage* numbers = PageOfRow(ConfigPageRow::kIsdnNumbers))
        SetPageTitle(numbers, states.isdnNumbersCaption);
    for (const ConfigPageRow row : kStateOrder) {
        if (CConfigPropertyPage* page = PageOfRow(row))
            SetPageDisabled(page, states.IsDisabled(row));
    }
    LockTreeUpdates(false);
    RefreshTree();
    setUpdatesEnabled(true);
}
