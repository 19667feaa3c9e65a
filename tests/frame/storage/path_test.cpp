#include "frame/storage/path.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

std::string full(const FPath& path)
{
    CmStringValue text;
    path.getFullPath(text);
    return text.text();
}

TEST(FPath, ExtensionAndBaseName)
{
    struct Case
    {
        const char* name;
        bool hasExtension;
        const char* extension;
        const char* baseName;
    } cases[] = {
        {"song.wav", true, "wav", "song"},   {"archive.backup7", false, "", "archive.backup7"},
        {"a.b.c", true, "c", "a.b"},         {"noext", false, "", "noext"},
        {"name.", true, "", "name"},         {"take 1.a b", false, "", "take 1"},
        {".profile", false, "", ".profile"}, {".wav", true, "wav", ""},
    };
    for (const auto& c : cases)
    {
        FPath path(c.name, "/data/", FPath::kFile);
        CmStringValue extension("unchanged"), baseName;
        EXPECT_EQ(path.getExtension(extension), c.hasExtension) << c.name;
        EXPECT_STREQ(extension.text(), c.hasExtension ? c.extension : "unchanged") << c.name;
        EXPECT_TRUE(path.getBaseName(baseName));
        EXPECT_STREQ(baseName.text(), c.baseName) << c.name;
    }
}

TEST(FPath, DescendAndAscend)
{
    FPath path("Music", "/data", FPath::kFolder);
    path.descend("x.wav", FPath::kFile);
    EXPECT_STREQ(path.folder().text(), "/data/Music/");
    EXPECT_STREQ(path.name().text(), "x.wav");
    EXPECT_TRUE(path.isFile());

    struct Step
    {
        bool answer;
        const char* folder;
        const char* name;
    } steps[] = {{true, "/data/", "Music"}, {true, "/", "data"}, {true, "/", ""}, {false, "/", ""}};
    for (const auto& step : steps)
    {
        EXPECT_EQ(path.ascend(), step.answer) << step.folder << step.name;
        EXPECT_STREQ(path.folder().text(), step.folder);
        EXPECT_STREQ(path.name().text(), step.name);
        EXPECT_TRUE(path.isFolder());
    }
    EXPECT_TRUE(path.isRootPath());

    FPath relative("x", "abc", FPath::kFile);
    EXPECT_FALSE(relative.ascend());
    EXPECT_TRUE(relative.isFolder());
    FPath unnamed(nullptr, nullptr, FPath::kFolder);
    unnamed.descend("a", FPath::kFile);
    EXPECT_EQ(full(unnamed), "a");
    EXPECT_FALSE(unnamed.ascend());
}

TEST(FPath, InsideEqualAndHash)
{
    FPath folder("Mus", "/", FPath::kFolder);
    FPath file("x.wav", "/Music/", FPath::kFile);
    EXPECT_TRUE(file.isInside(folder));
    EXPECT_TRUE(folder.isInside(folder));
    FPath notFolder("Mus", "/", FPath::kFile);
    EXPECT_FALSE(file.isInside(notFolder));
    EXPECT_FALSE(folder.isInside(FPath("", "", FPath::kFolder)));

    FPath upper("X.wav", "/Music/", FPath::kFile);
    EXPECT_FALSE(file.isEqual(&upper));
    FPath same("x.wav", "/Music/", FPath::kFolder);
    EXPECT_TRUE(file.isEqual(&same));
    CmObject plain;
    EXPECT_FALSE(file.isEqual(&plain));

    // h = h * 64 + c over "/a" then "b", modulo 1000: 47, 47*64+97 = 3105 % 1000 = 105, 105*64+98 = 6818 % 1000.
    EXPECT_EQ(FPath("b", "/a", FPath::kFile).hash(1000), 818);
    EXPECT_EQ(FPath("\xff", "", FPath::kFile).hash(7), int32_t(uint32_t(-1) % 7u));
}

TEST(FPath, FolderTextAndRoots)
{
    FPath path;
    path.setFolder("/data");
    EXPECT_STREQ(path.folder().text(), "/data/");
    path.setFolder("");
    EXPECT_STREQ(path.folder().text(), "");
    EXPECT_TRUE(path.hasRootFolder());
    path.setFolder("rel");
    EXPECT_FALSE(path.hasRootFolder());
    EXPECT_TRUE(path.isRoot("/"));
    EXPECT_FALSE(path.isRoot(""));
    EXPECT_FALSE(path.isRoot("//"));
}

} // namespace
