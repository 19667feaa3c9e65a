#include "frame/storage/relative_path.h"

#include "frame/collect/attributes.h"
#include "frame/storage/native_path.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

std::string full(const FPath& path)
{
    CmStringValue text;
    path.getFullPath(text);
    return text.text();
}

std::string stored(const FRelativePath& path)
{
    CmStringValue text;
    path.toText(text);
    return text.text();
}

std::string shown(const FRelativePath& path)
{
    CmStringValue text;
    path.toDisplayText(text);
    return text.text();
}

std::vector<std::string> steps(const FRelativePath& path)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < path.steps().count(); ++i)
        out.push_back(static_cast<const CmString*>(path.steps().at(i))->value.text());
    return out;
}

// Resolves against base and answers the full path and the kind.
std::pair<std::string, int> resolved(const FRelativePath& path, const FPath& base)
{
    std::unique_ptr<FPath, void (*)(FPath*)> result(path.resolve(base), [](FPath* p) { p->release(); });
    EXPECT_TRUE(result && result->isKindOf(base.className()));
    return {full(*result), result->kind()};
}

const FNPath kBase("/Proj/Sub", FNPath::kFolder);

TEST(FRelativePath, MakeWalksUpTheBaseChain)
{
    struct Case
    {
        const char* path;
        int kind;
        bool relative;
        const char* text;
    } cases[] = {
        {"/Proj/Sub/Audio/x.wav", FNPath::kFile, true, "Audio/x.wav"},
        {"/Proj/Audio/x.wav", FNPath::kFile, true, "../Audio/x.wav"},
        {"/Proj/Sub", FNPath::kFolder, true, "../Sub"},
        {"/proj/Sub/x.wav", FNPath::kFile, true, "../../proj/Sub/x.wav"},
        {"/", FNPath::kFolder, true, "../.."},
        {"/data/100% take.wav", FNPath::kFile, true, "../../data/100%25%20take.wav"},
        // No shared root (a path without one) gives the absolute form with its names.
        {"take.wav", FNPath::kFile, false, "/take.wav"},
        // Names that are no names are not recorded.
        {"/Proj/Sub/../x.wav", FNPath::kFile, false, ""},
    };
    for (const auto& c : cases)
    {
        FRelativePath relative;
        FNPath path(c.path, c.kind);
        EXPECT_EQ(relative.make(&kBase, &path), c.relative) << c.path;
        EXPECT_EQ(stored(relative), c.text) << c.path;
        EXPECT_EQ(relative.isFolder(), c.kind == FNPath::kFolder) << c.path;
    }
    FRelativePath relative;
    FNPath file("/Proj/Sub/x.wav", FNPath::kFile);
    ASSERT_TRUE(relative.make(&kBase, &file));
    EXPECT_FALSE(relative.make(nullptr, &file));
    EXPECT_TRUE(relative.steps().isEmpty());
    EXPECT_FALSE(relative.make(&file, &file)); // a base that is no folder
    EXPECT_FALSE(relative.make(&kBase, nullptr));

    // A base without a root ends its chain where it cannot go further up.
    FPath rootless("Sub", "Proj/", FPath::kFolder);
    FPath inside("x.wav", "Proj/Sub/", FPath::kFile);
    EXPECT_TRUE(relative.make(&rootless, &inside));
    EXPECT_EQ(stored(relative), "x.wav");
    FPath elsewhere("y.wav", "Other/", FPath::kFile);
    EXPECT_FALSE(relative.make(&rootless, &elsewhere));
    EXPECT_EQ(steps(relative), (std::vector<std::string>{FRelativePath::kAbsoluteStep, "Other", "y.wav"}));
}

TEST(FRelativePath, TextFormEscapesAndReadsBack)
{
    struct Case
    {
        std::vector<std::string> names;
        const char* text;
    } cases[] = {
        {{"100% take.wav"}, "100%25%20take.wav"},
        {{"\xc3\xa9"}, "%c3%a9"},
        {{"a\tb"}, "a%09b"},
        {{"A-Z_a.z~0+9:\\"}, "A-Z_a.z%7e0%2b9%3a%5c"},
    };
    for (const auto& c : cases)
    {
        FRelativePath path;
        ASSERT_TRUE(path.setFromText(c.text));
        EXPECT_EQ(steps(path), c.names) << c.text;
        EXPECT_EQ(stored(path), c.text);
    }
}

