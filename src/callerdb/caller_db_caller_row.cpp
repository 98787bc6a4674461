#include "callerdb/caller_db_caller_row.h"

#include "callerdb/sqlite_connection.h"

#include <cstdint>

std::string CallerColumns(std::string_view alias)
{
    static constexpr const char* kColumns[] = {"Telefon",  "Name",  "Vorname", "AnruferID", "Ort",     "Geschlecht",
                                               "Stimmung", "Thema", "PLZ",     "Strasse",   "Gesperrt"};
    std::string columns;
    for (const char* column : kColumns) {
        if (!columns.empty())
            columns += ", ";
        columns.append(alias).append(".").append(column);
    }
    return columns;
}

CCallerInfo ReadCallerRow(const SqliteStatement& row, int first, bool oldTables)
{
    CCallerInfo record;
    record.m_number = row.Text(first + 0);
    record.m_name = row.Text(first + 1);
    record.m_firstName = row.Text(first + 2);
    record.m_callerId = static_cast<std::int32_t>(row.Int(first + 3));
    record.m_state = record.m_callerId >= 1 ? caller_record::kFound : caller_record::kEmpty;
    record.m_town = row.Text(first + 4);
    const auto gender = static_cast<std::int32_t>(row.Int(first + 5));
    const auto mood = static_cast<std::int32_t>(row.Int(first + 6));
    if (oldTables) {
        record.m_gender = gender == 0 ? 1 : gender == 1 ? 2 : 0;
        record.m_mood = mood == 0 ? 1 : mood == 1 ? 2 : mood == 2 ? 3 : 0;
    } else {
        record.m_gender = gender;
        record.m_mood = mood;
    }
    record.m_topic = row.Text(first + 7);
    record.m_zip = row.Text(first + 8);
    record.m_street = row.Text(first + 9);
    record.SetBlocked(row.Int(first + 10) != 0);
    return record;
}
