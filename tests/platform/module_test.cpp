/*
 * Loads the system math library through Module and checks loading, symbol lookup, the error text
 * after failures and the transfer by move. A test builds its own Module, so no library stays open
 * from one test to the next.
 */
#include "platform/module.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Module, LoadsALibraryAndFindsItsFunctions)
{
    Module module;
    EXPECT_FALSE(module.IsLoaded());
    ASSERT_TRUE(module.Load("libm.so.6")) << module.ErrorText();
    EXPECT_TRUE(module.IsLoaded());
    EXPECT_TRUE(module.ErrorText().empty());

    const auto cosine = module.Symbol<double (*)(double)>("cos");
    ASSERT_NE(cosine, nullptr);
    // Calling the result proves that the lookup gave the real function: the cosine of 0 is exactly
    // 1.
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);

    EXPECT_EQ(module.Symbol<void (*)()>("NoSuchExport"), nullptr);
    EXPECT_NE(module.ErrorText().find("NoSuchExport"), std::string::npos) << module.ErrorText();

    module.Unload();
    EXPECT_FALSE(module.IsLoaded());
    // After unloading, a lookup gives null and no stale address; the cosine pointer from above
    // must not be called any more.
    EXPECT_EQ(module.RawSymbol("cos"), nullptr);
}

TEST(Module, MissingLibraryFailsWithAReason)
{
    Module module;
    EXPECT_FALSE(module.Load("/nonexistent/Resources.so"));
    EXPECT_FALSE(module.IsLoaded());
    EXPECT_NE(module.ErrorText().find("Resources.so"), std::string::npos) << module.ErrorText();
    // An empty name has to fail with a reason as well, and not count as a loaded library.
    EXPECT_FALSE(module.Load(""));
    EXPECT_FALSE(module.ErrorText().empty());
}

TEST(Module, MovingHandsTheLibraryOver)
{
    Module first;
    ASSERT_TRUE(first.Load("libm.so.6"));
    Module second(std::move(first));
    EXPECT_FALSE(first.IsLoaded()); // NOLINT(bugprone-use-after-move): moved-from state is specified
    ASSERT_TRUE(second.IsLoaded());
    EXPECT_NE(second.Symbol<double (*)(double)>("cos"), nullptr);

    Module third;
    third = std::move(second);
    EXPECT_TRUE(third.IsLoaded());
    EXPECT_FALSE(second.IsLoaded()); // NOLINT(bugprone-use-after-move)
}
