#pragma once
// Connects the controls to the services of the windows' framework, which sits
// above them: fonts, the control classes templates may name, the buttons'
// bitmaps and the caption font look-ups. The program calls it once, after the
// Qt application object exists and before the first window.
void InstallWindowServices();
