/*
 * Fills the dial dialog before it runs: phone book or away text, recent numbers, then the HD
 * choice. DialTemplateFor is needed earlier, when the dialog is created, and asks the same
 * PhoneBookStateOf, so template and content agree as long as the state does not change in between.
 */
#include "ui/operator/dial_dialog_setup.h"

#include "callerdb/database.h"
#include "callerdb/phone_book_away.h"
#include "registers/qx4_config_base.h"
#include "ui/operator/call_dlg.h"
#include "unit/qx4.h"

bool ShowPhoneBook(CCallDlg& dialog, CDatabase* database, const CCallerInfo* caller)
{
    switch (PhoneBookStateOf(database)) {
    case PhoneBookState::None:
        return false;
    case PhoneBookState::Away:
        dialog.SetPhoneBookAway(PhoneBookAwayText(*database));
        return false;
    case PhoneBookState::Open:
        break;
    }
    dialog.PhoneBook().SetDatabase(database);
    if (caller != nullptr)
        dialog.PhoneBook().SetCallerInfo(*caller);
    return true;
}

unsigned DialTemplateFor(const CDatabase* database, unsigned withPhoneBook, unsigned withoutPhoneBook)
{
    // Away also takes the larger template, because the line saying so needs the phone book's
    // place.
    return PhoneBookStateOf(database) == PhoneBookState::None ? withoutPhoneBook : withPhoneBook;
}

bool IsdnHdCallsEnabled(const CQx4& unit)
{
    const CQx4ConfigBase* const config = unit.GetQx4ConfigBase();
    // A unit without a configuration counts as having HD calls switched off.
    return config != nullptr && config->isdnProtocol.GetFlag(IsdnProtocolBits::kSwitchBits[1]);
}

void PrepareDialDialog(CCallDlg& dialog, CQx4& unit, std::uint32_t lineKind, CDatabase* database,
                       const CCallerInfo* caller)
{
    ShowPhoneBook(dialog, database, caller);
    const CHistoryList& recent = unit.GetLastDialledNumbers();
    // Runs from the last index down, so the entry at 0 is added last: A, B, C are added as C, B,
    // A. An empty history adds nothing.
    for (int i = recent.GetCount() - 1; i >= 0; --i)
        dialog.RecentNumbers().Add(recent.GetAt(i));
    const bool hd = IsdnHdCallsEnabled(unit);
    dialog.Configure(hd, static_cast<int>(lineKind), hd, 0);
}
