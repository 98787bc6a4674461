// The unit object's FPGA file download and the description of its link, for
// the windows that offer them.
#include "unit/kpl_base.h"

#include "app/profile_storage.h"
#include "link/comm_interface.h"
#include "link/interface_entry.h"
#include "platform/folders.h"
#include "platform/format.h"
#include "unit/ascii_compare.h"
#include "unit/unit_file_names.h"
#include "unit/unit_messages.h"
#include "unit/unit_services.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kDownloadSection = "Download";
constexpr const char* kLastFpgaPathKey = "LastXPath";
constexpr const char* kXilinxExtension = "XSW";
constexpr int kDefaultBaudRate = 38400;
constexpr int kDefaultRemotePort = 10000;
constexpr const char* kNoFpgaConverter =
    "No converter for Xilinx BIN files is set up!\n\nOnly ready XILINX files (*.XSW) can be sent.";

std::string UpperAscii(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return text;
}

// The folder the file dialog opens in: the one of the file chosen last time
// (the stored value is that file's full path), else the program's.
std::string FirstFolder(const std::string& lastChosen)
{
    if (lastChosen.empty())
        return platform::ProgramFolder().string();
    std::error_code error;
    const std::filesystem::path last(lastChosen);
    return std::filesystem::is_directory(last, error) ? last.string() : last.parent_path().string();
}

} // namespace

bool CKplBase::DownloadFpgaFile(const platform::WindowHandle& parent)
{
    const UnitDialogs& dialogs = m_services->dialogs;
    if (!dialogs.chooseOpenFile || !dialogs.runFileDownload)
        return false;
    CProfileStorage* const settings = GetSettings();
    OpenFileRequest request;
    request.parent = parent;
    request.defaultExtension = "bin";
    request.defaultName = "zrd_top.bin";
    request.filter = platform::Format("Xilinx BIN Files (*.bin)|*.bin|XILINX Files (*.%s)|*.%s||", kXilinxExtension,
                                      kXilinxExtension);
    request.initialFolder =
        FirstFolder(settings != nullptr ? settings->GetString(kDownloadSection, kLastFpgaPathKey, "") : "");
    const std::weak_ptr<const bool> alive = m_alive;
    const std::optional<std::string> chosen = dialogs.chooseOpenFile(request);
    if (alive.expired() || !chosen || chosen->empty())
        return false;
    if (settings != nullptr) {
        settings->SetString(kDownloadSection, kLastFpgaPathKey, *chosen);
        settings->Save(false);
    }

    const std::filesystem::path path(*chosen);
    const std::string title = path.stem().string();
    std::filesystem::path toSend = path;
    const std::string extension = path.extension().string();
    if (EqualsAsciiNoCase(extension, ".bin")) {
        // The converter leaves "<title>.XSW" beside the image (removing an old
        // one first, so that it cannot pass for the result). Without a
        // converter nothing is sent: an "<title>.XSW" already there may be
        // older than the image, and it is the operator's, so it stays.
        toSend = path.parent_path() / (title + "." + kXilinxExtension);
        const bool converted = dialogs.convertFpgaImage && dialogs.convertFpgaImage(parent, path.string());
        if (alive.expired())
            return false;
        if (!converted) {
            ShowMessage(kNoFpgaConverter, kMessageBoxOk | kMessageBoxIconWarning, parent, kMessageTextWhite,
                        kMessageBackgroundRed);
            return false;
        }
    }
    const std::string unitFile = UpperAscii(MakeUnitFileName("C", title, kXilinxExtension));
    DeleteOldUnitFiles("C", kXilinxExtension, "XILINX", unitFile, true);
    if (alive.expired())
        return false;
    return dialogs.runFileDownload(*this, parent, toSend.string(), unitFile) == 1;
}

bool CKplBase::GetInterfaceDescription(std::string& text) const
{
    const CCommInterface* const link = GetLink();
    const int type = link != nullptr ? link->GetInterfaceType() : CCommInterface::kNoInterface;
    if (type != CCommInterface::kRs232 && type != CCommInterface::kUdp)
        return false;
    CProfileStorage* const settings = GetSettings();
    const std::string& section = link->GetSectionName();
    // The entry text without a name first, then with the name of the list's entry for the same link.
    const auto entryNamed = [&](const std::string& name) {
        if (type == CCommInterface::kRs232)
            return FormatRs232InterfaceEntry(name, GetInterfaceProfileString(section, "Port", "COM1", settings),
                                             GetInterfaceProfileInt(section, "BaudRate", kDefaultBaudRate, settings));
        return FormatUdpInterfaceEntry(name, GetInterfaceProfileString(section, "Adapter", "", settings),
                                       GetInterfaceProfileString(section, "Address", "", settings),
                                       GetInterfaceProfileInt(section, "RemotePort", kDefaultRemotePort, settings));
    };
    text = entryNamed("");
    for (const std::string& entry : LoadInterfaceList(kInterfaceListSection, settings)) {
        if (InterfaceEntriesShareLink(entry, text)) {
            text = entryNamed(GetInterfaceEntryName(entry));
            break;
        }
    }
    return true;
}
