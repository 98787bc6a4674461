#pragma once
// Opens the firmware download as the unit object asks for it: modal, over the
// active window, choosing files with the file dialog.
#include "unit/unit_dialogs.h"

class CKplBase;

void RunFirmwareDownloadDialog(CKplBase& unit, const FirmwareDownloadRequest& request);
