#include "callerdb/sqlwrap/odbc_connection.h"

#include "callerdb/utf8_characters.h"
#include "platform/utf.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <limits>
#include <mutex>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

namespace sqlwrap {

namespace {

// SQLSTATE classes that mean the link to the server is gone.
bool IsConnectionState(std::string_view state)
{
    return state.starts_with("08") || state.starts_with("57P") || state == "HYT01";
}

const SQLWCHAR* Wide(const std::u16string& text)
{
    return reinterpret_cast<const SQLWCHAR*>(text.c_str());
}

// Texts cross as UTF-16, where a zero byte and bytes that form no UTF-8
// character have no place: each is sent as a character of the last
// private-use plane, kByteBase + the byte, and read back as that byte, so
// that a text comes back byte for byte. Such a character in a text itself
// goes behind kEscape (kByteBase + 1 stands for no byte: 0x01 is a character).
constexpr char32_t kByteBase = 0x10FF00;
constexpr char32_t kEscape = kByteBase + 1;

void AppendUtf16(std::u16string& out, char32_t c)
{
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
        return;
    }
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
}

std::u16string ToServerText(std::string_view bytes)
{
    std::u16string text;
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const char32_t c = utf8::NextCharacter(bytes, at);
        if (c >= utf8::kLoneByte || c == 0) {
            AppendUtf16(text, kByteBase + (c == 0 ? 0 : c - utf8::kLoneByte));
            continue;
        }
        if (c >= kByteBase && c <= kByteBase + 0xFF)
            AppendUtf16(text, kEscape);
        AppendUtf16(text, c);
    }
    return text;
}

std::string FromServerText(std::u16string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    bool escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        if (!escaped && c == kEscape) {
            escaped = true;
            continue;
        }
        if (!escaped && c >= kByteBase && c <= kByteBase + 0xFF)
            bytes.push_back(static_cast<char>(c - kByteBase));
        else
            utf8::Append(bytes, c);
        escaped = false;
    }
    return bytes;
}

using Socket = OdbcConnection::Socket;

// The sockets the process holds.
std::set<Socket> OpenSockets()
{
    std::set<Socket> sockets;
    std::error_code error;
    for (std::filesystem::directory_iterator it("/proc/self/fd", error), end; !error && it != end;
         it.increment(error)) {
        int fd = -1;
        const std::string name = it->path().filename().string();
        if (std::from_chars(name.data(), name.data() + name.size(), fd).ec != std::errc())
            continue;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode))
            sockets.insert({fd, info.st_ino});
    }
    return sockets;
}

// The connects of the process take turns from their first look at the open
// sockets to their second, so that the socket one connection's driver opens
// is not among another's. One that waited a second for its turn (the other
// connect's server is slow) goes ahead: Abandon tells the sockets apart then.
std::timed_mutex& ConnectTurn()
{
    static std::timed_mutex turn;
    return turn;
}
constexpr std::chrono::seconds kTurnWait{1};

// Every connection of the process, under one lock with their sockets.
struct Connections {
    std::mutex lock;
    std::set<const OdbcConnection*> all;
};

Connections& AllConnections()
{
    static Connections connections;
    return connections;
}

// Those of the sockets that their numbers still name.
std::vector<Socket> Living(const std::vector<Socket>& sockets)
{
    std::vector<Socket> living;
    for (const Socket& socket : sockets) {
        struct stat info {};
        if (::fstat(socket.fd, &info) == 0 && S_ISSOCK(info.st_mode) && info.st_ino == socket.inode)
            living.push_back(socket);
    }
    return living;
}

// Calls use with a descriptor of the socket while the number still names it:
// a duplicate, which names that socket whatever becomes of the number
// meanwhile (the driver may close it, and another thread open a new one).
template <typename Use>
void WithSocket(const Socket& socket, Use use)
{
    const auto isIt = [&](int fd) {
        struct stat info {};
        return ::fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode) && info.st_ino == socket.inode;
    };
    const int held = ::fcntl(socket.fd, F_DUPFD_CLOEXEC, 0);
    if (held >= 0) {
        if (isIt(held))
            use(held);
        ::close(held);
    } else if (errno == EMFILE && isIt(socket.fd)) {
        // No descriptor left for a duplicate: the number checked right before its use.
        use(socket.fd);
    }
}

