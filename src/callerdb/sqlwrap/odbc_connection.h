#pragma once
// A connection to an SQL server through the ODBC driver manager, and its
// prepared statements. Every value goes to the server as a bound parameter;
// texts cross as UTF-16 (the drivers' wide interface), so any character of a
// name survives whatever the server's own character set is, and so do zero
// bytes and bytes that are no UTF-8 (as private-use characters). The connection
// runs in manual-commit mode: each export of the library is one transaction.
#include <sql.h>
#include <sqlext.h>
#include <sys/types.h>

#include <cmath>
#include <compare>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sqlwrap {

// A bound value: an int, a number (NaN: NULL) or a text.
using SqlValue = std::variant<std::int32_t, double, std::string>;

class OdbcConnection;

class OdbcStatement {
public:
    OdbcStatement(OdbcConnection& connection, std::string_view sql);
    ~OdbcStatement();
    OdbcStatement(const OdbcStatement&) = delete;
    OdbcStatement& operator=(const OdbcStatement&) = delete;

    // The most values a statement takes: the servers' own limits lie above
    // (2,100 and 65,535), and drivers fail long before the latter.
    static constexpr std::size_t kMostParameters = 2000;

    // Runs the statement with the values for its "?" in order; false on
    // failure, also when there are more than kMostParameters values.
    bool Execute(const std::vector<SqlValue>& values = {});
    // The next row; false at the end or on failure (Failed() tells).
    bool Fetch();
    bool Failed() const { return m_failed; }
    // Column values of the current row, counted from 1.
    std::string Text(int column);
    std::int32_t Int(int column);
    double Number(int column); // NaN for NULL
    // Rows the last statement changed.
    long RowsChanged();
    // The statement may work as long as it takes (a change of the tables made
    // once, whose time grows with the rows): before Execute.
    void LiftTimeLimit();

private:
    bool Check(SQLRETURN result);

    OdbcConnection& m_connection;
    std::u16string m_sql;
    SQLHSTMT m_statement = SQL_NULL_HSTMT;
    std::vector<std::u16string> m_texts; // bound text buffers, alive until the next Execute
    std::vector<std::int32_t> m_ints;
    std::vector<double> m_numbers;
    std::vector<SQLLEN> m_lengths;
    bool m_failed = false;
};

class OdbcConnection {
public:
    OdbcConnection();
    ~OdbcConnection();
    OdbcConnection(const OdbcConnection&) = delete;
    OdbcConnection& operator=(const OdbcConnection&) = delete;

    // Connects with a full ODBC connection string; waits at most timeoutSeconds.
    bool Connect(const std::string& connectionString, int timeoutSeconds);
    void Disconnect();
    bool IsConnected() const { return m_connection != SQL_NULL_HDBC && m_connected; }
    // Asks the driver whether the server is still there (a cheap round trip).
    bool IsAlive();
    // The kind of server ("PostgreSQL", "Microsoft SQL Server"), as the
    // driver names it without asking the server; empty when not connected.
    std::string ServerKind();
    // Whether the server is a PostgreSQL server.
    bool IsPostgres();

    bool Commit();
    void Rollback();
    // Runs one statement without parameters (schema changes).
    bool Run(std::string_view sql);
    // Runs one statement without parameters as a transaction of its own and
    // without a time limit, for a statement the server refuses inside a
    // transaction (an index made while the other stations go on working).
    // Whatever the connection had begun is rolled back first.
    bool RunAlone(std::string_view sql);

    // The last failure: its text, and whether it lost the connection.
    const std::string& LastError() const { return m_lastError; }
    bool LostConnection() const { return m_lost; }
    // Whether the server refused the last failed statement for the values it
    // was given (SQLSTATE class 22, data exception, or 23, integrity
    // constraint): sent again as it is, it would be refused again. A
    // cancelled statement, a deadlock, a timeout or a failure without a
    // state is no such refusal.
    bool RefusedContent() const { return m_lastState.starts_with("22") || m_lastState.starts_with("23"); }
    void MarkLost() { m_lost = true; }
    void ClearError();

    // Records a failure this library finds itself, before the driver is asked.
    void NoteError(std::string text)
    {
        m_lastError = std::move(text);
        m_lastState.clear();
    }
    // Records the diagnostics of a failed call on a handle.
    void NoteFailure(SQLSMALLINT handleType, SQLHANDLE handle);
    SQLHDBC Handle() const { return m_connection; }

    // From any thread, without waiting for the thread that uses the
    // connection: shuts the connection's sockets down, so that a call blocked
    // on a server that stopped answering fails at once (the server rolls back
    // what the call had not committed). The connection is then lost. Only a
    // socket known to lead to this connection's server is shut down: one that
    // another thread opened meanwhile, or one that took the number of a
    // socket the driver closed, is left alone. During a connect, whose driver
    // waits for its login timeout on a server that does not answer, the one
    // socket the process opened since the connect began, and no other
    // connection holds, is shut down; with more than one, none is.
    void Abandon();

    // How long the server may work on one statement before it cancels it.
    static constexpr int kStatementSeconds = 4;

    // A socket of the process: its descriptor and the inode that tells it
    // from a later socket under the same number.
    struct Socket {
        int fd = -1;
        ino_t inode = 0;
        auto operator<=>(const Socket&) const = default;
    };

private:
    void LimitStatementTime(SQLHSTMT statement) const;
    // Keeps those of the sockets opened during the connect that lead to the server.
    void KeepServerSockets(const std::vector<Socket>& opened, const std::string& connectionString);
    friend class OdbcStatement;

    SQLHENV m_environment = SQL_NULL_HENV;
    SQLHDBC m_connection = SQL_NULL_HDBC;
    bool m_connected = false;
    std::string m_lastError;
    std::string m_lastState; // the SQLSTATE of the last failure's first record
    bool m_lost = false;
    // The sockets that lead to the server and that the process opened while
    // this connection connected (see Abandon); under one lock of the process.
    std::vector<Socket> m_sockets;
    // While a connect runs: the sockets the process held before it.
    bool m_inConnect = false;
    std::set<Socket> m_beforeConnect;
};

// A value of an ODBC connection string, braced when it holds a separator.
std::string ConnectionValue(std::string_view value);

} // namespace sqlwrap
