#pragma once
// The program's main window as its only event loop.
class QDialog;

// Shows the dialog as the program's main window and runs the event loop until
// it finishes (done, accept, reject or its close): its result. The window is
// not modal: a modal main window would block every window that has no parent
// in it (the Lists window, the SIP logfile window, a unit's pop-up messages),
// and those would take no click and no key.
int RunAsMainWindow(QDialog& window);