// Where a connected stream socket leads.
struct Link {
    bool local = false; // a socket of this machine's file system, else TCP
    std::string path;   // a local socket's peer
    std::uint16_t peerPort = 0;
    std::uint16_t ownPort = 0;
};

std::uint16_t PortOf(const sockaddr_storage& address)
{
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return 0;
}

std::optional<Link> LinkOf(int fd)
{
    int type = 0;
    socklen_t typeSize = sizeof type;
    sockaddr_storage peer{};
    socklen_t peerSize = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeSize) != 0 || type != SOCK_STREAM ||
        ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0)
        return std::nullopt;
    Link link;
    if (peer.ss_family == AF_UNIX) {
        const auto& address = reinterpret_cast<const sockaddr_un&>(peer);
        std::string_view path(address.sun_path, std::min<std::size_t>(peerSize - offsetof(sockaddr_un, sun_path),
                                                                      sizeof address.sun_path));
        // An abstract name (led by a zero byte) has no terminating zero.
        path = !path.empty() && path[0] == '\0' ? path.substr(1) : path.substr(0, path.find('\0'));
        link.local = true;
        link.path = path;
        return link;
    }
    sockaddr_storage own{};
    socklen_t ownSize = sizeof own;
    if ((peer.ss_family != AF_INET && peer.ss_family != AF_INET6) ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&own), &ownSize) != 0)
        return std::nullopt;
    link.peerPort = PortOf(peer);
    link.ownPort = PortOf(own);
    return link;
}

// The server's end of a connection, as far as it is known: its TCP port as
// the server or the connection string names it (and the connection's own
// port, when the server tells it), or a PostgreSQL server's local socket.
struct ServerEnd {
    std::uint16_t port = 0;
    std::uint16_t clientPort = 0;
    std::uint16_t dialledPort = 0;
    bool postgresSocket = false;
};

bool LeadsTo(const Link& link, const ServerEnd& server)
{
    if (link.local) {
        // A PostgreSQL server names its socket so; no other part of the
        // program connects to one, and connects of this one take turns.
        const std::size_t name = link.path.rfind('/');
        return server.postgresSocket &&
               std::string_view(link.path).substr(name == std::string::npos ? 0 : name + 1).starts_with(".s.PGSQL.");
    }
    if (server.clientPort != 0)
        return link.peerPort == server.port && link.ownPort == server.clientPort;
    return link.peerPort != 0 && (link.peerPort == server.port || link.peerPort == server.dialledPort);
}

// A port number; 0 for none.
std::uint16_t Port(long number)
{
    return number > 0 && number <= 0xFFFF ? static_cast<std::uint16_t>(number) : std::uint16_t{0};
}

std::uint16_t Port(std::string_view text)
{
    long number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size() ? Port(number) : std::uint16_t{0};
}

bool SameLetter(char a, char b)
{
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

bool SameLetters(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, SameLetter);
}

// The value of a key of a connection string; empty when it is not there.
std::string KeyValue(std::string_view text, std::string_view key)
{
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t equals = text.find('=', at);
        if (equals == std::string_view::npos)
            break;
        std::string_view name = text.substr(at, equals - at);
        while (!name.empty() && name.front() == ' ')
            name.remove_prefix(1);
        std::string value;
        std::size_t next = equals + 1;
        if (next < text.size() && text[next] == '{') {
            // A braced value ends at a single "}"; "}}" stands for one.
            for (++next; next < text.size(); ++next) {
                if (text[next] == '}' && (next + 1 >= text.size() || text[next + 1] != '}'))
                    break;
                value.push_back(text[next]);
                if (text[next] == '}')
                    ++next;
            }
            next = text.find(';', next);
        } else {
            next = text.find(';', next);
            value = text.substr(equals + 1, (next == std::string_view::npos ? text.size() : next) - equals - 1);
        }
        if (SameLetters(name, key))
            return value;
        if (next == std::string_view::npos)
            break;
        at = next + 1;
    }
    return {};
}

bool HasLetters(std::string_view text, std::string_view word)
{
    return std::search(text.begin(), text.end(), word.begin(), word.end(), SameLetter) != text.end();
}