TEST(FRelativePath, AbsoluteTextsResolveToTheBasePlusTheirLastName)
{
    FRelativePath path;
    ASSERT_TRUE(path.setFromText("/D%3a/Audio/take%201.wav"));
    EXPECT_FALSE(path.isRelative());
    EXPECT_EQ(steps(path), (std::vector<std::string>{FRelativePath::kAbsoluteStep, "D:", "Audio", "take 1.wav"}));
    EXPECT_EQ(shown(path), "/D:/Audio/take 1.wav");
    EXPECT_EQ(stored(path), "/D%3a/Audio/take%201.wav");
    FNPath newBase("/New", FNPath::kFolder);
    EXPECT_EQ(resolved(path, newBase), std::make_pair(std::string("/New/take 1.wav"), int(FPath::kFile)));

    // An absolute text whose last step is no name stays in the base.
    ASSERT_TRUE(path.setFromText("/etc/.."));
    EXPECT_EQ(resolved(path, newBase).first, "/New");
}

TEST(FRelativePath, ResolvesStepsAgainstANewBase)
{
    const FNPath newBase("/Home/Song", FNPath::kFolder);
    struct Case
    {
        const char* text;
        bool folder;
        const char* result;
        int kind;
    } cases[] = {
        {"Audio/x.wav", false, "/Home/Song/Audio/x.wav", FPath::kFile},
        {"../Audio/x.wav", false, "/Home/Audio/x.wav", FPath::kFile},
        {"Audio/Takes", true, "/Home/Song/Audio/Takes", FPath::kFolder},
        {"../../../../x.wav", false, "/x.wav", FPath::kFile}, // up steps stop at "/"
        {"", false, "/Home/Song", FPath::kFolder},
    };
    for (const auto& c : cases)
    {
        FRelativePath path;
        FAttributes attributes;
        attributes.setString("RelPath", c.text);
        attributes.setInt("IsFolder", c.folder);
        path.loadAttributes(attributes);
        EXPECT_EQ(resolved(path, newBase), std::make_pair(std::string(c.result), c.kind)) << c.text;
    }
    // Made and resolved again against the same base gives the path back.
    FRelativePath path;
    FNPath file("/Proj/Audio/x.wav", FNPath::kFile);
    path.make(&kBase, &file);
    EXPECT_EQ(resolved(path, kBase).first, "/Proj/Audio/x.wav");
}

TEST(FRelativePath, ReadsAnyBytesWithoutLeavingTheSteps)
{
    struct Case
    {
        const char* text;
        bool read;
        std::vector<std::string> steps;
    } cases[] = {
        {"take%", true, {"take"}},                              // "%" at the end decodes to a zero: the name ends
        {"a%4", true, {"a@"}},                                  // a missing digit counts as 0
        {"%4zb", true, {"@b"}},                                 // a non-digit counts as 0
        {"%2541", true, {"%41"}},                               // a decoded "%" is not decoded again
        {"//Audio///x.wav//", true, {"//*", "Audio", "x.wav"}}, // runs of slashes count as one
        {"../..", true, {"/*", "/*"}},
        {"", true, {}},
        // Pieces that decode to no name would change where the path leads: nothing is kept.
        {"Audio/%2e%2e/x.wav", false, {}},
        {"a%2fb", false, {}},
        {"%2f%2a", false, {}},
        {"%00", false, {}},
        {"./x.wav", false, {}},
    };
    for (const auto& c : cases)
    {
        FRelativePath path;
        path.setFromText("old/steps");
        EXPECT_EQ(path.setFromText(c.text), c.read) << c.text;
        EXPECT_EQ(steps(path), c.steps) << c.text;
    }
    FRelativePath path;
    EXPECT_TRUE(path.setFromText(nullptr));
    EXPECT_TRUE(path.steps().isEmpty());
}

TEST(FRelativePath, AttributeFormRoundTrips)
{
    FRelativePath path;
    FNPath folder("/Proj/Audio", FNPath::kFolder);
    path.make(&kBase, &folder);
    FAttributes attributes;
    attributes.setInt("IsFolder", 7);
    ASSERT_TRUE(path.saveAttributes(attributes));
    EXPECT_EQ(attributes.getInt("IsFolder"), 1);
    FRelativePath back;
    ASSERT_TRUE(back.loadAttributes(attributes));
    EXPECT_TRUE(back.isFolder());
    EXPECT_EQ(stored(back), "../Audio");
    EXPECT_EQ(back.compare(&path), 0);
    EXPECT_EQ(back.compare(&folder), -1);

    FAttributes missing;
    missing.setInt("IsFolder", 0);
    EXPECT_FALSE(back.loadAttributes(missing));
    EXPECT_FALSE(back.isFolder());
    missing.setString("RelPath", "");
    EXPECT_FALSE(back.loadAttributes(missing));
    missing.setString("RelPath", "a/%2e%2e");
    EXPECT_FALSE(back.loadAttributes(missing));

    // A copy shares nothing with its original.
    std::unique_ptr<FRelativePath, void (*)(FRelativePath*)> copy(static_cast<FRelativePath*>(path.clone()),
                                                                  [](FRelativePath* p) { p->release(); });
    path.setFromText("x");
    EXPECT_EQ(stored(*copy), "../Audio");
    EXPECT_TRUE(copy->isFolder());
}

