#pragma once
// While it lives, the engine asks the stop test now and then as a statement of
// the connection runs; a true answer ends the statement at once (it fails with
// SQLITE_INTERRUPT). A statement that would read a big file for long can so be
// given up as soon as nobody needs its answer, without waiting for its end.
#include <functional>

struct sqlite3;

class SqliteStopCheck {
public:
    // An empty stop test installs nothing. stopped becomes true once the test ended a statement.
    SqliteStopCheck(sqlite3* db, std::function<bool()> stop, bool& stopped);
    ~SqliteStopCheck();
    SqliteStopCheck(const SqliteStopCheck&) = delete;
    SqliteStopCheck& operator=(const SqliteStopCheck&) = delete;

private:
    static int OnProgress(void* self);

    sqlite3* m_db;
    std::function<bool()> m_stop;
    bool& m_stopped;
};
