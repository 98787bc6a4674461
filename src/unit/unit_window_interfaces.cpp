/*
 * Each callback packs its two values into one command parameter and posts it to its dialog; with
 * no window handle the notice is dropped.
 */
#include "unit/unit_window_interfaces.h"

#include "unit/unit_window_messages.h"

void RemoteControlNoticePoster::OnRemoteControlNotice(std::uint32_t code, std::uint32_t value)
{
    if (m_dialog)
        m_dialog.PostCommand(kRemoteControlNoticeMessage, PackWindowMessage(code, value));
}

void FirmwareNoticePoster::OnFirmwareWriteEnded(std::uint32_t outcome, std::uint32_t result)
{
    if (m_dialog)
        m_dialog.PostCommand(kFirmwareDownloadMessage, PackWindowMessage(outcome, result));
}