// The PostgreSQL driver's TCP keepalives, early and often: a server behind a
// pulled cable is noticed within seconds, not after the system's two hours.
std::string WithKeepalives(const std::string& connectionString)
{
    if (!HasLetters(connectionString, "psqlodbc") && !HasLetters(connectionString, "postgres"))
        return connectionString;
    if (HasLetters(connectionString, "keepalive"))
        return connectionString;
    std::string text = connectionString;
    if (!text.empty() && text.back() != ';')
        text += ';';
    return text + "KeepaliveTime=5;KeepaliveInterval=2";
}

} // namespace

std::string ConnectionValue(std::string_view value)
{
    if (value.find_first_of(std::string_view(";{}=\0", 5)) == std::string_view::npos)
        return std::string(value);
    std::string braced = "{";
    for (const char c : value) {
        if (c == '\0')
            break;
        braced.push_back(c);
        if (c == '}')
            braced.push_back('}');
    }
    braced.push_back('}');
    return braced;
}

namespace {

// The driver takes the encoding of the texts this program hands it (UTF-8)
// from PGCLIENTENCODING; without it, each connect sets the process's LC_CTYPE
// from the environment and reads the name it returns, which a connect of
// another thread frees meanwhile. Set once, before the first connect.
void NameTheClientEncoding()
{
    static std::once_flag named;
    std::call_once(named, [] { ::setenv("PGCLIENTENCODING", "UTF8", 1); });
}

} // namespace

OdbcConnection::OdbcConnection()
{
    NameTheClientEncoding();
    {
        Connections& connections = AllConnections();
        const std::lock_guard lock(connections.lock);
        connections.all.insert(this);
    }
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_environment))) {
        m_environment = SQL_NULL_HENV;
        return;
    }
    SQLSetEnvAttr(m_environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
}

OdbcConnection::~OdbcConnection()
{
    Disconnect();
    {
        Connections& connections = AllConnections();
        const std::lock_guard lock(connections.lock);
        connections.all.erase(this);
    }
    if (m_environment != SQL_NULL_HENV)
        SQLFreeHandle(SQL_HANDLE_ENV, m_environment);
}

void OdbcConnection::ClearError()
{
    m_lastError.clear();
    m_lastState.clear();
    m_lost = false;
}

void OdbcConnection::NoteFailure(SQLSMALLINT handleType, SQLHANDLE handle)
{
    m_lastError.clear();
    m_lastState.clear();
    for (SQLSMALLINT record = 1; record <= 4; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLWCHAR text[512] = {};
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRecW(handleType, handle, record, state, &native, text, SQLSMALLINT{512}, &length)))
            break;
        const std::string code = platform::Utf16ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(state), 5));
        if (IsConnectionState(code))
            m_lost = true;
        if (record == 1)
            m_lastState = code;
        if (!m_lastError.empty())
            m_lastError += "; ";
        m_lastError +=
            platform::Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text))) + " [" + code + "]";
    }
    if (m_lastError.empty())
        m_lastError = "The database driver gave no reason.";
    if (!m_lost && m_connected && m_connection != SQL_NULL_HDBC) {
        SQLUINTEGER dead = SQL_CD_FALSE;
        if (SQL_SUCCEEDED(SQLGetConnectAttr(m_connection, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) &&
            dead == SQL_CD_TRUE)
            m_lost = true;
    }
}

