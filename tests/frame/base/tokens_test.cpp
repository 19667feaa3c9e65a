#include "frame/base/tokens.h"

#include "frame/base/class_registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

TEST(Tokens, CutsAnExpressionAndTellsTheOperators)
{
    CmTokens tokens("a+b-c");
    EXPECT_EQ(tokens.delimiter(), '\n');
    const struct
    {
        const char* token;
        char delimiter;
    } expected[] = {{"a", '+'}, {"b", '-'}, {"c", 0}, {"", 0}};
    for (const auto& e : expected)
    {
        EXPECT_EQ(std::string(tokens.nextToken("+-*/")), e.token);
        EXPECT_EQ(tokens.delimiter(), e.delimiter) << e.token;
    }
}

TEST(Tokens, RunsOfDelimitersAndChangingSets)
{
    CmTokens tokens("//usr//local/bin,x");
    EXPECT_EQ(std::string(tokens.nextToken("/")), "usr");
    EXPECT_EQ(std::string(tokens.nextToken("/")), "local");
    EXPECT_EQ(std::string(tokens.nextToken(",")), "/bin");
    EXPECT_EQ(tokens.delimiter(), ',');
    EXPECT_EQ(std::string(tokens.nextToken(",")), "x");

    CmTokens onlyDelimiters("+-+");
    EXPECT_EQ(std::string(onlyDelimiters.nextToken("+-")), "");
    EXPECT_EQ(onlyDelimiters.delimiter(), '\n') << "running out while skipping keeps the delimiter";

    CmTokens empty("");
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(std::string(empty.nextToken("+")), "");
        EXPECT_EQ(empty.delimiter(), 0);
    }
}

TEST(Tokens, CloneStartsAgainAndEqualityFollowsTheText)
{
    CmTokens tokens("a b c");
    tokens.nextToken(" ");
    tokens.nextToken(" ");
    std::unique_ptr<CmObject> copy(tokens.clone());
    auto* clone = dynamic_cast<CmTokens*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(std::string(clone->nextToken(" ")), "a");
    EXPECT_TRUE(tokens.isEqual(clone));
    EXPECT_EQ(tokens.compare(clone), 0);
    CmTokens other("a b d");
    EXPECT_FALSE(tokens.isEqual(&other));
    EXPECT_NE(tokens.compare(&other), 0);

    std::unique_ptr<CmObject> made(FClassRegistry::instance()->createChecked("CmTokens", "CmObject"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(std::string(static_cast<CmTokens*>(made.get())->nextToken("+")), "");
}
