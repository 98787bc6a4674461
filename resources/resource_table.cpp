/*
 * Joins the embedded files and the string-table lines into one list, built on the first request
 * and reused after that. Files come first and strings follow in line order, so a search from the
 * front, as in QX4_FindResource, takes the first of two entries with the same type and id. The
 * entries own nothing: they point into embedded data or into strings kept beside them.
 */
#include "resource_table.h"

#include "app/language_library_abi.h"
#include "embedded_files.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace {

// "\n", "\t" and "\\" of a string-table line; any other backslash stays as written.
std::string Unescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[i + 1];
            if (next == 'n' || next == 't' || next == '\\') {
                out += next == 'n' ? '\n' : next == 't' ? '\t' : '\\';
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// A short std::string can hold its characters inside itself. Appending to a deque leaves earlier
// elements in place, where a growing vector would move them and leave entries dangling.
struct Table {
    std::deque<std::string> strings; // stable addresses for the entries
    std::vector<ResourceEntry> entries;
};

// The build step has checked the lines; anything else is skipped here all the same.
void AddStrings(Table& table, std::string_view text)
{
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::size_t tab = line.find('\t');
        if (tab == 0 || tab == std::string_view::npos ||
            line.substr(0, tab).find_first_not_of("0123456789") != std::string_view::npos)
            continue;
        const int id = std::atoi(std::string(line.substr(0, tab)).c_str());
        const std::string& stored = table.strings.emplace_back(Unescape(line.substr(tab + 1)));
        // The length leaves out the terminator: a text of A\nB, unescaped, counts 3.
        table.entries.push_back({kResourceString, id, stored.c_str(), stored.size()});
    }
}

Table BuildTable()
{
    Table table;
    for (const EmbeddedFile& file : EmbeddedFiles())
        table.entries.push_back({file.type, file.id, file.data, file.length});
    AddStrings(table, EmbeddedStringTable());
    return table;
}

} // namespace

std::span<const ResourceEntry> ResourceTable()
{
    static const Table table = BuildTable();
    return table.entries;
}
