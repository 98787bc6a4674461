#include "callerdb/number_type_list_edit.h"

#include "callerdb/number_type_kinds.h"

#include <algorithm>

void NumberTypeListEdit::Load(const std::map<std::int32_t, std::string>& types)
{
    m_rows.clear();
    for (const auto& [id, text] : types) {
        NumberTypeRow row{id, {}};
        if (ParseNumberTypeText(text, row.info) && m_rows.size() < kMaxRows)
            m_rows.push_back(std::move(row));
    }
    m_modified = false;
}

bool NumberTypeListEdit::Add(const std::string& name)
{
    if (m_rows.size() >= kMaxRows)
        return false;
    std::int32_t id = kFirstRemovableId;
    for (const NumberTypeRow& row : m_rows)
        id = std::max(id, row.id + 1);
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
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(row));
    m_modified = true;
    return true;
}

std::map<std::int32_t, std::string> NumberTypeListEdit::ToMap() const
{
    std::map<std::int32_t, std::string> types;
    for (const NumberTypeRow& row : m_rows)
        if (!row.info.name.empty())
            types[row.id] = FormatNumberTypeText(row.info.name, row.info.kind, row.info.flags, row.info.extra);
    return types;
}
