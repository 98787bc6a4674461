#pragma once
// The numbers of a caller as the caller forms edit them. The editor shows the
// first three numbers, each with its type; reading the form back keeps every
// further number the record had, and each number keeps its database id and
// type with it, also when an emptied field moves the later ones up.
#include "callerdb/caller_info.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CDatabase;

inline constexpr int kCallerFormNumberCount = 3;

struct CallerFormNumber {
    std::string number;
    std::string typeName; // the caption of its type button
};

// The record's numbers with their type texts, type ids and database ids.
struct CallerNumberEntry {
    std::string number;
    std::string typeText;
    std::int32_t typeId = caller_record::kDefaultTypeId;
    std::int32_t numberId = 0;
};
std::vector<CallerNumberEntry> CallerNumbers(const CCallerInfo& record);
// Replaces the record's numbers; the id vectors keep at least their first size.
void SetCallerNumbers(CCallerInfo& record, const std::vector<CallerNumberEntry>& entries);

// Reads the three number fields back into the record: fields in order, an
// empty one leaves no gap; a field keeps the database id of the number it
// showed; the type id is the database's id of the type name (1 without a
// database); numbers beyond the third stay as they were. The current number
// stays when it is still one of the numbers (exact), else it is the first.
void ReadCallerFormNumbers(CCallerInfo& record, const std::array<CallerFormNumber, kCallerFormNumberCount>& fields,
                           const CDatabase* database);

// Removes the numbers (exact text) from the record, with their ids.
void RemoveCallerNumbers(CCallerInfo& record, const CCallerInfo::NumberList& numbers);

// The same numbers in the same places (exact text).
bool SameCallerNumbers(const CCallerInfo::NumberList& a, const CCallerInfo::NumberList& b);

// The state after the form was read: 0 without a current number or without
// both names; else 6 when the record differs from before, 6 again when it was
// 6, 4 otherwise.
std::int32_t EditedCallerState(const CCallerInfo& record, const CCallerInfo& before);

// The numbers and display names joined with ", " and " and " before the last:
// "a", "a and b", "a, b and c".
std::string JoinWithAnd(const std::vector<std::string>& parts);
