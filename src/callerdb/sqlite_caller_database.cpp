#include "callerdb/sqlite_caller_database.h"

#include "callerdb/caller_db_store.h"

namespace {

// The store reads the database's number-type map through this.
class NumberTypesOf final : public CallerDbNumberTypes {
public:
    explicit NumberTypesOf(const CDatabase& database) : m_database(database) {}
    int GetNumberTypeKind(std::int32_t typeId) const override { return m_database.GetNumberTypeKind(typeId); }
    std::int32_t FindNumberTypeIdByName(std::string_view name) const override
    {
        return m_database.FindNumberTypeIdByName(name);
    }

private:
    const CDatabase& m_database;
};

} // namespace

CQx4SqliteDatabase::CQx4SqliteDatabase(CallerDbWaitServices waits)
    : CWorkerDatabase(std::move(waits)), m_store(std::make_unique<CallerDbStore>())
{
}

CQx4SqliteDatabase::~CQx4SqliteDatabase()
{
    // The worker uses the store and the handlers: it ends before they go.
    StopWorker();
}

bool CQx4SqliteDatabase::OpenBackend(const std::string& path)
{
    m_store->Close();
    switch (m_store->Open(path, UsesOldTables())) {
    case CallerDbOpenStatus::Opened:
        m_usable = true;
        return true;
    case CallerDbOpenStatus::NoHistory:
        // The worker runs on without a usable database: requests are refused.
        m_usable = false;
        ReportError(m_store->GetLastError());
        return true;
    case CallerDbOpenStatus::NotSqlite:
    case CallerDbOpenStatus::Failed:
        break;
    }
    m_usable = false;
    ReportError(m_store->GetLastError());
    return false;
}

void CQx4SqliteDatabase::CloseBackend()
{
    m_usable = false;
    m_store->Close();
}

bool CQx4SqliteDatabase::Failed()
{
    ReportError(m_store->GetLastError());
    return false;
}

template <class Body>
bool CQx4SqliteDatabase::Guarded(Body&& body)
{
    try {
        return body();
    } catch (const std::exception& error) {
        ReportException(&error);
    } catch (...) {
        ReportException(nullptr);
    }
    return false;
}

bool CQx4SqliteDatabase::HandleLookupCaller(CDbMessageData& request)
{
    return Guarded([&] {
        const NumberTypesOf types(*this);
        return m_store->LookupCaller(request.m_subtype, request.m_text, request.m_value, request.m_record, &types) ||
               Failed();
    });
}

bool CQx4SqliteDatabase::HandleWriteCaller(CDbMessageData& request)
{
    return Guarded([&] {
        // A caller without any name is not written, and the asker learns so.
        if (request.m_record.m_name.empty() && request.m_record.m_firstName.empty())
            return false;
        return m_store->WriteCaller(request.m_record) || Failed();
    });
}

bool CQx4SqliteDatabase::HandleFillTelBook(CDbMessageData& request)
{
    if (request.m_subtype != db_lookup::kByPrefixedText)
        return false;
    return Guarded([&] {
        const NumberTypesOf types(*this);
        request.m_results.clear();
        return m_store->SearchPhoneBook(request.m_text, IncludesOrdinary(), IncludesHd(), &types, request.m_results) ||
               Failed();
    });
}

bool CQx4SqliteDatabase::HandleFillCities(CDbMessageData&)
{
    PurgeExpiredReplies();
    return true;
}

bool CQx4SqliteDatabase::HandleFillZipCodes(CDbMessageData&)
{
    PurgeExpiredReplies();
    return true;
}

bool CQx4SqliteDatabase::HandleFillCountries(CDbMessageData&)
{
    PurgeExpiredReplies();
    return true;
}

bool CQx4SqliteDatabase::HandleDeleteCaller(CDbMessageData& request)
{
    // Only the caller of exactly this id goes, with its numbers.
    return Guarded([&] { return m_store->DeleteCaller(request.m_value) || Failed(); });
}

bool CQx4SqliteDatabase::HandleIsNumberInUse(CDbMessageData& request)
{
    return Guarded([&] {
        CCallerInfo::NumberList inUse;
        if (!m_store->FindNumbersInUse(request.m_record.m_numbers, request.m_value, inUse))
            return Failed();
        request.m_record.m_numbers = inUse;
        return true;
    });
}

bool CQx4SqliteDatabase::HandleLoadNumberTypes(CDbMessageData&)
{
    return true;
}

bool CQx4SqliteDatabase::HandleFillCallHistory(CDbMessageData& request)
{
    if (request.m_subtype != db_lookup::kByPrefixedText)
        return false;
    return Guarded([&] {
        auto* rows = dynamic_cast<CallHistoryRows*>(request.GetData());
        if (rows == nullptr) {
            request.SetOwnedData(std::make_unique<CallHistoryRows>());
            rows = static_cast<CallHistoryRows*>(request.GetData());
        }
        rows->rows.clear();
        return m_store->ListCallHistory(request.m_text, rows->rows) || Failed();
    });
}

bool CQx4SqliteDatabase::HandleWriteNumberTypes(CDbMessageData&)
{
    PurgeExpiredReplies();
    return true;
}

bool CQx4SqliteDatabase::HandleWriteCallHistory(CDbMessageData& request)
{
    return Guarded([&] { return m_store->WriteCallHistory(request.m_text) || Failed(); });
}

bool CQx4SqliteDatabase::HandleWriteCallBackStates(CDbMessageData&)
{
    return true;
}

bool CQx4SqliteDatabase::HandleGetCityAndCountry(CDbMessageData&)
{
    return true;
}

bool CQx4SqliteDatabase::HandleSetParam(CDbMessageData&)
{
    return true;
}

bool CQx4SqliteDatabase::HandleNormalizeNumber(CDbMessageData&)
{
    return true;
}

bool CQx4SqliteDatabase::HandleGenericList(CDbMessageData& request)
{
    if (!request.IsWaiting())
        request.TakeOwnedData().reset();
    return true;
}