bool OdbcConnection::Connect(const std::string& connectionString, int timeoutSeconds)
{
    Disconnect();
    ClearError();
    if (m_environment == SQL_NULL_HENV) {
        m_lastError = "The ODBC driver manager cannot be used.";
        return false;
    }
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, m_environment, &m_connection))) {
        NoteFailure(SQL_HANDLE_ENV, m_environment);
        m_connection = SQL_NULL_HDBC;
        return false;
    }
    const auto seconds = static_cast<SQLULEN>(timeoutSeconds);
    SQLSetConnectAttr(m_connection, SQL_ATTR_LOGIN_TIMEOUT,
                      std::bit_cast<SQLPOINTER>(static_cast<std::uintptr_t>(seconds)), 0);
    SQLSetConnectAttr(m_connection, SQL_ATTR_CONNECTION_TIMEOUT,
                      std::bit_cast<SQLPOINTER>(static_cast<std::uintptr_t>(seconds)), 0);
    const std::u16string text = platform::Utf8ToUtf16(WithKeepalives(connectionString));
    // The sockets the process opened during the connect: the driver's, and
    // any that other threads opened meanwhile (see KeepServerSockets).
    std::vector<Socket> opened;
    SQLRETURN result = SQL_ERROR;
    {
        std::unique_lock turn(ConnectTurn(), std::defer_lock);
        (void)turn.try_lock_for(kTurnWait);
        const auto before = OpenSockets();
        {
            const std::lock_guard lock(AllConnections().lock);
            m_beforeConnect = before;
            m_inConnect = true;
        }
        result = SQLDriverConnectW(m_connection, nullptr, const_cast<SQLWCHAR*>(Wide(text)),
                                   static_cast<SQLSMALLINT>(text.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
        {
            const std::lock_guard lock(AllConnections().lock);
            m_inConnect = false;
            m_beforeConnect.clear();
        }
        if (SQL_SUCCEEDED(result))
            std::ranges::set_difference(OpenSockets(), before, std::back_inserter(opened));
    }
    if (!SQL_SUCCEEDED(result)) {
        NoteFailure(SQL_HANDLE_DBC, m_connection);
        SQLFreeHandle(SQL_HANDLE_DBC, m_connection);
        m_connection = SQL_NULL_HDBC;
        return false;
    }
    m_connected = true;
    KeepServerSockets(opened, connectionString);
    SQLSetConnectAttr(m_connection, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
    return true;
}

void OdbcConnection::Disconnect()
{
    {
        // Closed below: their numbers may soon name other files.
        const std::lock_guard lock(AllConnections().lock);
        m_sockets.clear();
    }
    if (m_connection == SQL_NULL_HDBC)
        return;
    if (m_connected) {
        SQLEndTran(SQL_HANDLE_DBC, m_connection, SQL_ROLLBACK);
        SQLDisconnect(m_connection);
    }
    SQLFreeHandle(SQL_HANDLE_DBC, m_connection);
    m_connection = SQL_NULL_HDBC;
    m_connected = false;
}

void OdbcConnection::KeepServerSockets(const std::vector<Socket>& opened, const std::string& connectionString)
{
    ServerEnd server;
    const std::string dbms = ServerKind();
    // The first two columns of the server's answer as ports; none when it cannot answer.
    const auto ports = [&](const char* sql) {
        OdbcStatement query(*this, sql);
        std::optional<std::pair<std::uint16_t, std::uint16_t>> answer;
        if (query.Execute() && query.Fetch()) {
            const std::uint16_t first = Port(query.Int(1));
            const std::uint16_t second = Port(query.Int(2));
            if (!query.Failed())
                answer.emplace(first, second);
        }
        ClearError();
        return answer;
    };
    const std::uint16_t dialledPort = Port(KeyValue(connectionString, "Port"));
    if (SameLetters(dbms.substr(0, 8), "postgres")) {
        // The server names its end of the connection and the connection's
        // own port as it sees them; both are NULL on its local socket.
        if (const auto answer = ports("SELECT inet_server_port(), inet_client_port()")) {
            std::tie(server.port, server.clientPort) = *answer;
            server.postgresSocket = server.port == 0;
        } else {
            server.dialledPort = dialledPort;
        }
    } else {
        server.dialledPort = dialledPort;
        if (SameLetters(dbms.substr(0, 20), "Microsoft SQL Server"))
            if (const auto answer = ports("SELECT CAST(CONNECTIONPROPERTY('local_tcp_port') AS INT), 0"))
                server.port = answer->first;
    }
    std::vector<Socket> kept;
    for (const Socket& socket : opened)
        WithSocket(socket, [&](int fd) {
            if (const auto link = LinkOf(fd); link && LeadsTo(*link, server))
                kept.push_back(socket);
        });
    const std::lock_guard lock(AllConnections().lock);
    m_sockets = std::move(kept);
}

void OdbcConnection::Abandon()
{
    Connections& connections = AllConnections();
    const std::lock_guard lock(connections.lock);
    // A connect that overlapped another may hold that one's socket too; the
    // one socket that another connection has alone is that connection's.
    std::set<Socket> others;
    for (const OdbcConnection* other : connections.all)
        if (const auto living = Living(other->m_sockets); other != this && living.size() == 1)
            others.insert(living.front());
    std::vector<Socket> mine;
    for (const Socket& socket : Living(m_sockets))
        if (!others.contains(socket))
            mine.push_back(socket);
    if (m_inConnect) {
        for (const OdbcConnection* other : connections.all)
            if (other != this)
                for (const Socket& socket : Living(other->m_sockets))
                    others.insert(socket);
        for (const Socket& socket : OpenSockets())
            if (!m_beforeConnect.contains(socket) && !others.contains(socket))
                mine.push_back(socket);
    }
    // The driver holds one socket: where more could be it, none is shut down.
    if (mine.size() == 1)
        WithSocket(mine.front(), [](int fd) { ::shutdown(fd, SHUT_RDWR); });
}

std::string OdbcConnection::ServerKind()
{
    SQLWCHAR name[64] = {};
    SQLSMALLINT length = 0;
    std::string text;
    if (!IsConnected() || !SQL_SUCCEEDED(SQLGetInfoW(m_connection, SQL_DBMS_NAME, name, sizeof name, &length)))
        return text;
    for (const SQLWCHAR* c = name; *c != 0; ++c)
        text.push_back(*c < 0x80 ? static_cast<char>(*c) : '?');
    return text;
}

bool OdbcConnection::IsPostgres()
{
    return SameLetters(ServerKind().substr(0, 8), "postgres");
}

void OdbcConnection::LimitStatementTime(SQLHSTMT statement) const
{
    SQLSetStmtAttr(statement, SQL_ATTR_QUERY_TIMEOUT,
                   std::bit_cast<SQLPOINTER>(static_cast<std::uintptr_t>(kStatementSeconds)), 0);
}

bool OdbcConnection::IsAlive()
{
    if (!IsConnected())
        return false;
    OdbcStatement probe(*this, "SELECT 1");
    const bool alive = probe.Execute() && (probe.Fetch() || !probe.Failed());
    if (alive)
        Commit();
    return alive;
}

bool OdbcConnection::Commit()
{
    if (!IsConnected())
        return false;
    if (SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, m_connection, SQL_COMMIT)))
        return true;
    NoteFailure(SQL_HANDLE_DBC, m_connection);
    return false;
}

