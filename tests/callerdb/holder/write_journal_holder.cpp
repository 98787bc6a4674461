// The other program of the waiting lists' tests, a process of its own: it
// claims a list of waiting writes in the folder it is given, keeps one record
// on it, says "held" and then waits, holding the list's lock, until it is
// killed.
//
// write_journal_holder <folder> <stem> <record text>
#include "callerdb/write_journal.h"

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <folder> <stem> <record text>\n", argv[0]);
        return 2;
    }
    std::string problem;
    const std::unique_ptr<WriteJournal> journal = WriteJournal::Claim(argv[1], argv[2], "the test's database", problem);
    journal->Load(problem);
    if (!journal->IsLocked() || !journal->Add({MakeWriteKey(), argv[3]})) {
        std::fprintf(stderr, "no list held: %s\n", problem.c_str());
        return 2;
    }
    if (write(STDOUT_FILENO, "held\n", 5) != 5)
        return 2;
    for (;;)
        pause();
}
