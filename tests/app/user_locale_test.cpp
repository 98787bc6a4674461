/*
 * Checks which locale names count as English and which environment variable supplies the name,
 * with LANG and LC_ALL set through scoped objects.
 */
#include "app/user_locale.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

TEST(UserLocale, EnglishLocalesAreRecognised)
{
    // The language part must be exactly "en", followed by _, ., @ or the end of the name, so "eng"
    // fails.
    const std::pair<const char*, bool> cases[] = {
        {"en_US.UTF-8", true},
        {"en_GB", true},
        {"en_ZA.ISO-8859-1", true},
        {"en", true},
        {"en.UTF-8", true},
        {"en@euro", true},
        {"de_DE.UTF-8", false},
        {"C", false},
        {"POSIX", false},
        {"", false},
        {"eng", false},
        {"C.UTF-8", false},
    };
    for (const auto& [name, english] : cases)
        EXPECT_EQ(IsEnglishLocaleName(name), english) << name;
}

TEST(UserLocale, LcAllWinsOverLang)
{
    testsupport::ScopedEnv lang("LANG", "en_GB.UTF-8");
    {
        testsupport::ScopedEnv all("LC_ALL", "de_AT.UTF-8");
        EXPECT_EQ(UserLocaleName(), "de_AT.UTF-8");
    }
    // An empty LC_ALL counts as unset, so LANG decides.
    testsupport::ScopedEnv emptyAll("LC_ALL", "");
    EXPECT_EQ(UserLocaleName(), "en_GB.UTF-8");
}

} // namespace
