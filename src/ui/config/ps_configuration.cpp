/*
 * Runs the configuration sheet for either a unit's live configuration or a named preset; an empty
 * preset name means live. Pages edit the shared copy, and Apply first has all pages checked and
 * stored, then sends the copy to the unit in one go. The result of the send decides what follows:
 * an error text, a fresh read from the unit, or a notice to the unit's windows. The mode decides
 * which pages remain and what they are called, so it must be set before the dialog is initialised.
 */
#include "ui/config/ps_configuration.h"

#include "app/ui/dialog_ids.h"
#include "app/ui/message_box.h"
#include "registers/line_states.h"
#include "registers/update_object.h"
#include "ui/config/config_property_page.h"
#include "ui/config/configuration_page_rules.h"
#include "ui/config/configuration_send.h"
#include "unit/kpl_base.h"
#include "unit/qx4.h"

#include <QTreeWidget>

#include <memory>

namespace {

constexpr int kFlagConfigurationChanged = 11;
constexpr int kUnitLines = 6;
constexpr int kLineStateIgnorable = 10;
constexpr const char* kUnconfirmedText =
    "The unit did not confirm the configuration!\n\nThe configuration is read from the unit again.";
constexpr const char* kNotSentText =
    "The configuration could not be sent to the unit!\n\nThe unit keeps its configuration; try Apply again.";
constexpr const char* kNotSentAfterOkText =
    "The configuration could not be sent to the unit!\n\nThe unit keeps its configuration; the changes were not "
    "sent.";

} // namespace

CpsConfiguration::CpsConfiguration(std::string caption, QWidget* parent) : CVexTreePropSheet(std::move(caption), parent)
{
}

CpsConfiguration::~CpsConfiguration() = default;

void CpsConfiguration::SetPreset(std::string name, std::string extension, int mode)
{
    // Name, extension and mode belong together: SendToUnit builds its plan from all three, and
    // UpdatePageCaptions uses the mode and name to drop and rename pages.
    m_presetName = std::move(name);
    m_presetExtension = std::move(extension);
    m_mode = mode;
}

void CpsConfiguration::AddPages()
{
    AddConfigPage(&m_general);
    AddConfigPage(&m_dateTime);
    AddConfigPage(&m_login);
}

void CpsConfiguration::AddConfigPage(CConfigPropertyPage* page, bool disabled)
{
    page->AttachSheet(this);
    AddPageEx(page, disabled);
}

bool CpsConfiguration::SendToUnit()
{
    if (m_unit == nullptr)
        return false;
    // The unit's UDP port goes into the plan only for the live configuration; a preset is sent
    // with 0.
    const int udpPort = m_presetName.empty() ? m_unit->GetUdpPort() : 0;
    const ConfigurationSendResult result =
        SendConfigurationToUnit(*m_unit, m_copy,
                                MakeConfigurationSendPlan(m_presetName, m_presetExtension, m_mode, udpPort));
    if (result == ConfigurationSendResult::kUnconfirmed) {
        // What the unit holds is unknown now: say so, and read it again.
        ShowErrorMessageBox(kUnconfirmedText);
        m_unit->ReadConfigBase();
    } else if (result == ConfigurationSendResult::kNotSent) {
        // The write never started (the unit is gone, or still busy with the last one).
        // After OK the sheet is gone, so there is no Apply to try again.
        ShowErrorMessageBox(isVisible() ? kNotSentText : kNotSentAfterOkText);
    }
    // An unconfirmed write counts as sent, because the unit may have taken it. Only a write that
    // never started returns false.
    return result != ConfigurationSendResult::kNotSent;
}

void CpsConfiguration::UpdatePageCaptions()
{
    // The index moves on only when a page is kept. Removing page 2 brings the old page 3 to index
    // 2, and a step forward would skip it.
    for (int index = 0; index < GetPageCount();) {
        CPropertyPage* page = GetPage(index);
        if (page == nullptr || !IsPageKeptInMode(m_mode, page->GetTitle())) {
            RemovePage(index);
            continue;
        }
        const std::string caption = PageCaptionInMode(m_mode, page->GetTitle(), m_presetName);
        if (caption != page->GetTitle())
            SetPageTitle(page, caption);
        ++index;
    }
    if (CPropertyPage* active = GetActivePage())
        SetActivePage(active);
}

int CpsConfiguration::GetInterfaceType() const
{
    return m_unit != nullptr ? m_unit->GetInterfaceType() : 0;
}

bool CpsConfiguration::IsAnyLineBusy(bool ignoreState10) const
{
    // With no unit, or one that is not a CQx4, the cast gives null and no line counts as busy.
    const auto* unit = dynamic_cast<const CQx4*>(m_unit);
    if (unit == nullptr)
        return false;
    for (int line = 0; line < kUnitLines; ++line) {
        // A line without a known state counts as idle. State 10 is passed over only if the caller
        // asks for it; any other state but 0 makes the answer true at once.
        const int state = unit->GetLineConnectionState(line).value_or(0);
        if (state != 0 && (!ignoreState10 || state != kLineStateIgnorable))
            return true;
    }
    return false;
}

bool CpsConfiguration::OnInitDialog()
{
    const bool done = CVexTreePropSheet::OnInitDialog();
    // Runs after the base class has set up the dialog, and before the tree is expanded, so that
    // only the pages that remain are shown.
    UpdatePageCaptions();
    if (QWidget* help = GetDlgItem(IDHELP))
        help->hide();
    if (QTreeWidget* tree = GetPageTreeControl()) {
        for (int k = 0; k < tree->topLevelItemCount(); ++k)
            tree->topLevelItem(k)->setExpanded(true);
    }
    // Apply is usable from the start.
    if (QWidget* apply = GetDlgItem(ID_APPLY_NOW))
        apply->setEnabled(true);
    return done;
}

void CpsConfiguration::OnCommand(int id)
{
    if (id == ID_APPLY_NOW) {
        OnApplyNow();
        return;
    }
    CVexTreePropSheet::OnCommand(id);
}

void CpsConfiguration::OnApplyNow()
{
    // A page whose check fails keeps everything here: nothing half-checked goes to the unit.
    if (!ApplyPages())
        return;
    QWidget* ok = GetDlgItem(IDOK);
    // OK stays disabled during the send, so that it cannot start a second one. The return above
    // comes before this line and leaves the button as it was.
    if (ok != nullptr)
        ok->setEnabled(false);
    // The send can show a message box, and the unit may go away while that is open, leaving m_unit
    // dangling. The token is therefore taken beforehand and tested before m_unit is used again.
    // Without a unit it stays empty, which also counts as expired.
    std::weak_ptr<const bool> alive;
    if (m_unit != nullptr) {
        alive = m_unit->GetLifeToken();
        // Cleared before the send, not after it, so that a change flagged during the send is kept.
        m_unit->GetUpdateObject().SetFlag(kFlagConfigurationChanged, false);
    }
    // A live write is the unit object's configuration at once: its windows show
    // it now (labels, names, modes), as after OK, not when the unit next reports.
    if (SendToUnit() && m_presetName.empty() && !alive.expired()) {
        // Also reached after an unconfirmed write, since SendToUnit returns true for it. A preset
        // never gets here, as it is not what the unit's windows show.
        m_unit->GetUpdateObject().SetFlag(kFlagSystemSettings, true);
        m_unit->GetUpdateObject().SetFlag(kFlagOperationSettings, true);
        m_unit->NotifyWindow();
    }
    if (ok != nullptr)
        ok->setEnabled(true);
    if (QWidget* apply = GetDlgItem(ID_APPLY_NOW))
        apply->setEnabled(true);
}
