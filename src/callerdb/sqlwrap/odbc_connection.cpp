#include "callerdb/sqlwrap/odbc_connection.h"

#include "callerdb/utf8_characters.h"
#include "platform/utf.h"

#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <set>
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

// The sockets the process holds: descriptor and inode.
std::set<std::pair<int, ino_t>> OpenSockets()
{
    std::set<std::pair<int, ino_t>> sockets;
    std::error_code error;
    for (std::filesystem::directory_iterator it("/proc/self/fd", error), end; !error && it != end;
         it.increment(error)) {
        int fd = -1;
        const std::string name = it->path().filename().string();
        if (std::from_chars(name.data(), name.data() + name.size(), fd).ec != std::errc())
            continue;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode))
            sockets.emplace(fd, info.st_ino);
    }
    return sockets;
}

bool HasLetters(std::string_view text, std::string_view word)
{
    const auto lower = [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    };
    return std::search(text.begin(), text.end(), word.begin(), word.end(),
                       [&](char a, char b) { return lower(a) == lower(b); }) != text.end();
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

OdbcConnection::OdbcConnection()
{
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_environment))) {
        m_environment = SQL_NULL_HENV;
        return;
    }
    SQLSetEnvAttr(m_environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
}

OdbcConnection::~OdbcConnection()
{
    Disconnect();
    if (m_environment != SQL_NULL_HENV)
        SQLFreeHandle(SQL_HANDLE_ENV, m_environment);
}

void OdbcConnection::ClearError()
{
    m_lastError.clear();
    m_lost = false;
}

void OdbcConnection::NoteFailure(SQLSMALLINT handleType, SQLHANDLE handle)
{
    m_lastError.clear();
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
    const auto before = OpenSockets();
    const SQLRETURN result =
        SQLDriverConnectW(m_connection, nullptr, const_cast<SQLWCHAR*>(Wide(text)),
                          static_cast<SQLSMALLINT>(text.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    if (SQL_SUCCEEDED(result)) {
        const std::lock_guard lock(m_socketLock);
        m_sockets.clear();
        for (const auto& socket : OpenSockets())
            if (!before.contains(socket))
                m_sockets.push_back(socket.first);
    }
    if (!SQL_SUCCEEDED(result)) {
        NoteFailure(SQL_HANDLE_DBC, m_connection);
        SQLFreeHandle(SQL_HANDLE_DBC, m_connection);
        m_connection = SQL_NULL_HDBC;
        return false;
    }
    m_connected = true;
    SQLSetConnectAttr(m_connection, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
    return true;
}

void OdbcConnection::Disconnect()
{
    {
        // Closed below: their numbers may soon name other files.
        const std::lock_guard lock(m_socketLock);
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

void OdbcConnection::Abandon()
{
    const std::lock_guard lock(m_socketLock);
    for (const int socket : m_sockets)
        ::shutdown(socket, SHUT_RDWR);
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
