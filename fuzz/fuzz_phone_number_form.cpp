// deps: qx4_callerdb
// A caller's number as a unit reports it, and a call-back states text: the
// international form holds only digits and keeps the number's own digits at
// its end; every spelling a look-up tries has that form and leads back to the
// number; the states text reads only as nine numbers that write back alike.
#include "callerdb/caller_db_call_back_states.h"
#include "callerdb/phone_number_form.h"
#include "platform/format.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const HomeLocation& home : {HomeLocation{}, HomeLocation{"49", "30"}}) {
        const std::optional<std::string> digits = InternationalDigits(text, home);
        if (!digits)
            continue;
        Require(!digits->empty());
        for (const char c : *digits)
            Require(c >= '0' && c <= '9');
        // The number's own digits, without the zeros of its prefix, end the form.
        std::string own;
        for (const char c : text) {
            if (c >= '0' && c <= '9' && (c != '0' || !own.empty()))
                own.push_back(c);
        }
        Require(digits->ends_with(own));
        // Each spelling of the same number finds the number as it was asked
        // (a number of separators only is no number to look up).
        const std::vector<std::string> keys = SameNumberKeys(text, home);
        Require(keys.empty() == NumberLookupKey(text).empty());
        if (keys.empty())
            continue;
        Require(keys.front() == NumberLookupKey(text));
        for (const std::string& key : keys) {
            Require(InternationalDigits(key, home) == digits);
            const std::vector<std::string> back = SameNumberKeys(key, home);
            Require(std::ranges::find(back, keys.front()) != back.end());
        }
    }
    caller_db_call_back_states::States states;
    if (caller_db_call_back_states::Parse(text, states)) {
        const auto& v = states.values;
        const auto& s = states.states;
        const std::string again = platform::Format("%d|%d|%d|%d|%d|%d|%d|%d|%d", v[0], v[1], v[2], v[3], int{s[0]},
                                                   int{s[1]}, int{s[2]}, int{s[3]}, int{s[4]});
        caller_db_call_back_states::States reread;
        Require(caller_db_call_back_states::Parse(again, reread));
        Require(reread.values == states.values && reread.states == states.states);
    }
    return 0;
}
