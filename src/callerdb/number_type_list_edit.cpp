/*
 * Keeps an editable copy of a number-type map. Load fills the rows and sets aside the entries that
 * find no room, the edit methods change rows by index, and ToMap merges both again. The modified
 * flag is set only by edits that change something, and only Load clears it.
 */
#include "callerdb/number_type_list_edit.h"

#include "callerdb/number_type_kinds.h"

#include <algorithm>

void NumberTypeListEdit::Load(const std::map<std::int32_t, std::string>& types)
{
    m_rows.clear();
    m_beyondRows.clear();
    m_storedNames.clear();
    for (const auto& [id, text] : types) {
        NumberTypeRow row{id, {}};
        // An entry dropped here reaches neither the rows nor m_beyondRows, so it takes up no row
        // and ToMap does not return it.
        if (!ParseNumberTypeText(text, row.info))
            continue; // a type without a name is no type the back end stores
        if (m_rows.size() < kMaxRows) {
            // The name must be copied before the next line moves the row away.
            m_storedNames[id] = row.info.name;
            m_rows.push_back(std::move(row));
        } else {
            m_beyondRows[id] = text;
        }
    }
    m_modified = false;
}

bool NumberTypeListEdit::Add(const std::string& name)
{
    if (m_rows.size() >= kMaxRows)
        return false;
    // With types 1..4 loaded the new id is 5; if the highest id is 20, shown or not, it is 21.
    const std::int32_t id = std::max(kFirstRemovableId, HighestId() + 1);
    m_rows.push_back({id, {name, number_type_kind::kOrdinary, 0, 0}});
    m_modified = true;
    return true;
}

void NumberTypeListEdit::Rename(std::size_t row, const std::string& name)
{
    if (row < m_rows.size() && m_rows[row].info.name != name) {
        m_rows[row].info.name = name;
        m_modified = true;
    }
}

bool NumberTypeListEdit::IsHd(const NumberTypeRow& row)
{
    return row.info.kind == number_type_kind::kHd;
}

void NumberTypeListEdit::SetHd(std::size_t row, bool hd)
{
    // Clearing HD on a row of kind 4 ends here, since it is not HD already, and so its extended
    // kind survives.
    if (row >= m_rows.size() || IsHd(m_rows[row]) == hd)
        return;
    m_rows[row].info.kind = hd ? number_type_kind::kHd : number_type_kind::kOrdinary;
    m_modified = true;
}

bool NumberTypeListEdit::IsRemovable(std::size_t row) const
{
    return row < m_rows.size() && m_rows[row].id >= kFirstRemovableId;
}

bool NumberTypeListEdit::Remove(std::size_t row)
{
    if (!IsRemovable(row))
        return false;
    // Later rows move up by one, so indexes held by the caller are stale after this. Types beyond
    // the rows do not move into the freed place; only Add fills it.
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(row));
    m_modified = true;
    return true;
}

std::int32_t NumberTypeListEdit::HighestId() const
{
    std::int32_t highest = 0;
    for (const NumberTypeRow& row : m_rows)
        highest = std::max(highest, row.id);
    // Ids of the hidden types count too: a new row with one of them would overwrite that type in
    // ToMap.
    if (!m_beyondRows.empty())
        highest = std::max(highest, m_beyondRows.rbegin()->first);
    return highest;
}

std::map<std::int32_t, std::string> NumberTypeListEdit::ToMap() const
{
    std::map<std::int32_t, std::string> types = m_beyondRows;
    for (const NumberTypeRow& row : m_rows) {
        std::string name = row.info.name;
        if (name.empty()) {
            const auto stored = m_storedNames.find(row.id);
            if (stored == m_storedNames.end())
                continue;
            name = stored->second;
        }
        types[row.id] = FormatNumberTypeText(name, row.info.kind, row.info.flags, row.info.extra);
    }
    return types;
}