void OdbcConnection::Rollback()
{
    if (IsConnected())
        SQLEndTran(SQL_HANDLE_DBC, m_connection, SQL_ROLLBACK);
}

bool OdbcConnection::Run(std::string_view sql)
{
    OdbcStatement statement(*this, sql);
    return statement.Execute();
}

bool OdbcConnection::RunAlone(std::string_view sql)
{
    if (!IsConnected())
        return false;
    Rollback();
    SQLSetConnectAttr(m_connection, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    bool ok = false;
    {
        OdbcStatement statement(*this, sql);
        statement.LiftTimeLimit();
        ok = statement.Execute();
    }
    if (IsConnected())
        SQLSetConnectAttr(m_connection, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
    return ok;
}

OdbcStatement::OdbcStatement(OdbcConnection& connection, std::string_view sql)
    : m_connection(connection), m_sql(platform::Utf8ToUtf16(sql))
{
    if (!connection.IsConnected() ||
        !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection.Handle(), &m_statement))) {
        m_statement = SQL_NULL_HSTMT;
        m_failed = true;
        return;
    }
    connection.LimitStatementTime(m_statement);
}

void OdbcStatement::LiftTimeLimit()
{
    if (m_statement != SQL_NULL_HSTMT)
        SQLSetStmtAttr(m_statement, SQL_ATTR_QUERY_TIMEOUT, nullptr, 0);
}

OdbcStatement::~OdbcStatement()
{
    if (m_statement != SQL_NULL_HSTMT)
        SQLFreeHandle(SQL_HANDLE_STMT, m_statement);
}

bool OdbcStatement::Check(SQLRETURN result)
{
    if (SQL_SUCCEEDED(result) || result == SQL_NO_DATA)
        return true;
    m_failed = true;
    m_connection.NoteFailure(SQL_HANDLE_STMT, m_statement);
    return false;
}

