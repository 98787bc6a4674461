#pragma once
// CCallerStateView: a typed view over one caller state record (caller_state.h).
// It either points into a record that someone else keeps (the line's information
// register) or owns a zeroed record of its own. Its multi-string lies in place over
// the record's text area (bytes 11..383, capacity 372), so every write goes straight
// into the record. A view without a record reads every field as 0 or empty and
// ignores every write.
//
// Numbers are read and written with explicit little-endian codecs; the record is
// never cast to a packed structure.
#include "registers/caller_state.h"
#include "util/multi_string.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class CCallerStateView {
public:
    // Attaches to a record that stays the caller's. Attaching sets the record's
    // last byte (the text area's terminator) to zero, as the texts require.
    explicit CCallerStateView(CallerStateStruct* block);
    // A view that owns a zeroed record of its own.
    static CCallerStateView CreateOwned();

    // The texts point into the record: a view is neither copied nor moved.
    CCallerStateView(const CCallerStateView&) = delete;
    CCallerStateView& operator=(const CCallerStateView&) = delete;
    ~CCallerStateView();

    bool HasBlock() const { return m_block != nullptr; }
    CallerStateStruct* GetBlock() { return m_block; }
    const CallerStateStruct* GetBlock() const { return m_block; }
    bool IsOwned() const { return m_owned != nullptr; }

    // All 384 bytes of the other record (a view without a record counts as all
    // zero); nothing when this view has no record.
    void CopyFrom(const CCallerStateView& other);
    // All 384 bytes zero: no caller.
    void Clear();

    // Equal when caller id, state nibble, flag 1 bit, blocked bit, mood and gender
    // agree and the texts are the same bytes. Number id, flag 2, value 1 and value 2
    // are not compared. A view without a record equals nothing.
    bool IsEqual(const CCallerStateView& other) const;
    bool IsDifferent(const CCallerStateView& other) const { return !IsEqual(other); }

    std::int32_t GetCallerId() const;
    void SetCallerId(std::int32_t id);
    std::int32_t GetNumberId() const;
    void SetNumberId(std::int32_t id);

    // The state byte: the record state in bits 0..3 and three flag bits. Setters
    // change only their own bits; bit 4 is never touched.
    int GetState() const;
    void SetState(int state);
    bool GetFlag1Bit() const;
    void SetFlag1Bit(bool on);
    bool GetFlag2Bit() const;
    void SetFlag2Bit(bool on);
    bool GetBlockedBit() const;
    void SetBlockedBit(bool on);

    // Fields of the marks word at bytes 9..10. Values are cut to their widths
    // (mood 3 bits, value 1 4 bits, gender 2 bits, value 2 7 bits); each setter
    // rewrites its own bits only.
    int GetMood() const;
    void SetMood(int mood);
    int GetValue1() const;
    void SetValue1(int value);
    int GetGender() const;
    void SetGender(int gender);
    int GetValue2() const;
    void SetValue2(int value);

    // The texts, as well-formed UTF-8.
    std::string GetNumber() const { return GetText(caller_state::kNumberPart); }
    std::string GetName() const { return GetText(caller_state::kNamePart); }
    std::string GetFirstName() const { return GetText(caller_state::kFirstNamePart); }
    std::string GetTown() const { return GetText(caller_state::kTownPart); }
    std::string GetTopic() const { return GetText(caller_state::kTopicPart); }
    std::string GetText(int part) const;
    // Replaces one text; the others stay, and whatever no longer fits the 372
    // bytes is cut (on a whole character) or dropped.
    void SetText(int part, std::string_view text);
    // The five texts in their order, replacing everything the text area held.
    // Texts beyond the room left are cut; the record never grows.
    void SetTexts(std::string_view number, std::string_view name, std::string_view firstName, std::string_view town,
                  std::string_view topic);

    // The text area's multi-string (used size and bytes for comparisons).
    const TBasicMultiString<char>& GetTexts() const { return m_texts; }

    // The display rule with the record's name and first name (see CallerDisplayName).
    std::string GetDisplayName(bool nameOnly, std::string_view number, std::string_view fallback) const;

private:
    explicit CCallerStateView(std::unique_ptr<CallerStateStruct> owned);

    std::uint8_t StateByte() const;
    void SetStateBits(std::uint8_t mask, std::uint8_t bits);
    std::uint16_t MarksWord() const;
    int GetWordField(caller_state::WordField field) const;
    void SetWordField(caller_state::WordField field, int value);

    std::unique_ptr<CallerStateStruct> m_owned;
    CallerStateStruct* m_block = nullptr;
    TBasicMultiString<char> m_texts;
};

// The name a caller is shown with:
// - the name counts as absent when it is empty or "Unknown" (any case);
// - with a name: "first name name" when there is a first name and nameOnly is not
//   set, else the name;
// - without a name: the first name, or an empty text when nameOnly is set;
// - with neither: the fallback when it is not empty, else the number when it is not
//   empty, else "Unknown".
std::string CallerDisplayName(std::string_view name, std::string_view firstName, bool nameOnly, std::string_view number,
                              std::string_view fallback);
