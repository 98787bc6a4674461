#pragma once
// The list controls by their class names, so dialog templates can make them:
// "CVexTabCtrl", and "SysTabControl32" (the owner-drawn tab control for
// TCS_OWNERDRAWFIXED, a plain tab bar otherwise). The program calls this once
// at start-up, before it builds dialogs.
void RegisterListControlClasses();
