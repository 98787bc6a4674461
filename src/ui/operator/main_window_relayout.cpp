// What the main window does after the control-interface list or the local
// settings changed: the tiles of changed slots are made anew while the other
// units stay online, and the sheet gets the pages of the other subsystems.
#include "ui/operator/main_window.h"

#include "app/profile_storage.h"
#include "app/settings_saver.h"
#include "app/ui/kept_file_question.h"
#include "app/ui/local_settings_sheet.h"
#include "link/comm_interface.h"
#include "service/ui/pp_audio_streaming_client.h"
#include "ui/operator/main_window_caller_database.h"
#include "ui/operator/multi_control_overview_dlg.h"
#include "ui/operator/pp_database.h"
#include "ui/operator/pp_local_quick_dials.h"
#include "unit/kpl_base.h"

void COperatorMainWindow::RelayoutChangedSlots(const std::vector<int>& changedSlots)
{
    m_overview->RelayoutChangedSlots(changedSlots);
    // The new tiles' units look their callers up too.
    if (m_callerDb)
        HandToLines(m_callerDb->ForLines());
    // The panels and the title follow the (possibly new) selected unit.
    OnCommand(kSelectionChanged, m_overview->GetSelectedSlot());
}

bool COperatorMainWindow::IsSlotLinkOpen(int slot) const
{
    const CKplBase* const unit = m_overview->GetUnit(slot);
    const CCommInterface* const link = unit != nullptr ? unit->GetLink() : nullptr;
    return link != nullptr && link->IsOpen();
}

LocalSettingsForeignPages COperatorMainWindow::LocalSettingsPages()
{
    LocalSettingsForeignPages pages;
    CProfileStorage* const settings = GetGuiServices().settings;
    // The HD boxes are shown while a unit online offers HD calls.
    const bool showHd = m_overview->IsHdCallAvailable();
    // One saver for the sheet: the operator is asked once about a data file kept unread.
    pages.saver = std::make_shared<SettingsSaver>(settings, KeptFileQuestionBox(this));
    pages.quickDials = [settings, showHd, saver = pages.saver] {
        auto page = std::make_unique<CppLocalQuickDials>(settings);
        page->SetShowHd(showHd);
        page->SetSaver(saver);
        return page;
    };
    // The unit has no streaming client here: the page stores the PC's settings only.
    pages.streaming = [settings] {
        std::unique_ptr<CPropertyPage> page = std::make_unique<CppAudioStreamingClient>(settings, nullptr);
        return page;
    };
    pages.database = [settings, saver = pages.saver] {
        auto database = std::make_unique<CppDatabase>(settings, settings != nullptr ? settings->instance : 1);
        database->SetSaver(saver);
        std::unique_ptr<CPropertyPage> page = std::move(database);
        return page;
    };
    return pages;
}
