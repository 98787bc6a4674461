#pragma once
// Registers the report list with the dialog builder: a report-view
// "SysListView32" of a dialog template becomes a CEasyListCtrl (other views
// stay the builder's own list).
void RegisterReportListClasses();
