#pragma once
// Which of a unit console's text belongs to the commands one window sent, and
// whether the unit refused one of them. The console answers each text command
// in the order the commands arrived: the command repeated after "> ", then the
// answer's lines. An answer may come in several text telegrams, and other text
// may come between answers: the answers to another window's commands (each
// after its own repeated command) and the unit's own output.
//
//     ConsoleAnswers answers;
//     answers.Expect({"ngij ulwwz", "sip d1"});
//     for each text telegram: if (auto line = answers.Take(text); !line.empty()) show(line);
#include <deque>
#include <string>
#include <string_view>
#include <vector>

class ConsoleAnswers {
public:
    // Commands just sent, in the order they went: their answers are awaited
    // after those of the commands sent before.
    void Expect(const std::vector<std::string>& commands);
    // Text from the console. Returns the first line of an awaited answer that
    // says the unit refused the command ("Unknown command", "Access denied"),
    // without its line break; empty when no such line completed.
    std::string Take(std::string_view text);

private:
    std::string TakeLine(std::string_view line);

    std::deque<std::string> m_awaited;
    // The repeated command of an awaited command came: its answer's first line is next.
    bool m_answerLineDue = false;
    // The start of a line whose break has not come yet.
    std::string m_partialLine;
};