class PathFilterTable : public ::testing::Test
{
protected:
    void SetUp() override { PPathFilterTable::createBuiltInRule(); }
    void TearDown() override { PPathFilterTable::clearTable(); }

    static PPathFilterTable* rule(const char* pattern, bool active = true)
    {
        return new PPathFilterTable(active, new CmString(pattern), nullptr);
    }
    static FRelativePath path(const char* text)
    {
        FRelativePath relative;
        relative.setFromText(text);
        return relative;
    }
};

TEST_F(PathFilterTable, PatternsMatchTheSteps)
{
    struct Case
    {
        const char* pattern;
        const char* path;
        bool matches;
    } cases[] = {
        {"~/*", "Audio/x.wav", true},
        {"~/*", "../Audio/x.wav", false},
        {"~/*", "/data/x.wav", false},
        {"~/*", "", false},
        {"Audio/*", "Audio/x.wav", true},
        {"Audio/*", "Audio/Takes/x.wav", true},
        {"Audio/*", "Video/x.wav", false},
        {"Audio/*", "Audio", false}, // "*" needs a step
        {"Audio/*", "Audio/../x.wav", false},
        {"Audio/x.wav", "Audio/x.wav", true},
        {"Audio/x.wav", "Audio/x.wav/y", false},
        {"Audio/x.wav/y", "Audio/x.wav", false}, // a name needs a step
        {"../../Samples/*", "../../Samples/x.wav", true},
        {"../../Samples/*", "../Samples/x.wav", false},
        {"../../..", "../..", false}, // ".." needs a step
        {"../Samples/*", "Samples/x.wav", false},
        {"/data/*", "/data/x.wav", true},
        {"/D:/Samples/*", "/D%3a/Samples/x.wav", true},
        {"/data/*", "data/x.wav", true}, // a relative path reads the pattern whole
        {"/data/*", "/", false},
        {"*", "/anything/../x", true},
        {"*", "", true},
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<PPathFilterTable, void (*)(PPathFilterTable*)> r(rule(c.pattern),
                                                                         [](PPathFilterTable* p) { p->release(); });
        EXPECT_EQ(r->matches(path(c.path)), c.matches) << c.pattern << " on " << c.path;
        r->setActive(false);
        EXPECT_FALSE(r->matches(path(c.path)));
    }
    PPathFilterTable empty;
    EXPECT_FALSE(empty.matches(path("Audio/x.wav")));
}

TEST_F(PathFilterTable, TableOrderAndTheBuiltInRule)
{
    CmArray& table = PPathFilterTable::table();
    EXPECT_EQ(table.count(), 0);
    PPathFilterTable::setDefaultTarget(nullptr);
    EXPECT_EQ(table.count(), 0); // the built-in rule joins with its first target
    EXPECT_EQ(path("Audio/x.wav").findFilter(), nullptr);

    PPathFilterTable* inactive = rule("Audio/*", false);
    PPathFilterTable::addFilter(inactive);
    PPathFilterTable::setDefaultTarget(new FNPath("/Media", FNPath::kFolder));
    PPathFilterTable::setDefaultTarget(new FNPath("/Media2", FNPath::kFolder));
    ASSERT_EQ(table.count(), 2);
    PPathFilterTable* builtIn = PPathFilterTable::builtInRule();
    EXPECT_EQ(table.at(1), builtIn);
    EXPECT_EQ(full(*builtIn->target()), "/Media2");
    EXPECT_EQ(path("Audio/x.wav").findFilter(), builtIn);
    EXPECT_EQ(builtIn->compare(inactive), 1);
    EXPECT_EQ(inactive->compare(builtIn), -1);

    PPathFilterTable* up = rule("../../Samples/*");
    PPathFilterTable::addFilter(up);
    EXPECT_EQ(path("../../Samples/x.wav").findFilter(), up);

    // The same pattern again replaces the earlier rule and comes last.
    PPathFilterTable* again = rule("Audio/*");
    PPathFilterTable::addFilter(again);
    ASSERT_EQ(table.count(), 3);
    EXPECT_EQ(table.at(0), builtIn);
    EXPECT_EQ(table.at(2), again);

    // A clone shares the pattern and the target.
    std::unique_ptr<PPathFilterTable, void (*)(PPathFilterTable*)> clone(
        static_cast<PPathFilterTable*>(builtIn->clone()), [](PPathFilterTable* p) { p->release(); });
    EXPECT_EQ(clone->pattern(), builtIn->pattern());
    EXPECT_EQ(clone->target(), builtIn->target());

    PPathFilterTable::clearTable();
    EXPECT_EQ(table.count(), 0);
    EXPECT_EQ(PPathFilterTable::builtInRule(), nullptr);
    EXPECT_EQ(clone->pattern()->value.compare("~/*"), 0);
}

} // namespace
