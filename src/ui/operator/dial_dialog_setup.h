#pragma once
// What an opener of the dial dialog hands it before the run: the unit's dial
// history, the phone book of an open caller database (with the line's caller
// record where there is one), and HD calls by the line's kind and the unit's
// "Enable ISDN HD calls" switch.
#include <cstdint>

class CCallDlg;
class CCallerInfo;
class CDatabase;
class CQx4;

// The phone book of an open database beside the keypad (of a template that
// has its place), showing the caller; false without one. A database that is
// configured but away leaves a line in the phone book's place that says so.
bool ShowPhoneBook(CCallDlg& dialog, CDatabase* database, const CCallerInfo* caller);

// The dial template for a database in this state: with the phone book's
// place while it is open or away.
unsigned DialTemplateFor(const CDatabase* database, unsigned withPhoneBook, unsigned withoutPhoneBook);

// The unit's "Enable ISDN HD calls" switch (register 65 bit 6).
bool IsdnHdCallsEnabled(const CQx4& unit);

void PrepareDialDialog(CCallDlg& dialog, CQx4& unit, std::uint32_t lineKind, CDatabase* database,
                       const CCallerInfo* caller);
