#pragma once
// What the tests of the server back end share with their peer program: the
// test server's connection (from the fixture's state file), a database opened
// on it, and waits that need no event loop.
#include "callerdb/sql_caller_database.h"

#include <memory>
#include <string>

namespace servertest {

// The configuration of the fixture's server; the server text is empty when no
// server was started.
CallerDbConfig ServerConfig();
// The ODBC connection string of the test server's database, for a
// connection of the test's own.
std::string ConnectionString();
// Runs the fixture script with an action (halt, resume); true on success.
bool ServerScript(const std::string& action);
// Waits that sleep in small steps (the tests run no event loop for the database).
CallerDbWaitServices PlainWaits();
// A back end on the test server with the given library, started; null with
// the reason in `why` when it did not open within 20 s.
std::unique_ptr<CSqlDatabase> OpenDatabase(const std::string& library, std::string& why);
// True when the condition holds within the bound in seconds.
bool WaitFor(const std::function<bool()>& condition, int seconds);

} // namespace servertest
