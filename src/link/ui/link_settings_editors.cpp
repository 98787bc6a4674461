/*
 * Runs the serial and the network settings dialog on a caller's values. Each function presets the
 * dialog, runs it modally and copies back only after IDOK, so a cancelled edit leaves the values
 * untouched.
 */
#include "link/ui/link_settings_editors.h"

#include "app/ui/dialog_ids.h"
#include "link/ui/tcp_ip_settings_dlg.h"
#include "link/ui/v24_setup_dlg.h"

#include <QApplication>

bool EditV24SettingsInDialog(V24SettingsValues& values)
{
    CV24SetupDlg dialog(QApplication::activeWindow());
    dialog.SetPortName(values.port);
    dialog.SetBaudRate(values.baudRate);
    if (dialog.DoModal() != IDOK)
        return false;
    values.port = dialog.GetPortName();
    values.baudRate = dialog.GetBaudRate();
    values.dataBits = dialog.GetDataBits();
    values.parity = static_cast<unsigned char>(dialog.GetParity());
    values.stopBits = dialog.GetStopBits();
    return true;
}

bool EditIpSettingsInDialog(IpSettingsValues& values)
{
    CTcpIpSettings dialog(QApplication::activeWindow());
    dialog.SetAddress(values.address);
    // Both port fields start from the one port value; only dialog.port is read back.
    dialog.portBase = values.port;
    dialog.port = values.port;
    if (dialog.DoModal() != IDOK)
        return false;
    values.address = dialog.GetAddressText();
    values.port = dialog.port;
    return true;
}

void InstallLinkSettingsDialogs()
{
    SetV24SettingsEditor(EditV24SettingsInDialog);
    SetIpSettingsEditor(EditIpSettingsInDialog);
}
