#include "frame/storage/native_path.h"

#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace
{

std::string full(const FNPath& path)
{
    CmStringValue text;
    path.getFullPath(text);
    return text.text();
}

TEST(FNPath, ParsesPlatformTexts)
{
    struct Case
    {
        const char* text;
        const char* folder;
        const char* name;
    } cases[] = {
        {"/", "/", ""},
        {"/data/Music/take.wav", "/data/Music/", "take.wav"},
        {"/data/Music/", "/data/", "Music"},
        {"./take.wav", "/previous/", "take.wav"},
        {"take.wav", "/previous/", "take.wav"},
        {"a\\b:c", "/previous/", "a\\b:c"},
        {"", "", ""},
    };
    for (const auto& c : cases)
    {
        FNPath path("/previous/x", FNPath::kFile);
        path.setFullPath(c.text);
        EXPECT_STREQ(path.folder().text(), c.folder) << c.text;
        EXPECT_STREQ(path.name().text(), c.name) << c.text;
    }
    FNPath path("/keep/me", FNPath::kFile);
    path.setFullPath(std::string(4096, 'x').c_str());
    path.setFullPath(nullptr);
    EXPECT_EQ(full(path), "/keep/me");
    path.setName("a/b");
    EXPECT_STREQ(path.name().text(), "me");

    EXPECT_TRUE(path.isRoot("/"));
    EXPECT_TRUE(path.isRoot(""));
    EXPECT_FALSE(path.isRoot("a"));
    EXPECT_TRUE(path.hasRootFolder());
    EXPECT_FALSE(FNPath("rel/x", FNPath::kFile).hasRootFolder());

    FNPath root("/", FNPath::kFolder);
    EXPECT_EQ(full(FNPath("x", root, FNPath::kFile)), "/x");
    EXPECT_EQ(full(FNPath("x", FNPath("/data/Music", FNPath::kFolder), FNPath::kFile)), "/data/Music/x");

    char buffer[FNPath::kMaxPath];
    path.copyNativePath(buffer);
    EXPECT_STREQ(buffer, "/keep/me");
    FNPath longPath(FNPath::kFile);
    longPath.setFolder(("/" + std::string(4000, 'd')).c_str());
    longPath.setName(std::string(95, 'n').c_str());
    longPath.copyNativePath(buffer);
    EXPECT_STREQ(buffer, "");
}

TEST(FNPath, ComparesCaseSensitively)
{
    FNPath a("/Music/Take.WAV", FNPath::kFile), b("/music/take.wav", FNPath::kFile), c("/Music/Take.WAV", 1);
    EXPECT_FALSE(a.isSamePath(b));
    EXPECT_TRUE(a.differsFrom(b));
    EXPECT_TRUE(a.isEqual(&c));
    EXPECT_LT(a.compare(&b), 0);
    EXPECT_GT(b.compare(&a), 0);
    EXPECT_EQ(a.compare(&c), 0);
    FPath abstract("Take.WAV", "/Music/", FPath::kFile);
    EXPECT_EQ(a.compare(&abstract), -1);
    EXPECT_FALSE(a.isEqual(&abstract));

    FNPath copy(a);
    copy.setFlags(1);
    copy.setCachedSize(77);
    FNPath assigned("/x", FNPath::kFolder);
    assigned.assign(copy);
    EXPECT_TRUE(assigned.isFlagClear());
    EXPECT_EQ(assigned.cachedSize(), 0);
    EXPECT_EQ(FNPath(copy).cachedSize(), 77);
    EXPECT_FALSE(FNPath(copy).isFlagClear());
}

TEST(FNPath, ExtensionAndSanitize)
{
    struct Case
    {
        const char* name;
        const char* expected;
    } cases[] = {{"take.aif", "take.wav"}, {".profile", ".profile.wav"}, {"archive.backup7", "archive.wav"}};
    for (const auto& c : cases)
    {
        FNPath path(c.name, FNPath::kFile);
        path.setFileType(FFileType("Wave File", "WAVE", "wav", "wav"));
        path.setExtension(true);
        EXPECT_STREQ(path.name().text(), c.expected);
    }
    // A cut never splits a UTF-8 character.
    std::string accented;
    for (int i = 0; i < 130; ++i)
        accented += "\xc3\xa9";
    FNPath longName(accented.c_str(), FNPath::kFile);
    longName.setFileType(FFileType(nullptr, nullptr, "wav"));
    longName.setExtension(false);
    EXPECT_EQ(longName.name().length(), 254);

    FNPath path("/x:y/a?b/a?b*c:d.wav", FNPath::kFile);
    path.sanitize(0);
    EXPECT_STREQ(path.name().text(), "aRbzc_d.wav");
    EXPECT_STREQ(path.folder().text(), "/x_y/aRb/");
    FNPath other("/p:q/\"<>|\\.wav", FNPath::kFile);
    other.sanitize('-');
    EXPECT_STREQ(other.name().text(), "-----.wav");
    EXPECT_STREQ(other.folder().text(), "/p-q/");
}

TEST(FNPath, MakeUniqueCountsPastExistingNames)
{
    const std::string folder = ardevorz::testing::TestEnvironment::makeFolder("unique");
    auto touch = [&](const char* name) { std::ofstream(folder + "/" + name) << "x"; };
    touch("take.wav");
    touch("take-05.wav");
    touch("b.wav");
    touch("b-01.wav");
    touch("b-07.wav");
    touch("c-01");
    struct Case
    {
        const char* name;
        const char* expected;
    } cases[] = {
        {"take.wav", "take-01.wav"},
        {"take-05.wav", "take-06.wav"},
        {"b.wav", "b-08.wav"},
        {"new.wav", "new.wav"},
        {"c-01", "c-02"},
    };
    for (const auto& c : cases)
    {
        FNPath path((folder + "/" + c.name).c_str(), FNPath::kFile);
        EXPECT_TRUE(path.makeUnique());
        EXPECT_STREQ(path.name().text(), c.expected) << c.name;
    }
    FNPath unnamed(FNPath::kFile);
    unnamed.setFolder((folder + "/").c_str());
    unnamed.makeUnique();
    EXPECT_STREQ(unnamed.name().text(), "Untitled");
}

} // namespace
