// The phone-book search of the caller database on an SQL server: on
// PostgreSQL answered through the search indexes (caller_server_expressions.h),
// elsewhere in the SQL every server takes.
#include "callerdb/sqlwrap/caller_server_store.h"

#include "callerdb/case_fold.h"
#include "callerdb/like_pattern.h"
#include "callerdb/search_limits.h"
#include "callerdb/sqlwrap/caller_server_expressions.h"
#include "callerdb/utf8_characters.h"
#include "util/dial_string.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace sqlwrap {

namespace {

constexpr int kSearchRows = 101;

// A search word as a regular expression (PostgreSQL's) over a topic: bounded
// by the topic's ends or a separator; "*" stands for any run of characters
// (separators too), `anyOne` for "?", and `letter` spells each other
// character of the word.
std::string WordExpression(std::string_view word, const char* anyOne,
                           const std::function<std::string(char32_t)>& letter)
{
    const std::string separators = "[" + std::string(kTopicSeparators) + "]";
    std::string expression = "(^|" + separators + ")";
    for (std::size_t at = 0; at < word.size();) {
        const char32_t c = utf8::NextCharacter(word, at);
        expression += c == '*' ? ".*" : c == '?' ? anyOne : letter(c);
    }
    return expression + "($|" + separators + ")";
}

// One character of a regular expression, itself.
std::string Literal(char32_t c)
{
    const bool plain = c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    std::string literal = plain ? "" : "\\";
    utf8::Append(literal, c);
    return literal;
}

// A search word as a regular expression that finds it as a whole word of a
// topic, a letter in either case.
std::string TopicWordExpression(std::string_view word)
{
    return WordExpression(word, ".", [](char32_t c) {
        const std::vector<char32_t> variants = case_fold::Variants(c);
        if (variants.size() < 2)
            return Literal(c);
        std::string any = "[";
        for (const char32_t variant : variants)
            utf8::Append(any, variant);
        return any + "]";
    });
}

// A search word as a regular expression over the bytes the topics' trigram
// index holds (kTopicBytes) that finds every topic TopicWordExpression finds:
// a character as its bytes are written there (\303\274 for "ü"), in either
// case; "?" as "*", since a character may be written as up to four escapes.
std::string TopicBytesExpression(std::string_view word)
{
    return WordExpression(word, ".*", [](char32_t c) {
        const std::vector<char32_t> variants = case_fold::Variants(c);
        std::string any;
        for (const char32_t variant : variants) {
            std::string spelled;
            utf8::Append(spelled, variant);
            any += any.empty() ? "" : "|";
            for (const char byte : spelled) {
                const auto value = static_cast<unsigned char>(byte);
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\\\%03o", value);
                any += value >= 0x80 ? escape : byte == '\\' ? "\\\\\\\\" : Literal(value);
            }
        }
        return variants.size() < 2 ? any : "(?:" + any + ")";
    });
}

// A search word as a LIKE pattern ("!" escapes; "*" and "?" are wildcards).
std::string LikePattern(std::string_view word)
{
    return SearchWordLikePattern(word, '!', "[");
}

bool IsPlainTopicWord(std::string_view word)
{
    if (word.find_first_of("*?") != std::string_view::npos ||
        word.find_first_of(kTopicSeparators) != std::string_view::npos)
        return false;
    const std::string key = case_fold::SearchKey(word);
    int characters = 0;
    for (std::size_t at = 0; at < key.size() && characters <= kLongestIndexedTopicWord; ++characters)
        utf8::NextCharacter(key, at);
    return characters <= kLongestIndexedTopicWord;
}

// The word's key with every character beyond ASCII made "?": what the
// capitals of A-Z of a topic show where the word's key stands in the topic's.
std::string AsciiCapitalsOnly(std::string_view word)
{
    const std::string key = case_fold::SearchKey(word);
    std::string ascii;
    for (std::size_t at = 0; at < key.size();) {
        const char32_t c = utf8::NextCharacter(key, at);
        ascii.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
    return ascii;
}

// How the names a word finds start in the file's order (FileOrder): the
// word's characters up to its first wildcard, each in every spelling of
// either case that the file tells apart (none for A-Z, which it makes
// small), at most kMostLeads of them; none when the first character has
// more or is no whole character.
constexpr std::size_t kMostLeads = 8;
std::vector<std::string> FileOrderLeads(std::string_view word)
{
    std::vector<std::string> leads{""};
    for (std::size_t at = 0; at < word.size();) {
        const std::size_t start = at;
        const char32_t c = utf8::NextCharacter(word, at);
        std::string spelled;
        utf8::Append(spelled, c);
        if (c == '*' || c == '?' || spelled != word.substr(start, at - start))
            break;
        std::vector<char32_t> variants{c >= 'A' && c <= 'Z' ? c + 32 : c};
        if (c >= 0x80)
            variants = case_fold::Variants(c);
        if (leads.size() * variants.size() > kMostLeads)
            break;
        std::vector<std::string> longer;
        for (const std::string& lead : leads)
            for (const char32_t variant : variants)
                utf8::Append(longer.emplace_back(lead), variant);
        leads = std::move(longer);
    }
    return leads.front().empty() ? std::vector<std::string>{} : leads;
}

// The word backwards, character by character.
std::string Reversed(std::string_view word)
{
    std::vector<std::string> characters;
    for (std::size_t at = 0; at < word.size();) {
        std::string character;
        utf8::Append(character, utf8::NextCharacter(word, at));
        characters.push_back(std::move(character));
    }
    std::string reversed;
    for (auto c = characters.rbegin(); c != characters.rend(); ++c)
        reversed += *c;
    return reversed;
}

} // namespace

void CallerServerStore::SearchPhoneBook(std::string_view text, const RowSink& list)
{
    m_error.clear();
    const Texts words = Split(text, ' ');
    if (words.empty())
        return;
    if (std::string refusal = SearchWordsRefusal(words); !refusal.empty()) {
        m_error = std::move(refusal);
        return;
    }
    std::vector<SqlValue> values;
    std::string sql;
    if (!m_postgres) {
        sql = CommonSearch(words, values);
    } else if (!PostgresSearch(words, sql, values)) {
        Fail();
        return;
    }
    OdbcStatement query(m_db, sql);
    if (!query.Execute(values)) {
        Fail();
        return;
    }
    for (int rows = 0; rows < kSearchRows && query.Fetch(); ++rows)
        if (list.add != nullptr)
            list.add(list.context, {std::to_string(query.Int(1)), query.Text(2), query.Text(3)});
    if (query.Failed())
        Fail();
    else
        m_db.Commit();
}

std::string CallerServerStore::CommonSearch(const Texts& words, std::vector<SqlValue>& values) const
{
    // Callers whose name or first name starts with a word, or who have a
    // number that ends with a word that may be dialled (topics are not
    // searched here).
    std::string where;
    for (const std::string& word : words) {
        const std::string prefix = LikePattern(case_fold::SearchKey(word)) + "%";
        where += where.empty() ? "(" : " OR ";
        where += "name_key LIKE ? ESCAPE '!' OR first_name_key LIKE ? ESCAPE '!'";
        values.emplace_back(prefix);
        values.emplace_back(prefix);
        if (IsValidDialString(word, true)) {
            where += " OR caller_id IN (SELECT caller_id FROM qx4_numbers WHERE UPPER(number) LIKE ? ESCAPE '!')";
            values.emplace_back("%" + LikePattern(UpperKey(word)));
        }
    }
    return "SELECT caller_id, name, first_name FROM qx4_callers WHERE caller_id > 1 AND " + where +
           ") ORDER BY name_key, first_name_key, caller_id";
}

namespace {

// The callers' ids the query lists first, as an array literal; nothing once
// `tooMany` says (at a fetched row) that there are more than a search sorts.
std::optional<std::string> CandidateIds(OdbcStatement& query, const std::vector<SqlValue>& values, bool& failed,
                                        const std::function<bool()>& tooMany)
{
    failed = !query.Execute(values);
    std::string ids;
    while (!failed && query.Fetch()) {
        if (tooMany())
            return std::nullopt;
        ids += (ids.empty() ? "" : ",") + std::to_string(query.Int(1));
    }
    failed = failed || query.Failed();
    return "{" + ids + "}";
}

} // namespace

std::optional<std::string> CallerServerStore::FewCandidates(const std::string& sql, const std::vector<SqlValue>& values,
                                                            bool& failed)
{
    OdbcStatement query(m_db, sql + " LIMIT " + std::to_string(m_mostCandidates + 1));
    int count = 0;
    return CandidateIds(query, values, failed, [&] { return count++ == m_mostCandidates; });
}

std::optional<std::string> CallerServerStore::FirstCandidates(const std::string& sql,
                                                              const std::vector<SqlValue>& values, bool& failed)
{
    // Only the first of them cross the connection, so the server sorts more
    // than FewCandidates hands over in the same time.
    const int most = m_mostCandidates * 4;
    OdbcStatement query(m_db, "SELECT caller_id, COUNT(*) OVER () FROM (" + sql + " LIMIT " + std::to_string(most + 1) +
                                  ") AS candidates ORDER BY k1, k2, caller_id LIMIT " + std::to_string(kSearchRows));
    return CandidateIds(query, values, failed, [&] { return query.Int(2) > most; });
}

bool CallerServerStore::ValidSearchIndexes(SearchIndexes& valid)
{
    OdbcStatement query(m_db, "SELECT COUNT(*) FILTER (WHERE c.relname = ?), COUNT(*) FILTER (WHERE c.relname = "
                              "?), COUNT(*) FILTER (WHERE c.relname = ?) FROM pg_index i JOIN pg_class c ON c.oid = "
                              "i.indexrelid JOIN pg_namespace n ON n.oid = c.relnamespace WHERE i.indisvalid AND "
                              "n.nspname = current_schema() AND c.relname IN (?, ?, ?)");
    const std::string words(kTopicWordsIndex);
    const std::string trigrams(kTopicTrigramsIndex);
    const std::string fileOrder(kFileOrderIndex);
    if (!query.Execute({words, trigrams, fileOrder, words, trigrams, fileOrder}) || !query.Fetch())
        return false;
    valid.topicWords = query.Int(1) > 0;
    valid.topicTrigrams = query.Int(2) > 0 && m_topicIndex;
    valid.fileOrder = query.Int(3) > 0;
    return !query.Failed();
}

bool CallerServerStore::PostgresSearch(const Texts& words, std::string& sql, std::vector<SqlValue>& values)
{
    // The same callers as SearchPhoneBook finds elsewhere, each part of the
    // search a query that an index answers in the order of the list: the
    // first 101 callers by name of each part, then the first 101 of those.
    // Names are compared folded by the server (Folded) whatever key
    // a station stored; numbers backwards (kReversedNumber); topics by
    // their folded words (TopicWords), and a word with wildcards or
    // separators through their trigram index where the server has one.
    // The callers of a number end and of the topic words are taken from
    // their index first (FewCandidates): the plan of the search then never
    // hangs on the server's estimates of how many there are (of a word every
    // topic holds, or none, with few distinct words among millions).
    // The list in the file's order (FileOrder) where the server has its
    // index; else by the folded names, in the order of their index.
    SearchIndexes indexes;
    if (!ValidSearchIndexes(indexes))
        return false;
    const auto key = [&](const char* column) {
        return indexes.fileOrder ? FileOrder(column) : Folded(column);
    };
    const std::string select = "(SELECT caller_id, name, first_name, " + key("name") + " AS k1, " + key("first_name") +
                               " AS k2 FROM qx4_callers WHERE caller_id > 1 AND ";
    const std::string order = " ORDER BY k1, k2, caller_id LIMIT " + std::to_string(kSearchRows) + ")";
    std::string parts;
    const auto part = [&](const std::string& condition) {
        parts += parts.empty() ? "" : " UNION ";
        parts += select + condition + order;
    };
    // The callers of the candidates found, or those met reading the callers
    // in name order where there are many.
    const auto candidatesOr = [&](const std::optional<std::string>& ids, const std::string& condition,
                                  const std::vector<SqlValue>& conditionValues) {
        if (!ids) {
            part(condition);
            values.insert(values.end(), conditionValues.begin(), conditionValues.end());
        } else if (*ids != "{}") {
            part("caller_id = ANY (CAST(? AS INTEGER[]))");
            values.emplace_back(*ids);
        }
    };
    std::string plainWords;
    std::vector<SqlValue> plainValues;
    std::string prefilters;
    std::vector<SqlValue> prefilterValues;
    std::string wildcards;
    std::vector<SqlValue> wildcardValues;
    bool failed = false;
    for (const std::string& word : words) {
        const std::string prefix = SearchWordLikePattern(case_fold::SearchKey(word), '\\') + "%";
        const std::vector<std::string> leads = indexes.fileOrder ? FileOrderLeads(word) : std::vector<std::string>{};
        for (const std::string& lead : leads) {
            // The same callers, through the index of the file's order, by
            // each way their names start there.
            part(Folded("name") + " LIKE ? AND " + FileOrder("name") + " LIKE ?");
            values.emplace_back(prefix);
            values.emplace_back(SearchWordLikePattern(lead, '\\') + "%");
        }
        if (leads.empty()) {
            part(Folded("name") + " LIKE ?");
            values.emplace_back(prefix);
        }
        part(Folded("first_name") + " LIKE ?");
        values.emplace_back(prefix);
        if (IsValidDialString(word, true)) {
            const std::vector<SqlValue> end{SearchWordLikePattern(Reversed(UpperKey(word)), '\\') + "%"};
            const std::string ends = std::string(kReversedNumber) + " LIKE ?";
            const std::optional<std::string> ids =
                FewCandidates("SELECT caller_id FROM qx4_numbers WHERE " + ends, end, failed);
            if (failed)
                return false;
            candidatesOr(ids,
                         "EXISTS (SELECT 1 FROM qx4_numbers WHERE qx4_numbers.caller_id = qx4_callers.caller_id AND " +
                             ends + ")",
                         end);
        }
        if (IsPlainTopicWord(word)) {
            plainWords += plainWords.empty() ? "CAST(? AS TEXT) COLLATE \"C\"" : ", CAST(? AS TEXT) COLLATE \"C\"";
            plainValues.emplace_back(case_fold::SearchKey(word));
            // A condition the topic of such a word meets, cheap beside its
            // words: the server tries it first where it reads callers in
            // their order, and makes the words of those few topics only. As
            // a CASE, the planner takes it for one that half the callers
            // meet (it has no figures of its own for it) and keeps its
            // estimate of the word from the words' index.
            prefilters += " AND CASE WHEN upper(topic COLLATE \"C\") LIKE ? THEN TRUE ELSE FALSE END";
            prefilterValues.emplace_back("%" + SearchWordLikePattern(AsciiCapitalsOnly(word), '\\') + "%");
            continue;
        }
        wildcards += " AND topic ~ ?";
        wildcardValues.emplace_back(TopicWordExpression(word));
        if (m_topicIndex) {
            // What the index holds first (it finds a superset), then the topic itself.
            wildcards += " AND " + std::string(kTopicBytes) + " ~ ?";
            wildcardValues.emplace_back(TopicBytesExpression(word));
        }
    }
    // The words' index answers the plain words exactly: the topics it finds
    // are not read again for them (a long topic is dear to read).
    std::string indexed = plainWords.empty() ? "TRUE" : TopicWords() + " @> ARRAY[" + plainWords + "]";
    std::vector<SqlValue> indexedValues = plainValues;
    indexed += wildcards;
    indexedValues.insert(indexedValues.end(), wildcardValues.begin(), wildcardValues.end());
    std::string topics = indexed + prefilters;
    std::vector<SqlValue> topicValues = indexedValues;
    topicValues.insert(topicValues.end(), prefilterValues.begin(), prefilterValues.end());
    if (!indexes.topicWords) {
        indexed = topics;
        indexedValues = topicValues;
    }
    // A word with wildcards has the server test thousands of topics (or
    // every one, without pg_trgm) and of names: shared among at least four
    // of its parallel workers until the search ends.
    if (!wildcards.empty() && !m_db.Run("SELECT set_config('max_parallel_workers_per_gather', GREATEST(4, "
                                        "current_setting('max_parallel_workers_per_gather')::integer)::text, true)"))
        return false;
    std::optional<std::string> topicIds;
    if ((!plainWords.empty() && indexes.topicWords) || (!wildcards.empty() && indexes.topicTrigrams)) {
        // Read through the topics' indexes only (a bitmap of their
        // entries), whatever the server estimates; where none serves, every
        // topic would be read. A bitmap larger than the server's working
        // memory keeps pages rather than rows, and every row of such a page
        // is tested again.
        std::vector<std::string> settings{"enable_seqscan = off", "enable_indexscan = off", "work_mem = '64MB'"};
        const bool shared = !wildcards.empty() && indexes.topicTrigrams;
        if (shared) {
            // Every topic the trigram index names is read and tested again
            // (a hundred thousand at a million callers, some of kilobytes):
            // the planner shares them among the parallel workers only where
            // it sees that cost, not that of one operator.
            settings.insert(settings.end(), {"parallel_setup_cost = 0", "parallel_tuple_cost = 0",
                                             "min_parallel_table_scan_size = 0", "cpu_operator_cost = 1"});
        }
        bool read = true;
        for (const std::string& setting : settings)
            read = read && m_db.Run("SET LOCAL " + setting);
        topicIds = FirstCandidates("SELECT caller_id, " + key("name") + " AS k1, " + key("first_name") +
                                       " AS k2 FROM qx4_callers WHERE caller_id > 1 AND " + indexed,
                                   indexedValues, failed);
        if (!read || failed)
            return false;
        for (const std::string& setting : settings)
            if (!m_db.Run("RESET " + setting.substr(0, setting.find(' '))))
                return false;
    }
    candidatesOr(topicIds, topics, topicValues);
    sql = "SELECT caller_id, name, first_name FROM (" + parts + ") AS found ORDER BY k1, k2, caller_id LIMIT " +
          std::to_string(kSearchRows);
    return true;
}

} // namespace sqlwrap
