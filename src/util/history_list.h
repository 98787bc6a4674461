#pragma once
// CHistoryList: a bounded most-recently-used list of texts, newest first, that
// can be loaded from and saved to the settings store. The unit object keeps the
// last dialled numbers in one named "LRL".
//
// Settings layout: section "HistoryList", keys "HistoryList\<name>\00" (the
// newest) up to maxCount - 1 (the bare two-digit index when the name is
// empty); a slot without entry holds "~#~".
#include "util/profile_strings.h"

#include <deque>
#include <string>
#include <string_view>

class CHistoryList {
public:
    // With load the entries are read at once. The entries are kept in `settings`
    // (which must outlive the list); without a store they are neither loaded nor
    // saved.
    CHistoryList(int maxCount, std::string name, bool saveOnDestroy, bool load, IProfileStrings* settings);
    ~CHistoryList();
    CHistoryList(const CHistoryList&) = delete;
    CHistoryList& operator=(const CHistoryList&) = delete;

    // An empty text is ignored. An equal entry (case-sensitive) is removed first,
    // then the text becomes the head; the oldest entry goes when there are too many.
    void Add(std::string_view text);
    // The entries of the other list, in their order.
    void Assign(const CHistoryList& other);
    // The entry at that position from the head; empty out of range.
    std::string GetAt(int index) const;
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    const std::deque<std::string>& Entries() const { return m_entries; }
    const std::string& GetName() const { return m_name; }

    void Load();
    void Save() const;

private:
    std::string KeyOf(int index) const;

    int m_maxCount;
    std::string m_name;
    bool m_saveOnDestroy;
    IProfileStrings* m_settings;
    std::deque<std::string> m_entries;
};
