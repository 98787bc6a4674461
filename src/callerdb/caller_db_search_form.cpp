// The forms of the two sets of tables and the statements made from them.
#include "callerdb/caller_db_search_upkeep_parts.h"

#include "callerdb/caller_db_search_long_parts.h"

#include "platform/format.h"

namespace caller_db_search_index {

namespace {

// Every full-text table keeps its own copy of the texts it indexes (the
// upkeep replaces a row by its id after the caller's row has changed, which a
// table that reads its texts from the caller table cannot do), but no column
// sizes (columnsize=0): nothing here ranks what it finds.

// Numbers and topics (QX4_SearchCallers, QX4_SearchNumbers). A topic is
// indexed with a line feed after it, so that "the topic ends with" is a
// phrase of the same table (the word's end and the line feed), as "a topic
// word ends with" is one of the word's end and a separator.
constexpr SearchIndexForm kNumbersAndTopics = {
    "QX4_SearchChanges",
    "QX4_SearchBuild",
    "QX4_SearchLongTexts",
    {{0,
      "QX4_Anrufer",
      "AnruferID",
      "AnruferID, Telefon, Thema",
      "Caller",
      {"Telefon", "Thema"},
      {{"QX4_SearchCallers", "fts5(Telefon, Thema, tokenize='trigram', columnsize=0)", "Telefon, Thema",
        "substr(Telefon, 1, @), substr(Thema, 1, @) || char(10)"}},
      1},
     {1,
      "QX4_PhoneNumbers",
      "ID",
      "ID, PhoneNumber",
      "Number",
      {"PhoneNumber"},
      {{"QX4_SearchNumbers", "fts5(PhoneNumber, tokenize='trigram', columnsize=0)", "PhoneNumber",
        "substr(PhoneNumber, 1, @)"}},
      1}},
    {},
};

// The topics' ends had a table of their own, and every text its letters: the
// ends are a phrase of the topics now, and a word's rarest letter stood in
// too many realistic names and topics to narrow a search.
constexpr const char* kRetiredNameTables[] = {
    "QX4_SearchTopicEnds",
    "QX4_SearchCallerLetters",
    "QX4_SearchNumberLetters",
};

// Names (trigrams), for the words that start with a wildcard: kept apart, so
// that a version that knows only the numbers and topics takes no change note
// from it. The numbers have no table here (their notes only add candidates).
constexpr SearchIndexForm kNamesAndLetters = {
    "QX4_SearchWordChanges",
    "QX4_SearchWordBuild",
    "QX4_SearchWordLongTexts",
    {{0,
      "QX4_Anrufer",
      "AnruferID",
      "AnruferID, Name, Vorname",
      "Caller",
      {"Name", "Vorname"},
      {{"QX4_SearchNames", "fts5(Name, Vorname, tokenize='trigram', columnsize=0)", "Name, Vorname",
        "substr(Name, 1, @), substr(Vorname, 1, @)"}},
      1},
     {1, "QX4_PhoneNumbers", "ID", "ID, PhoneNumber", "Number", {"PhoneNumber"}, {}, 0}},
    kRetiredNameTables,
};

// Notes an id as changed, once, unless its kind is being filled and the fill
// has yet to reach it. The log has no constraint, so no conflict clause of
// the writer's statement (INSERT OR ROLLBACK ...) can make the note fail the
// write.
std::string NoteSql(const SearchIndexForm& form, int kind, const char* id)
{
    return platform::Format(
        "INSERT INTO %s (Kind, Id) SELECT %d, %s WHERE NOT EXISTS (SELECT 1 FROM %s WHERE Kind = %d "
        "AND (NextId IS NULL OR NextId <= %s)) AND NOT EXISTS (SELECT 1 FROM %s WHERE Kind = %d "
        "AND Id = %s);",
        form.changes, kind, id, form.build, kind, id, form.changes, kind, id);
}

// Beyond kMaxNotes notes (counted from the first to the last, a bound the
// writer reads in two look-ups) the set is marked to be filled from the
// first, and noting stops.
std::string OverflowSql(const SearchIndexForm& form)
{
    const std::string tooMany = platform::Format("(SELECT max(rowid) FROM %s) - (SELECT min(rowid) FROM %s) >= %d",
                                                 form.changes, form.changes, kMaxNotes);
    std::string sql =
        platform::Format("UPDATE %s SET NextId = NULL WHERE NextId IS NOT NULL AND %s;", form.build, tooMany);
    for (const IndexedTable& table : form.tables)
        sql += platform::Format("INSERT INTO %s (Kind, NextId) SELECT %d, NULL WHERE NOT EXISTS (SELECT 1 FROM %s "
                                "WHERE Kind = %d) AND %s;",
                                form.build, table.kind, form.build, table.kind, tooMany);
    return sql;
}

} // namespace

// The parts of long topics (caller_db_search_long_parts.h), with the list of
// long rows they follow: no full-text table follows a row by its id. The
// numbers have no table here either (their notes only add candidates).
constexpr SearchIndexForm kTopicParts = {
    "QX4_SearchPartChanges",
    "QX4_SearchPartBuild",
    "QX4_SearchPartLongTexts",
    {{0, "QX4_Anrufer", "AnruferID", "AnruferID, Telefon, Thema", "Caller", {"Telefon", "Thema"}, {}, 0},
     {1, "QX4_PhoneNumbers", "ID", "ID, PhoneNumber", "Number", {"PhoneNumber"}, {}, 0}},
    {},
    true,
};

const SearchIndexForm& FormOf(SearchIndex which)
{
    switch (which) {
    case SearchIndex::NumbersAndTopics:
        return kNumbersAndTopics;
    case SearchIndex::NamesAndLetters:
        return kNamesAndLetters;
    case SearchIndex::TopicParts:
        break;
    }
    return kTopicParts;
}

std::string TriggerName(const SearchIndexForm& form, const IndexedTable& table, const char* event)
{
    return platform::Format("%s_%s%s", form.changes, table.triggerKind, event);
}

const IndexedTable& TableOf(const SearchIndexForm& form, int kind)
{
    return form.tables[kind == 0 ? 0 : 1];
}

// The index's values of a row, each text cut to kIndexedChars.
std::string ValuesOf(const IndexOfRows& index)
{
    std::string values;
    for (const char* c = index.values; *c != '\0'; ++c)
        values += *c == '@' ? std::to_string(kIndexedChars) : std::string(1, *c);
    return values;
}

// A row of parameters in the place of the table's row: ?1 its key, then its
// texts in their order.
std::string ParameterRow(const IndexedTable& table)
{
    std::string row = platform::Format("SELECT ?1 AS %s", table.key);
    int parameter = 2;
    for (const char* text : table.texts) {
        if (text != nullptr)
            row += platform::Format(", ?%d AS %s", parameter++, text);
    }
    return row;
}

// The row has a text longer than the index keeps: its kept part holds fewer
// bytes than the whole. That counts a text with a zero byte in it too, whose
// substr ends there while a search that reads the row reads past it. A
// missing text is not long, nor an empty blob, whose substr is NULL: the
// condition is 0 or 1, never NULL, since the content check counts it among a
// row's values.
std::string IsLongText(const char* text)
{
    return platform::Format(
        "coalesce(%s IS NOT NULL AND (length(CAST(%s AS BLOB)) > coalesce(length(CAST(substr(%s, 1, %d) AS BLOB)), "
        "0) OR instr(CAST(%s AS BLOB), x'00') > 0), 0)",
        text, text, text, kIndexedChars, text);
}

std::string IsLong(const IndexedTable& table)
{
    std::string condition;
    for (const char* text : table.texts) {
        if (text != nullptr)
            condition += (condition.empty() ? "" : " OR ") + IsLongText(text);
    }
    return condition;
}

// The statement that makes the full-text table, as the file keeps it.
std::string Definition(const IndexOfRows& index)
{
    return platform::Format("CREATE VIRTUAL TABLE %s USING %s", index.index, index.definition);
}

std::vector<SchemaObject> FormObjects(const SearchIndexForm& form)
{
    std::vector<SchemaObject> objects;
    for (const IndexedTable& table : form.tables) {
        for (std::size_t i = 0; i < table.indexCount; ++i)
            objects.push_back({"table", table.indexes[i].index, Definition(table.indexes[i])});
    }
    for (const char* list : {form.changes, form.longTexts}) {
        objects.push_back({"table", list, platform::Format("CREATE TABLE %s (Kind INTEGER, Id INTEGER)", list)});
        objects.push_back(
            {"index", std::string(list) + "_Id", platform::Format("CREATE INDEX %s_Id ON %s (Kind, Id)", list, list)});
    }
    objects.push_back({"table", form.build,
                       platform::Format("CREATE TABLE %s (Kind INTEGER PRIMARY KEY, NextId INTEGER)", form.build)});
    for (SchemaObject& object : LongPartsObjects(form))
        objects.push_back(std::move(object));
    const std::string overflow = OverflowSql(form);
    for (const IndexedTable& table : form.tables) {
        const std::string oldId = platform::Format("old.%s", table.key);
        const std::string newId = platform::Format("new.%s", table.key);
        // A kind to be filled from the first needs no notes: a bulk edit
        // beyond the notes' bound costs its writer next to nothing more.
        const std::string unlessRefilled =
            platform::Format("WHEN NOT EXISTS (SELECT 1 FROM %s WHERE Kind = %d AND NextId IS NULL)", form.build,
                             table.kind);
        objects.push_back({"trigger", TriggerName(form, table, "Insert"),
                           platform::Format("CREATE TRIGGER %s AFTER INSERT ON %s %s BEGIN %s %s END",
                                            TriggerName(form, table, "Insert"), table.table, unlessRefilled,
                                            NoteSql(form, table.kind, newId.c_str()), overflow)});
        objects.push_back({"trigger", TriggerName(form, table, "Update"),
                           platform::Format("CREATE TRIGGER %s AFTER UPDATE OF %s ON %s %s BEGIN %s %s %s END",
                                            TriggerName(form, table, "Update"), table.watched, table.table,
                                            unlessRefilled, NoteSql(form, table.kind, oldId.c_str()),
                                            NoteSql(form, table.kind, newId.c_str()), overflow)});
        objects.push_back({"trigger", TriggerName(form, table, "Delete"),
                           platform::Format("CREATE TRIGGER %s AFTER DELETE ON %s %s BEGIN %s %s END",
                                            TriggerName(form, table, "Delete"), table.table, unlessRefilled,
                                            NoteSql(form, table.kind, oldId.c_str()), overflow)});
    }
    return objects;
}

std::string IsDiscardedName(const char* column)
{
    const int prefix = static_cast<int>(std::string_view(kDiscarded).size());
    const std::string rest = platform::Format("substr(%s, %d)", column, prefix + 1);
    const std::string afterDigits = platform::Format("ltrim(%s, '0123456789')", rest);
    return platform::Format("(substr(%s, 1, %d) = '%s' AND length(%s) - length(%s) BETWEEN 1 AND %d AND %s IN ('', "
                            "'_data', '_idx', '_content', '_docsize', '_config'))",
                            column, prefix, kDiscarded, rest, afterDigits, kDiscardedDigits, afterDigits);
}

std::string QuotedIdentifier(std::string_view name)
{
    std::string quoted = "\"";
    for (const char c : name)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + '"';
}

} // namespace caller_db_search_index
