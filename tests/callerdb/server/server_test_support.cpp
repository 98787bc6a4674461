/*
 * Finds the test server through files the fixture leaves behind and turns what they hold into a
 * configuration, a connection string or an opened back end. The state file is read anew at each
 * call, so nothing is cached here. OpenDatabase builds on the rest: configuration first, then
 * start, then polling until the connection is up.
 */
#include "server_test_support.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace servertest {

namespace {

// A file that cannot be opened reads as an empty string, which is how a server that was not
// started shows.
std::string FirstLine(const std::string& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

} // namespace

CallerDbConfig ServerConfig()
{
    CallerDbConfig config;
    config.SetKind(caller_db_kind::kSqlServer);
    config.SetActive(true);
    config.SetCreatesAutomatically(true);
    // Two steps: the state file's first line names a folder, and the first line of "connection" in
    // it is the server text.
    const std::string folder = FirstLine(QX4_PG_STATE_FILE);
    if (!folder.empty())
        config.serverTexts = {FirstLine(folder + "/connection"), "qx4", "qx4", "", ""};
    return config;
}

std::string ConnectionString()
{
    return ServerConfig().serverTexts[0] + ";Database=qx4;UID=qx4";
}

bool ServerScript(const std::string& action)
{
    const std::string command = std::string("'") + QX4_PG_SCRIPT + "' " + action + " '" + QX4_PG_STATE_FILE + "'";
    return std::system(command.c_str()) == 0;
}

bool WaitFor(const std::function<bool()>& condition, int seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // The condition is tested before the clock, so it is tested at least once even with a bound of
    // 0.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

CallerDbWaitServices PlainWaits()
{
    CallerDbWaitServices waits;
    waits.pump = [](std::uint32_t ms, const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    return waits;
}

std::unique_ptr<CSqlDatabase> OpenDatabase(const std::string& library, std::string& why)
{
    const CallerDbConfig config = ServerConfig();
    if (config.serverTexts[0].empty()) {
        why = "no test server (the fixture callerdb_pg_server_start did not run)";
        return nullptr;
    }
    auto db = std::make_unique<CSqlDatabase>(PlainWaits(), library);
    db->ApplyConfig(config, 0);
    db->ApplyNumberTypes(config, 0, 0);
    if (!db->Start()) {
        why = "not started: " + db->GetLibraryError();
        return nullptr;
    }
    // A successful Start does not mean connected: the worker connects on its own thread.
    if (!WaitFor([&] { return db->IsOpen(); }, 20)) {
        why = "not open: " + db->GetLastError();
        return nullptr;
    }
    return db;
}

} // namespace servertest
