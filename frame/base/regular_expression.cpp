#include "frame/base/regular_expression.h"

#include "frame/base/archive.h"
#include "frame/storage/stream.h"

#include <cstring>
#include <strings.h>
#include <vector>

FCLASS_DEFINE(CmRegularExpression, FShared, 0)
FCLASS_DEFINE_NO_FACTORY(CmObjectFilter, FShared, 0)

CmRegularExpression::CmRegularExpression(const char* pattern, bool caseSensitive)
    : pattern_(pattern ? pattern : ""), caseSensitive_(caseSensitive)
{
}

bool CmRegularExpression::isWildcardPattern(const char* text)
{
    if (!text)
        return true;
    for (size_t k = 0; text[k]; ++k)
        if (text[k] == '*' && text[k + 1] == '*' && (k == 0 || text[k - 1] != '\\'))
            return false;
    return true;
}

namespace
{
// The wildcard recursion matched(i, j) ("text from i matches pattern from j") evaluated bottom-up over the pattern,
// one column of text positions per pattern position. Its rules:
//   literal c:    t[i] equals c, and matched(i + 1, j + 1)
//   backslash:    the next pattern character as a literal (a trailing backslash leaves only the pattern's end);
//   question:     matched(i, j + 1) or (i < n and matched(i + 1, j + 1))
//   star:         (i == n and j is the last position) or, for some k in i .. n - 1, the star taken as a question
//                 mark at k, which is: i < n and matched(k, j + 1) for some k in i .. n
//   pattern end:  i == n
// A backslash column needs the column two positions on, so three columns are kept.
bool wildcardMatch(const char* p, size_t m, const char* t, size_t n, bool exact)
{
    auto same = [exact](char a, char b)
    { return exact ? a == b : CmStringValue::charToLower(a) == CmStringValue::charToLower(b); };
    std::vector<char> columns[3];
    for (auto& column : columns)
        column.assign(n + 1, 0);
    auto column = [&columns](size_t j) -> std::vector<char>& { return columns[j % 3]; };
    for (size_t i = 0; i <= n; ++i)
        column(m)[i] = i == n;
    for (size_t j = m; j-- > 0;)
    {
        std::vector<char>& here = column(j);
        const std::vector<char>& next = column(j + 1);
        const char c = p[j];
        if (c == '*')
        {
            // Suffix OR of the next column: any k in i .. n.
            bool any = false;
            here[n] = j + 1 == m;
            for (size_t i = n; i-- > 0;)
            {
                any = any || next[i + 1];
                any = any || next[i];
                here[i] = any;
            }
        }
        else if (c == '?')
        {
            for (size_t i = 0; i <= n; ++i)
                here[i] = next[i] || (i < n && next[i + 1]);
        }
        else if (c == '\\' && j + 1 == m)
        {
            for (size_t i = 0; i <= n; ++i)
                here[i] = i == n;
        }
        else if (c == '\\')
        {
            const std::vector<char>& after = column(j + 2);
            for (size_t i = 0; i <= n; ++i)
                here[i] = i < n && same(t[i], p[j + 1]) && after[i + 1];
        }
        else
        {
            for (size_t i = 0; i <= n; ++i)
                here[i] = i < n && same(t[i], c) && next[i + 1];
        }
    }
    return column(0)[0];
}
} // namespace

bool CmRegularExpression::matches(const char* text) const
{
    const char* p = pattern_.text();
    const char* t = text ? text : "";
    if (!isWildcardPattern(p))
        return caseSensitive_ ? pattern_.compare(t) == 0 : strcasecmp(p, t) == 0;
    return wildcardMatch(p, std::strlen(p), t, std::strlen(t), caseSensitive_);
}

bool CmRegularExpression::store(FArchive& archive) const
{
    return archive.writeString(pattern_) && archive.stream().writeInt16(caseSensitive_ ? 1 : 0);
}

bool CmRegularExpression::load(FArchive& archive)
{
    if (!archive.readString(pattern_))
        return false;
    int16_t flag = 0;
    archive.stream().readInt16(flag);
    caseSensitive_ = flag != 0;
    return true;
}

void CmObjectFilter::takeSettings(UView*, bool)
{
}
