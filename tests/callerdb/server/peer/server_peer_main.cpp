// A second program on the test server's caller database: saves one caller
// through its own back end and prints "saved <id>", or looks a number up and
// prints "found <name>" or "not found", or, once it has seen the server go
// away, posts call-history records "<prefix>0".."<prefix><count - 1>" for the
// number, prints "posted", and ends once the server has them all ("written").
//
// Usage: callerdb_server_peer save <name> <number> | find <number>
//        | post <number> <prefix> <count>
#include "../server_test_support.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const std::string action = argv[1];
    std::string why;
    const auto db = servertest::OpenDatabase(QX4_SQLWRAP_LIBRARY, why);
    if (!db) {
        std::printf("no database: %s\n", why.c_str());
        return 1;
    }
    if (action == "save" && argc == 4) {
        CCallerInfo caller;
        caller.m_name = argv[2];
        caller.m_firstName = "Peer";
        caller.m_number = argv[3];
        if (!db->WriteCallerSync(caller))
            return 1;
        std::printf("saved %d\n", caller.m_callerId);
        return 0;
    }
    if (action == "post" && argc == 5) {
        std::printf("open\n");
        std::fflush(stdout);
        if (!servertest::WaitFor([&] { return db->IsConnectionLost(); }, 120))
            return 1;
        for (int n = 0; n < std::stoi(argv[4]); ++n) {
            CallHistoryRecord record;
            record.number = argv[2];
            record.name = argv[3] + std::to_string(n);
            if (!db->PostCallHistory(record))
                return 1;
        }
        std::printf("posted\n");
        std::fflush(stdout);
        if (!servertest::WaitFor([&] { return db->GetWaitingWrites() == 0; }, 120))
            return 1;
        std::printf("written\n");
        return 0;
    }
    if (action == "find") {
        CCallerInfo caller;
        const bool found = db->FindCaller(db_lookup::kByNumber, argv[2], 0, false, 1, caller);
        std::printf(found ? "found %s\n" : "not found\n", caller.m_name.c_str());
        return 0;
    }
    return 2;
}
