#pragma once
// CAutomationCommands: the commands of an automation text of the form
// "/keyword arguments /keyword arguments ...": close the program, stop on
// errors, show a message, run a command file, open a link, download or upload a
// file, send a text command. It keeps the recognised command lines in order and
// answers which command comes first and what its arguments are.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CAutomationCommands {
public:
    // Codes: a keyword's position in the keyword table.
    enum Code : int {
        kClose = 0,         // "close"
        kExitOnError = 1,   // "exitonerror"
        kMessage = 2,       // "msg"
        kCommandFile = 3,   // "cmdfile"
        kCom = 4,           // "com": link type word, link parameters
        kDownload = 5,      // "download"
        kUpload = 6,        // "upload"
        kStringCommand = 7, // "strcmd": the rest of the line
    };
    // The stored lines hold at most this many characters together.
    static constexpr std::size_t kCapacity = 256;

    // Empties the list, then keeps every piece after a "/" whose first word is
    // a keyword. The first "exitonerror" line is then parsed (setting exit on
    // error) and dropped from the list. Always true.
    bool Parse(std::string_view text);
    // Stored line n: its code and up to three arguments (empty when absent).
    // False beyond the list, for a line without a keyword and for a "com"
    // line without link parameters.
    bool ParseCommand(int index, int& code, std::string& first, std::string& second, std::string& third);
    // The first stored line with the code, -1 for none. Each line passed is
    // parsed, so "exitonerror" lines set the flag.
    int FindCommand(int code);
    bool HasCommand(int code);
    // False when there is no such line.
    bool RemoveCommand(int index);
    bool RemoveCommandByCode(int code);

    bool GetExitOnError() const { return m_exitOnError != 0; }
    const std::vector<std::string>& GetCommands() const { return m_commands; }

    // "rs232" 1, "isdn" 2, "ip" or "tcp" 3, "udp" 4, any other -1.
    static int ParseLinkTypeWord(std::string_view word);
    // The code of a keyword (any case), -1 for none.
    static int FindKeyword(std::string_view word);

private:
    std::uint32_t m_exitOnError = 0;
    std::vector<std::string> m_commands;
};
