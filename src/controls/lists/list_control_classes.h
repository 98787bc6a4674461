#pragma once
// Registers the list controls with the dialog builder: a report-view
// "SysListView32" of a dialog template becomes a CEasyListCtrl (other views
// stay the builder's own list).
void RegisterListControlClasses();
