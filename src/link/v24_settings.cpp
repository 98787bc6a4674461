// The settings side of CV24: the link's keys, the connection text, opening
// from the settings, the archive form and the settings dialog.
#include "app/error_report.h"
#include "app/profile_storage.h"
#include "link/comm_interface.h"
#include "link/settings_editor_slot.h"
#include "link/telegram_archive.h"
#include "link/v24.h"
#include "platform/format.h"

#include <utility>

namespace {

// Loading, saving and the settings dialog share these keys. After a rename, values stored under
// the old key would no longer be found. Parity is stored as the number of its character ('N' is
// 78), stop bits as text such as "1.5".
constexpr std::string_view kKeyPort = "Port";
constexpr std::string_view kKeyBaudRate = "BaudRate";
constexpr std::string_view kKeyDataBits = "DataBits";
constexpr std::string_view kKeyParity = "Parity";
constexpr std::string_view kKeyStopBits = "StopBits";
constexpr std::string_view kDefaultPort = "COM1";

} // namespace

// EditSettings fetches the editor by its type and returns false while none is installed.
V24SettingsEditor SetV24SettingsEditor(V24SettingsEditor editor)
{
    return InstallSettingsEditor(std::move(editor));
}

std::string PortOpenFailureMessage(std::string_view portName)
{
    return platform::Format("COM Port %s could not be opend!\nMaybe it is used by another application.", portName);
}

// Adds the failure message that Open leaves to its caller; EditSettings does the same after its
// own call of Open.
bool OpenV24Link(CV24& link, std::string_view sectionName)
{
    if (link.Open(sectionName))
        return true;
    link.ReportPortOpenFailure();
    return false;
}

// A link without a storage object still reports, through standard error.
void CV24::ReportPortOpenFailure() const
{
    const std::string message = PortOpenFailureMessage(GetPortName());
    if (m_storage)
        m_storage->ReportError(message);
    else
        ReportToStandardError(message);
}

// Each read passes its own default, so the CV24Parameter defaults do not show through: the baud
// rate falls back to 38400 here, not 19200, and parity to 'N', not 0.
void CV24::LoadParameters(CV24Parameter& record) const
{
    const std::string& section = GetSectionName();
    record.port = GetInterfaceProfileString(section, kKeyPort, kDefaultPort, m_storage);
    record.baudRate = GetInterfaceProfileInt(section, kKeyBaudRate, kV24ProfileBaudRate, m_storage);
    record.dataBits = static_cast<std::uint8_t>(GetInterfaceProfileInt(section, kKeyDataBits, 8, m_storage));
    record.parity = static_cast<std::uint8_t>(GetInterfaceProfileInt(section, kKeyParity, 'N', m_storage));
    record.stopBits = StopBitsFromText(GetInterfaceProfileString(section, kKeyStopBits, "1", m_storage));
}

bool CV24::SaveParameters(const CV24Parameter& record)
{
    const std::string& section = GetSectionName();
    bool saved = WriteInterfaceProfileString(section, kKeyPort, record.port, true, m_storage);
    // The call stands before "&& saved" so that each write is attempted even after an earlier one
    // failed. With the operands swapped, the first failure would skip the remaining keys.
    saved = WriteInterfaceProfileInt(section, kKeyBaudRate, record.baudRate, true, m_storage) && saved;
    saved = WriteInterfaceProfileInt(section, kKeyDataBits, record.dataBits, true, m_storage) && saved;
    saved = WriteInterfaceProfileInt(section, kKeyParity, record.parity, true, m_storage) && saved;
    saved = WriteInterfaceProfileString(section, kKeyStopBits, StopBitsText(record.stopBits), true, m_storage) && saved;
    return saved;
}

int CV24::SetConnectionString(std::string_view sectionName, std::string_view connection)
{
    // The section name has to be set first, because SaveParameters writes to the current section.
    SetSectionName(sectionName);
    const CV24Parameter record = ParseV24ConnectionText(connection);
    SaveParameters(record);
    // Remembering port and rate lets Reopen use the new connection without reading the settings.
    // The port itself is not opened here.
    m_lastPortName = record.port;
    m_lastBaudRate = record.baudRate;
    return 1;
}

bool CV24::Open(std::string_view sectionName)
{
    // LoadParameters reads from the current section, so the name must be set before it runs.
    SetSectionName(sectionName);
    CV24Parameter record;
    LoadParameters(record);
    m_lastBaudRate = record.baudRate;
    if (!OpenPort(record.port))
        return false;
    ConfigurePort(record.baudRate, record.dataBits, record.parity, StopBitsText(record.stopBits));
    return true;
}

// Works from the remembered port name and baud rate, not from the stored settings. The data format
// is fixed at 8 data bits, no parity and one stop bit.
bool CV24::Reopen()
{
    if (!OpenPort(m_lastPortName))
        return false;
    ConfigurePort(m_lastBaudRate, 8, 'N', "1");
    return true;
}

// The archive is exchanged with the stored settings, not with the open port: storing reads them,
// loading overwrites them. A failed load returns before SaveParameters and leaves them as they
// were. Loaded values reach the port at the next Open.
bool CV24::SerializeParameters(TelegramArchive& archive)
{
    CV24Parameter record;
    if (archive.IsStoring()) {
        LoadParameters(record);
        return record.Serialize(archive);
    }
    if (!record.Serialize(archive))
        return false;
    SaveParameters(record);
    return true;
}

bool CV24::EditSettings(bool reopen)
{
    const V24SettingsEditor editor = InstalledSettingsEditor<V24SettingsEditor>();
    if (!editor)
        return false;
    const std::string section = GetSectionName(); // a copy: Open sets it again
    // Declared outside the loop, so the editor shows the user's last input again after a failed
    // open.
    V24SettingsValues values;
    values.port = GetInterfaceProfileString(section, kKeyPort, kDefaultPort, m_storage);
    values.baudRate = GetInterfaceProfileInt(section, kKeyBaudRate, kV24ProfileBaudRate, m_storage);
    values.dataBits = GetInterfaceProfileInt(section, kKeyDataBits, 8, m_storage);
    values.parity = GetInterfaceProfileInt(section, kKeyParity, 'N', m_storage);
    values.stopBits = GetInterfaceProfileString(section, kKeyStopBits, "1", m_storage);

    // Each round edits, stores and, if asked, opens the port; a failed open is reported and leads
    // back to the editor. Cancelling in a later round returns false, but the values stored in
    // earlier rounds remain.
    for (;;) {
        if (!editor(values))
            return false;
        WriteInterfaceProfileString(section, kKeyPort, values.port, false, m_storage);
        WriteInterfaceProfileInt(section, kKeyBaudRate, values.baudRate, false, m_storage);
        WriteInterfaceProfileInt(section, kKeyDataBits, values.dataBits, false, m_storage);
        WriteInterfaceProfileInt(section, kKeyParity, values.parity, false, m_storage);
        WriteInterfaceProfileString(section, kKeyStopBits, values.stopBits, false, m_storage);
        if (!SaveEditedInterfaceSettings(m_storage))
            return false; // the store has told the user why
        if (!reopen)
            return true;
        if (Open(section)) {
            // Repeats the call until its result is no longer positive; results of 2, 1 and 0 make
            // three calls.
            while (SuspendThreads(false) > 0) {}
            return true;
        }
        ReportPortOpenFailure();
    }
}
