#pragma once
// CCallerInfo: one caller of the caller database as the program holds it in
// memory: the person, the marks, the dates and the telephone numbers. The
// database front end and its back ends fill it, the caller dialogs edit it and
// each line's call state keeps one for the caller on the line; the per-line
// caller state block (caller_state_packing.h) carries a part of it through the
// unit to every PC.
//
// The numbers are three parallel lists: the number texts, their type texts and,
// index for index, the type ids and database ids. The id vectors may be longer
// than the text lists (they start with 20 entries); an index beyond a vector
// reads as type id 1 and number id 0.
#include "callerdb/number_type_kinds.h"
#include "platform/date_time.h"
#include "util/dynamic_multi_string.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CCallerStateView;

namespace caller_record {

// Record states.
inline constexpr std::int32_t kEmpty = 0;
inline constexpr std::int32_t kLookupPending = 2; // set by the line before it asks the database
inline constexpr std::int32_t kNotFound = 3;
inline constexpr std::int32_t kFound = 4;     // found in the database, or stored to it
inline constexpr std::int32_t kHasRecord = 5; // several callers matched, or so reported by another PC
inline constexpr std::int32_t kEdited = 6;    // edited on this PC: never overwritten from the unit

// The most characters of a topic the caller editor takes: what the caller
// table's topic column was always read with. Longer topics of stored rows are
// kept and found as they are.
inline constexpr int kTopicLimit = 512;

// A caller is stored only with a name or a first name (the phone book lists
// and finds callers by them); every back end refuses one without, saying so.
inline constexpr const char* kNamelessRefused = "A caller without name and first name cannot be stored.";

// Gender and mood marks; 0 is unset and shown as "?".
inline constexpr std::int32_t kGenderUnset = 0;
inline constexpr std::int32_t kGenderExtendedNumber = 3; // no symbol
inline constexpr std::int32_t kMoodUnset = 0;
inline constexpr std::int32_t kMoodGood = 1;
inline constexpr std::int32_t kMoodNeutral = 2;
inline constexpr std::int32_t kMoodBad = 3;

inline constexpr std::size_t kInitialIdCount = 20;
inline constexpr std::int32_t kDefaultTypeId = 1;
// Type text of a number added on the PC, and the one that marks an HD number.
inline constexpr std::string_view kUnknownTypeText = "?";
inline constexpr std::string_view kHdTypeText = "HD";
// How long a caller blocked without a date of its own stays blocked.
inline constexpr double kDefaultBlockDays = 30.0;

} // namespace caller_record

class CCallerInfo {
public:
    using NumberList = TDynamicMultiString<wchar_t>;

    CCallerInfo();

    // Equal when state, caller id, the texts (case-sensitive), number, gender,
    // mood, blocked-until, flag 1, the number and type-text lists and the type ids
    // agree. Value 1, value 2, flag 2, dates 1, 3 and 4 and the number ids are
    // not compared.
    bool IsEqual(const CCallerInfo& other) const;
    bool IsDifferent(const CCallerInfo& other) const { return !IsEqual(other); }

    // State 4, 5 or 6: the record stands for a caller.
    bool HasRecord() const;
    // Has a record and now is at or before blocked-until.
    bool IsBlocked() const;
    // Nothing without a record or when the blocked state would not change. Off
    // sets blocked-until to 0.0, long past; on takes until when it is valid and
    // later than now, else now plus 30 days.
    void SetBlocked(bool on, const platform::DateTime& until = platform::DateTime::Null());

    // The flags read false and do not change without a record.
    bool GetFlag1() const { return HasRecord() && m_flag1 != 0; }
    bool GetFlag2() const { return HasRecord() && m_flag2 != 0; }
    void SetFlag1(bool on);
    void SetFlag2(bool on);

    // Number lists. A number text is found case-insensitively; an empty text is
    // no number.
    std::string GetNumberById(std::int32_t numberId) const;
    // Makes the number with the id current (empty when none has it); true when
    // the current number is not empty.
    bool SelectNumberById(std::int32_t numberId);
    // 1 when the number is not in the list or has no type id.
    std::int32_t GetNumberTypeId(std::string_view number) const;
    // False when the number is not in the list.
    bool SetNumberTypeId(std::string_view number, std::int32_t typeId);
    // 0 when the number is not in the list.
    std::int32_t GetNumberId(std::string_view number) const;
    std::int32_t GetCurrentNumberId() const { return GetNumberId(m_number); }
    // Replaces the text of the first number with the id; false when none has it.
    bool SetNumberText(std::int32_t numberId, std::string_view text);
    // Makes the text the current number. A positive id that a number has selects
    // that number. Otherwise, for a non-empty text: with an id of 0 or less an
    // equal number in the list is used, else the number without a database id
    // takes the text; failing both (and always for a positive id) the text is
    // appended as a new number of type "?". The number used gets type id 1 and
    // the given id, unless it has a database id already, which it keeps with its
    // type.
    void SetCurrentNumber(std::string_view text, std::int32_t numberId);

    // The phone-book filter: whether the record passes with ordinary and HD
    // numbers included as the flags say. HD is the type text "HD" or a type id
    // of kind 2.
    bool PickByHdNumbers(bool includeOrdinary, bool includeHd, const NumberTypeKinds* database) const;
    // Some non-empty number has a type id of kind 3..6.
    bool HasExtendedNumber(const NumberTypeKinds* database) const;

    // The display rule (CallerDisplayName) with the record's current number, or
    // the given number when the record has none.
    std::string GetDisplayName(bool nameOnly, std::string_view number, std::string_view fallback) const;

    // Takes a line's caller state block for the line display. A record in state 6
    // is left alone. The flags are taken as they are in the block. A given number
    // becomes the record's only number, with type id 1 and the block's number id.
    void AssignFromState(const CCallerStateView& view, std::optional<std::string_view> number = std::nullopt);

    std::int32_t m_state = caller_record::kEmpty;
    std::int32_t m_callerId = 0; // database key; 0 or less: no database record
    std::string m_name;
    std::string m_firstName;
    std::string m_street;
    std::string m_zip;
    std::string m_town;
    std::string m_topic; // may hold several lines
    std::int32_t m_gender = caller_record::kGenderUnset;
    std::int32_t m_mood = caller_record::kMoodUnset;
    std::uint8_t m_value1 = 0;
    std::uint8_t m_value2 = 0;
    platform::DateTime m_date1;
    platform::DateTime m_blockedUntil;
    platform::DateTime m_date3;
    platform::DateTime m_date4;
    std::uint8_t m_flag1 = 0;
    std::uint8_t m_flag2 = 0;
    std::string m_number; // the current number
    NumberList m_numbers;
    NumberList m_numberTypes;
    std::vector<std::int32_t> m_typeIds;
    std::vector<std::int32_t> m_numberIds;

private:
    std::int32_t TypeIdAt(int index) const;
    std::int32_t NumberIdAt(int index) const;
    // Index of the number equal to the text (case-insensitive), -1 for none or an empty text.
    int FindNumber(std::string_view number) const;
    bool IsHdNumber(int index, const NumberTypeKinds* database) const;
};
