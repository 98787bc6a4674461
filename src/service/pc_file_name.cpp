#include "service/pc_file_name.h"

#include "platform/format.h"
#include "platform/quotable_text.h"

#include <filesystem>

namespace {

bool IsDriveLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool HeldByNoFileName(unsigned char c)
{
    return c < 0x20 || c == 0x7F || std::string_view(R"(<>:"|?*)").find(static_cast<char>(c)) != std::string_view::npos;
}

// The start of the UTF-8 character that holds byte `at` (a cut there leaves
// no half character behind).
std::size_t CharacterStart(std::string_view text, std::size_t at)
{
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        --at;
    return at;
}

} // namespace

std::string PcFileNameOfUnitFile(std::string_view unitName, std::string_view fallback)
{
    if (unitName.size() >= 2 && unitName[1] == ':' && IsDriveLetter(unitName[0]))
        unitName.remove_prefix(2);
    if (const std::size_t slash = unitName.find_last_of("/\\"); slash != std::string_view::npos)
        unitName.remove_prefix(slash + 1);
    if (unitName.size() > kMaxPcFileNameBytes)
        unitName = unitName.substr(0, CharacterStart(unitName, kMaxPcFileNameBytes));
    std::string name(unitName);
    for (char& c : name)
        if (HeldByNoFileName(static_cast<unsigned char>(c)))
            c = '_';
    if (name.empty() || name == "." || name == "..")
        return std::string(fallback);
    return name;
}

bool PcPathTaken(const std::string& path)
{
    // A folder, a pipe or a device is no file to replace: the copy there is
    // refused with the reason, not asked about.
    std::error_code error;
    const auto type =
        path.empty() ? std::filesystem::file_type::not_found : std::filesystem::symlink_status(path, error).type();
    return !error && (type == std::filesystem::file_type::regular || type == std::filesystem::file_type::symlink);
}

std::string ReplacePcFileQuestion(const std::string& path)
{
    return platform::Format("%s already exists.\n\nDo you want to replace it?", platform::QuotableText(path));
}
