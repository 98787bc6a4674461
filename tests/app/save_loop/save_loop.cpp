// Saves the settings data file <file> <rounds> times, a key of <section> each
// round, as an operator would: a refused save is saved again. Prints every
// message of the store on standard output; exits 0 when each round's save went
// through in the end, 1 when one did not, 2 on wrong arguments or a failed load.
#include "app/profile_storage.h"
#include "save_rounds.h"

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    const std::string file = argv[1];
    const std::string section = argv[2];
    const int rounds = std::stoi(argv[3]);
    CProfileStorage store;
    store.SetErrorReporter([](const std::string& text) { std::cout << "said: " << text << std::endl; });
    store.SetLocation(file, 0);
    if (!store.Load(true))
        return 2;
    return SaveEachRound(store, section, rounds) ? 0 : 1;
}
