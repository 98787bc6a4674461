/*
 * Converts the control-interface list to the bytes of its file and back. Writing builds the whole
 * text with LF ends first, then converts it to the 8-bit code page and expands the line ends in
 * one pass. Reading cuts one line at a time, splits it at the tabs, checks its slot number and
 * values, and turns accepted fields into a parameter text. The rows read are kept apart from the
 * list until LoadControlInterfaceFile copies them, so a file with a wrong header changes nothing.
 */
#include "link/control_interface_file.h"

#include "link/control_interface_line_check.h"
#include "link/control_interface_parameter.h"
#include "platform/cp1252.h"
#include "platform/file_io.h"
#include "platform/format.h"
#include "util/scan_int.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";

std::vector<std::string_view> SplitAtTab(std::string_view text)
{
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t end = text.find('\t');
        fields.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            return fields;
        text.remove_prefix(end + 1);
    }
}

std::string_view Field(const std::vector<std::string_view>& fields, std::size_t index)
{
    return index < fields.size() ? fields[index] : std::string_view{};
}

int FieldNumber(const std::vector<std::string_view>& fields, std::size_t index, int fallback)
{
    int value = 0;
    return ScanInt(Field(fields, index), value) == ScanIntResult::Converted ? value : fallback;
}

// The parameter text is parsed back into its parts. A text the parser refuses is written with the
// defaults it leaves in parsed, for instance COM1 and 38400.
std::string RowLine(int row, const ControlInterfaceRow& data)
{
    const std::string slot = SlotText(row);
    if (data.type == kListInterfaceRs232) {
        Rs232Parameter parsed;
        ParseRs232Parameter(data.parameter, parsed);
        return platform::Format("%s\tRS232\t%s\t%d\n", slot, parsed.port, parsed.baudRate);
    }
    if (data.type == kListInterfaceTcp || data.type == kListInterfaceUdp) {
        IpParameter parsed;
        ParseIpParameter(data.parameter, parsed);
        if (data.type == kListInterfaceTcp)
            return platform::Format("%s\tTCPIP\t%s\t%d\t%s\n", slot, parsed.address, parsed.port, parsed.adapter);
        return platform::Format("%s\tUDP\t%s\t%d\t%s\n", slot, parsed.address, parsed.port, parsed.adapter);
    }
    // An unused row still needs its line, because the reader matches lines to slots by counting
    // them.
    return platform::Format("%s\t-\n", slot);
}

// A text line without its line end (LF, CR LF, or a lone CR before the end).
std::string_view NextLine(std::string_view& bytes)
{
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    // A last line without LF takes all remaining bytes, so the reader's loop ends.
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    return line;
}

// A word other than the three types, such as "-", leaves the row unused with parameter " ".
ControlInterfaceFileRow ReadRow(const std::vector<std::string_view>& fields)
{
    ControlInterfaceFileRow row;
    const std::string_view word = Field(fields, 1);
    const std::string address = platform::Cp1252ToUtf8(Field(fields, 2));
    if (word == "RS232") {
        row.type = kListInterfaceRs232;
        row.parameter = FormatRs232Parameter(address, FieldNumber(fields, 3, kDefaultListBaudRate));
    } else if (word == "TCPIP" || word == "UDP") {
        row.type = word == "UDP" ? kListInterfaceUdp : kListInterfaceTcp;
        row.parameter = FormatIpParameter(address, FieldNumber(fields, 3, kDefaultListRemotePort),
                                          platform::Cp1252ToUtf8(Field(fields, 4)));
    }
    return row;
}

} // namespace

std::string WriteControlInterfaceFile(const ControlInterfaceList& list)
{
    std::string text(kControlInterfaceFileHeader);
    text += '\n';
    for (int row = 0; row < list.RowCount(); ++row)
        text += RowLine(row, list.Row(row));
    text += '\n';
    // The file is a text-mode file of the console's home system: CR LF line ends, 8-bit texts.
    std::string bytes;
    // The header, 30 rows and the closing empty line make 32 line ends; the 40 spare bytes cover
    // the CR added to each.
    bytes.reserve(text.size() + 40);
    for (const char c : platform::Utf8ToCp1252(text)) {
        if (c == '\n')
            bytes += kLineEnd;
        else
            bytes += c;
    }
    return bytes;
}

std::optional<ControlInterfaceFile> ReadControlInterfaceFile(std::string_view bytes)
{
    if (bytes.empty())
        return std::nullopt;
    if (NextLine(bytes) != kControlInterfaceFileHeader)
        return std::nullopt;
    ControlInterfaceFile file;
    int lineNumber = 1;
    // Counts the non-empty lines, refused ones included, so one bad line costs just its own slot:
    // if the second is refused, the third is still expected to read 3.
    int taken = 0;
    while (!bytes.empty() && taken < kControlInterfaceRows) {
        const std::string_view line = NextLine(bytes);
        // Empty lines count here, though not in taken, so that messages name the line an editor
        // shows.
        ++lineNumber;
        if (line.empty())
            continue;
        ++taken;
        const std::vector<std::string_view> fields = SplitAtTab(line);
        int slot = 0;
        if (ScanInt(fields[0], slot) != ScanIntResult::Converted || slot != taken) {
            file.skipped.push_back({lineNumber, taken, {}});
            continue;
        }
        // Checked before ReadRow joins the fields with "; ", and on the raw Windows-1252 bytes,
        // where one byte is one character, so the length limit counts characters.
        if (std::string fault = ControlInterfaceLineFault(fields); !fault.empty()) {
            file.skipped.push_back({lineNumber, taken, std::move(fault)});
            continue;
        }
        file.rows[static_cast<std::size_t>(taken - 1)] = ReadRow(fields);
    }
    return file;
}

// Rows without an accepted line are loaded too, as unused: the file replaces the whole list and is
// not merged into it.
void LoadControlInterfaceFile(ControlInterfaceList& list, const ControlInterfaceFile& file)
{
    for (int row = 0; row < list.RowCount(); ++row) {
        const ControlInterfaceFileRow& loaded = file.rows[static_cast<std::size_t>(row)];
        list.SetLoadedRow(row, loaded.type, loaded.parameter);
    }
}

std::string SkippedLinesText(const std::vector<SkippedControlInterfaceLine>& skipped)
{
    std::string text;
    for (const SkippedControlInterfaceLine& line : skipped) {
        if (!text.empty())
            text += '\n';
        if (line.fault.empty())
            text += platform::Format("Line %d was skipped: it is not the line of slot %d.", line.lineNumber,
                                     line.expectedSlot);
        else
            text += platform::Format("Line %d was skipped: %s.", line.lineNumber, line.fault);
    }
    return text;
}

bool SaveControlInterfaceFile(const std::filesystem::path& path, const ControlInterfaceList& list)
{
    return platform::WriteChosenFile(path, WriteControlInterfaceFile(list));
}
