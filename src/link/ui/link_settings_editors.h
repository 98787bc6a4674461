#pragma once
// The dialogs the links show from EditSettings: "RS232 Parameter" for the
// serial link, "TcpIp Parameter" for the UDP and TCP links. The program
// installs them once at start-up.
#include "link/ip_link.h"
#include "link/v24.h"

// Runs CV24SetupDlg on the values.
bool EditV24SettingsInDialog(V24SettingsValues& values);
// Runs CTcpIpSettings on the values.
bool EditIpSettingsInDialog(IpSettingsValues& values);
// Installs both with SetV24SettingsEditor and SetIpSettingsEditor.
void InstallLinkSettingsDialogs();
