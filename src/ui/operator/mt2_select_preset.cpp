// The menu bar's "Select Preset": the unit's presets, listed and loaded while
// this station holds the unit's configuration lock, so that no configuration
// sheet on another PC edits the configuration the preset replaces.
#include "ui/operator/mt2_menu_dlg.h"

#include "app/ui/button_menu_dlg.h"
#include "app/ui/message_box_types.h"
#include "app/ui/rtf_message_box.h"
#include "platform/format.h"
#include "platform/quotable_text.h"
#include "registers/qx4_info_base.h"
#include "ui/operator/main_window_commands.h"
#include "ui/operator/mt2_menu_model.h"
#include "unit/config_storage.h"
#include "unit/qx4.h"
#include "unit/unit_file_names.h"
#include "unit/unit_messages.h"
#include "unit/unit_observers.h"
#include "unit/unit_window_interfaces.h"
#include "util/sorted_string_list.h"

namespace {

// The flags byte of the load: the preset becomes the unit's configuration.
constexpr bool kLoadOption1 = false;
constexpr bool kLoadOption2 = true;

} // namespace

// Uses m_unit without a test, so callers must have made sure that the unit exists.
void CMt2MenuDlg::TellThroughUnit(const std::string& text)
{
    UnitMessage message;
    message.text = text;
    message.boxType = kMessageBoxOk;
    message.parent = Handle();
    m_unit->GetMessageHistory().ShowMessage(message);
}

// Takes the configuration lock, checks the login, runs the preset menu, then gives the lock back.
// The questions and menus in between can outlast the unit or the bar, so both are tested again
// after such steps.
void CMt2MenuDlg::SelectPreset()
{
    if (m_unit == nullptr)
        return;
    // Tells later whether the unit still exists without touching m_unit, which would be left
    // dangling.
    const std::weak_ptr<const bool> alive = m_unit->GetLifeToken();
    ConfigLockWindow* const lock = m_unit->GetObservers().FindConfigLockWindow();
    std::string holder;
    bool writable = false;
    const bool taken = lock != nullptr && lock->AcquireConfigLock(holder, writable);
    if (alive.expired() || m_ending)
        return;
    // Refused but writable means that another station holds the lock, and holder names it. Refused
    // and not writable, or no lock window at all, falls through to the message that the system
    // does not respond.
    if (!taken && writable) {
        TellThroughUnit(platform::Format("Configuration dialog is already open on %s!\n\nIt is not allowed to load a "
                                         "preset when the configuration dialog is open on another PC!",
                                         holder.c_str()));
        RestartAutoClose();
        return;
    }
    if (!taken)
        TellThroughUnit("System is not responding!\n\nPreset cannot be changed!");
    else if (m_unit->CheckUserLogin(false, Handle()))
        ChooseAndLoadPreset();
    // Must come before the next use of m_unit, which looks up the lock window.
    if (alive.expired())
        return;
    // The lock window may have gone with its window meanwhile: ask the registry again.
    if (lock != nullptr && m_unit->GetObservers().FindConfigLockWindow() == lock)
        lock->ReleaseConfigLock();
    if (m_ending)
        return;
    // The bar closes unless the pointer is over it, whether a preset was loaded, refused or not
    // chosen.
    if (PointerOverBar())
        RestartAutoClose();
    else
        EndBar(IDCANCEL);
}

void CMt2MenuDlg::ChooseAndLoadPreset()
{
    MenuFacts facts;
    facts.hasUnit = true;
    // Without a storage the list stays empty and the menu offers no presets.
    if (const CConfigStorage<CQx4ConfigBase>* storage = m_unit->GetConfigStorage()) {
        CSortedStringList list;
        storage->ListNames(list, false);
        facts.presets.assign(list.begin(), list.end());
    }
    if (const CQx4InfoBase* info = m_unit->GetQx4InfoBase())
        facts.activeConfigFile = info->configurationName.GetValue();
    // The sorted names, at most 20, the active one marked, as the main window's menu lists them.
    std::vector<std::string> names;
    const MenuItem listed = PresetsMenu(facts, &names);
    // The names are the last items of the listed menu, so the difference is the index of the first
    // one: 23 items with 20 names start at 3. This lets names[k] find its own active mark.
    const std::size_t firstPreset = listed.items.size() - names.size();

    const std::weak_ptr<const bool> alive = m_unit->GetLifeToken();
    CButtonMenuDlg menu(this);
    StartMenu(menu);
    for (std::size_t k = 0; k < names.size(); ++k) {
        const bool active = listed.items[firstPreset + k].radio;
        menu.AddItem(kButtonMenuFirstItemId + static_cast<int>(k), names[k], active ? 2 : 0, active ? 3 : 1);
    }
    const int result = RunMenu(menu, mt2menu::PopUpAnchor(m_lastCell, 1.0));
    const int chosen = menu.GetChosenItem();
    // The bar and the unit are tested before the choice is used, since either may have ended while
    // the menu ran.
    if (m_ending || alive.expired() || result != IDOK || chosen < 0 || static_cast<std::size_t>(chosen) >= names.size())
        return;
    const std::string& name = names[static_cast<std::size_t>(chosen)];
    // The answer is tested first and the unit again after it, because the question waits for the
    // operator and the load below needs a living unit.
    if (RtfMessageBox(platform::Format("Do you really want to select the preset %s ?", platform::QuotableText(name)),
                      CKplBase::GetApplicationTitle(), MB_YESNO, this, kErrorTextColour, kErrorBackColour,
                      "Tahoma") != IDYES ||
        alive.expired())
        return;
    m_unit->SendLoadPreset(MakeUnitFileName("A", name, "CFG"), kLoadOption1, kLoadOption2);
}
