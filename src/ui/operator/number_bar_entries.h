#pragma once
// What the number bar of the phone book lists: the telephone numbers of one
// caller with their type labels, the current number and whether it is of the
// HD type.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CCallerInfo;

class NumberBarEntries {
public:
    // The caller database's name of a number-type id; empty: no database.
    using TypeNames = std::function<std::string(std::int32_t typeId)>;

    // Takes the caller's numbers and labels and the current number. With the
    // database the labels become the names of the record's type ids (only when
    // the record has a type id for every number); without it the HD type name
    // handed in marks HD numbers.
    void SetCaller(const CCallerInfo& caller, std::string_view currentNumber, std::string_view hdTypeName,
                   const TypeNames& database);

    int GetCount() const { return static_cast<int>(m_numbers.size()); }
    // The list item of entry i: the label over the number ("?" for a number
    // that begins with "?").
    std::string ItemText(int i) const;
    // The entry of the current number, or -1.
    int CurrentIndex() const;
    // The operator picked entry i (out of range: nothing).
    void Choose(int i);

    const std::string& GetNumber() const { return m_current; }
    bool IsHd() const { return m_hd; }

private:
    void UpdateHd();

    std::vector<std::string> m_numbers;
    std::vector<std::string> m_labels;
    std::string m_current;
    std::string m_hdTypeName;
    bool m_hd = false;
};