bool OdbcStatement::Execute(const std::vector<SqlValue>& values)
{
    if (m_statement == SQL_NULL_HSTMT) {
        if (m_connection.LastError().empty())
            m_connection.NoteFailure(SQL_HANDLE_DBC, m_connection.Handle());
        return false;
    }
    SQLFreeStmt(m_statement, SQL_CLOSE);
    SQLFreeStmt(m_statement, SQL_RESET_PARAMS);
    m_failed = false;
    if (values.size() > kMostParameters) {
        m_failed = true;
        m_connection.NoteError("A statement may have at most " + std::to_string(kMostParameters) + " values, not " +
                               std::to_string(values.size()) + ".");
        return false;
    }
    // The buffers are sized first: binding keeps pointers into them.
    m_texts.assign(values.size(), {});
    m_ints.assign(values.size(), 0);
    m_numbers.assign(values.size(), 0.0);
    m_lengths.assign(values.size(), 0);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto number = static_cast<SQLUSMALLINT>(i + 1);
        SQLRETURN result = SQL_SUCCESS;
        if (const auto* integer = std::get_if<std::int32_t>(&values[i])) {
            m_ints[i] = *integer;
            result = SQLBindParameter(m_statement, number, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &m_ints[i],
                                      0, nullptr);
        } else if (const auto* real = std::get_if<double>(&values[i])) {
            m_numbers[i] = std::isnan(*real) ? 0.0 : *real;
            m_lengths[i] = std::isnan(*real) ? SQL_NULL_DATA : 0;
            result = SQLBindParameter(m_statement, number, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0,
                                      &m_numbers[i], 0, &m_lengths[i]);
        } else {
            m_texts[i] = ToServerText(std::get<std::string>(values[i]));
            m_lengths[i] = static_cast<SQLLEN>(m_texts[i].size() * sizeof(char16_t));
            const SQLULEN size = std::max<SQLULEN>(m_texts[i].size(), 1);
            result = SQLBindParameter(m_statement, number, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, size, 0,
                                      m_texts[i].data(), m_lengths[i], &m_lengths[i]);
        }
        if (!Check(result))
            return false;
    }
    return Check(
        SQLExecDirectW(m_statement, const_cast<SQLWCHAR*>(Wide(m_sql)), static_cast<SQLINTEGER>(m_sql.size())));
}

bool OdbcStatement::Fetch()
{
    if (m_failed || m_statement == SQL_NULL_HSTMT)
        return false;
    const SQLRETURN result = SQLFetch(m_statement);
    if (result == SQL_NO_DATA)
        return false;
    return Check(result) && !m_failed;
}

std::string OdbcStatement::Text(int column)
{
    std::u16string text;
    char16_t chunk[256];
    for (;;) {
        SQLLEN length = 0;
        const SQLRETURN result =
            SQLGetData(m_statement, static_cast<SQLUSMALLINT>(column), SQL_C_WCHAR, chunk, sizeof chunk, &length);
        if (result == SQL_NO_DATA || length == SQL_NULL_DATA)
            break;
        if (!Check(result))
            break;
        // A piece that did not fit fills the buffer up to its terminating zero.
        const std::size_t stored = (length == SQL_NO_TOTAL || length >= static_cast<SQLLEN>(sizeof chunk))
                                       ? std::size(chunk) - 1
                                       : static_cast<std::size_t>(length) / sizeof(char16_t);
        text.append(chunk, stored);
        if (result != SQL_SUCCESS_WITH_INFO)
            break;
    }
    return FromServerText(text);
}

std::int32_t OdbcStatement::Int(int column)
{
    SQLINTEGER value = 0;
    SQLLEN length = 0;
    if (!Check(SQLGetData(m_statement, static_cast<SQLUSMALLINT>(column), SQL_C_SLONG, &value, 0, &length)) ||
        length == SQL_NULL_DATA)
        return 0;
    return value;
}

double OdbcStatement::Number(int column)
{
    double value = 0;
    SQLLEN length = 0;
    if (!Check(SQLGetData(m_statement, static_cast<SQLUSMALLINT>(column), SQL_C_DOUBLE, &value, 0, &length)) ||
        length == SQL_NULL_DATA)
        return std::numeric_limits<double>::quiet_NaN();
    return value;
}

long OdbcStatement::RowsChanged()
{
    SQLLEN rows = 0;
    if (m_statement == SQL_NULL_HSTMT || !SQL_SUCCEEDED(SQLRowCount(m_statement, &rows)))
        return 0;
    return static_cast<long>(rows);
}

} // namespace sqlwrap
