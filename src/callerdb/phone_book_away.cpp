/*
 * Decides whether the phone book is shown, reported as away or left out, and words the line for
 * the away case. The text function does not check the state itself, so callers ask
 * PhoneBookStateOf first.
 */
#include "callerdb/phone_book_away.h"

#include "callerdb/caller_db_config.h"
#include "callerdb/database.h"
#include "callerdb/worker_database.h"
#include "platform/format.h"
#include "platform/quotable_text.h"

PhoneBookState PhoneBookStateOf(const CDatabase* database)
{
    if (database == nullptr)
        return PhoneBookState::None;
    if (database->IsOpen())
        return PhoneBookState::Open;
    // The worker runs and tries again: the file or the server is away for now.
    return database->IsConnectionLost() ? PhoneBookState::Away : PhoneBookState::None;
}

std::string PhoneBookAwayText(const CDatabase& database)
{
    constexpr const char* kKeypadStill = "Numbers can still be dialled on the keypad.";
    if (database.GetKind() == caller_db_kind::kSqlServer)
        return platform::Format("Phone book away: the caller server cannot be reached. %s", kKeypadStill);
    // The cast gives null for a database of another class, which then gets the text without a
    // path, as does an empty path.
    const auto* file = dynamic_cast<const CWorkerDatabase*>(&database);
    if (file == nullptr || file->GetPath().empty())
        return platform::Format("Phone book away: the caller database cannot be opened. %s", kKeypadStill);
    return platform::Format("Phone book away: the caller database \"%s\" cannot be opened. %s",
                            platform::QuotableText(file->GetPath()), kKeypadStill);
}
