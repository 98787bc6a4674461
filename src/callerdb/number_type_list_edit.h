#pragma once
// The number types of a server database as an editable list: names and
// connection types changed in place, types added (at most 16 rows) and the
// added ones (id 5 and up) removed again; the result is the map the back end
// writes, which replaces every stored type. So nothing the list does not show
// is lost: types beyond the 16 rows are written back as they were, a name
// cleared in the list keeps its stored one, and the fixed types 1..4 stay.
#include "callerdb/number_type_text.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct NumberTypeRow {
    std::int32_t id = 0;
    NumberTypeInfo info;
};

class NumberTypeListEdit {
public:
    static constexpr std::size_t kMaxRows = 16;
    static constexpr std::int32_t kFirstRemovableId = 5;

    // The rows of the map's texts, in id order; nothing is modified then.
    void Load(const std::map<std::int32_t, std::string>& types);
    const std::vector<NumberTypeRow>& Rows() const { return m_rows; }
    bool IsModified() const { return m_modified; }

    // A new type after the highest id; false when the list is full.
    bool Add(const std::string& name);
    void Rename(std::size_t row, const std::string& name);
    // Telephone (kind 0) or ISDN HD (kind 2); another kind stays until changed.
    void SetHd(std::size_t row, bool hd);
    static bool IsHd(const NumberTypeRow& row);
    bool IsRemovable(std::size_t row) const;
    bool Remove(std::size_t row);

    // The texts the back end writes, by id: the rows, then the types beyond
    // them; a row whose name was cleared has its stored name, an added one
    // never named is left out.
    std::map<std::int32_t, std::string> ToMap() const;

private:
    std::int32_t HighestId() const;

    std::vector<NumberTypeRow> m_rows;
    // The types beyond the rows, by id, as they were loaded.
    std::map<std::int32_t, std::string> m_beyondRows;
    // The names of the rows as loaded, by id.
    std::map<std::int32_t, std::string> m_storedNames;
    bool m_modified = false;
};
