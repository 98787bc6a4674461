#pragma once
// The combo boxes, owner-drawn list boxes and painted edits by their class
// names, so dialog templates can make them: "CEasyComboBox", "CComboCompletion",
// "CHistoryCombo", "CListBoxXP", "CListBoxXP2F", "CEditEx", "CVexEdit",
// "CVexEditWithSpecialPaste", "CVexEditWithUnicodeWa". Template "ComboBox"
// items become CEasyComboBox (a combo box that can also be read by item data),
// and "ListBox" items with LBS_OWNERDRAWVARIABLE become CListBoxXP; other list
// boxes stay the standard ones. The program calls this once at start-up,
// before it builds dialogs; a dialog that binds a member to an id places its
// own object instead, as with every class.
void RegisterComboEditControlClasses();
