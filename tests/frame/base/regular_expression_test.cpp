#include "frame/base/regular_expression.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace
{
// The pattern recursion written out directly, exponential as it stands; the matcher must agree with it.
bool reference(const std::string& t, size_t i, const std::string& p, size_t j);

bool referenceQuestion(const std::string& t, size_t i, const std::string& p, size_t j)
{
    return reference(t, i, p, j + 1) || (i < t.size() && reference(t, i + 1, p, j + 1));
}

bool reference(const std::string& t, size_t i, const std::string& p, size_t j)
{
    while (j < p.size())
    {
        if (p[j] == '*')
        {
            if (i == t.size() && j == p.size() - 1)
                return true;
            for (size_t k = i; k + 1 <= t.size(); ++k)
                if (referenceQuestion(t, k, p, j))
                    return true;
            return false;
        }
        if (p[j] == '?')
            return referenceQuestion(t, i, p, j);
        if (p[j] == '\\')
        {
            ++j;
            if (j == p.size())
                break;
        }
        if (i >= t.size() || t[i] != p[j])
            return false;
        ++i;
        ++j;
    }
    return i == t.size();
}

void allStrings(const std::string& alphabet, size_t maxLength, std::vector<std::string>& out)
{
    out.assign(1, "");
    for (size_t start = 0; start < out.size(); ++start)
        if (out[start].size() < maxLength)
            for (char c : alphabet)
                out.push_back(out[start] + c);
}
} // namespace

TEST(RegularExpression, WildcardCases)
{
    const struct
    {
        const char* pattern;
        bool caseSensitive;
        const char* text;
        bool matches;
    } cases[] = {
        {"*.wav", true, "x.wav", true},
        {"*.wav", true, "x.wav.bak", false},
        {"*.wav", true, ".wav", true},
        {"take?", true, "take", true},
        {"take?", true, "take1", true},
        {"take?", true, "take12", false},
        {"*.WAV", false, "drums.wav", true},
        {"*.WAV", true, "drums.wav", false},
        {"\\*", true, "*", true},
        {"\\*", true, "x", false},
        {"\\*", true, "", false},
        {"**", true, "**", true},
        {"**", true, "ab", false},
        {"**", true, "", false},
        {"A**", false, "a**", true},
        {"", true, "", true},
        {"", true, "a", false},
        {"a\\", true, "a", true},
        {"a\\", true, "a\\", false},
        {"\\", true, "", true},
        {"*", true, "", true},
        {"*?", true, "", false},
        {"a*b", true, "ab", true},
        {"a*b", true, "axxb", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CmRegularExpression(c.pattern, c.caseSensitive).matches(c.text), c.matches)
            << c.pattern << " / " << c.text;
}

TEST(RegularExpression, AgreesWithTheRecursionOnShortPatterns)
{
    // Every pattern up to 6 characters over {a, b, *, ?, \}; as texts, every text up to 3 characters over the same
    // letters, then longer ones over fewer letters (the matcher sees text characters only as literals), so the
    // exponential reference stays quick.
    std::vector<std::string> patterns;
    allStrings("ab*?\\", 6, patterns);
    std::vector<std::string> sample;
    allStrings("ab*?\\", 3, sample);
    std::vector<std::string> longer;
    allStrings("ab", 6, longer);
    for (const auto& t : longer)
        if (t.size() > 3)
            sample.push_back(t);
    allStrings("a*\\", 4, longer);
    for (const auto& t : longer)
        if (t.size() == 4)
            sample.push_back(t);
    size_t disagreements = 0;
    for (const auto& p : patterns)
    {
        if (!CmRegularExpression::isWildcardPattern(p.c_str()))
            continue;
        CmRegularExpression expression(p.c_str());
        for (const auto& t : sample)
            if (expression.matches(t.c_str()) != reference(t, 0, p, 0) && ++disagreements < 10)
                ADD_FAILURE() << "pattern \"" << p << "\" text \"" << t << "\"";
    }
    EXPECT_EQ(disagreements, 0u);
}

TEST(RegularExpression, LongInputsFinishAtOnce)
{
    const std::string text(10000, 'x');
    EXPECT_FALSE(CmRegularExpression(std::string(50, '?').c_str()).matches(text.c_str()));
    EXPECT_TRUE(CmRegularExpression((std::string(50, '?') + "*").c_str()).matches(text.c_str()));
    EXPECT_FALSE(CmRegularExpression("*a*b*c*d*e*f*g*h*i*j*").matches(text.c_str()));
}
