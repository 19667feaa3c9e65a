#include "frame/storage/path_mapper.h"

#include "frame/storage/native_path.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{

using ardevorz::testing::TestEnvironment;

std::string full(const FPath& path)
{
    CmStringValue text;
    path.getFullPath(text);
    return text.text();
}

std::vector<std::string> folders(const FNPathMapper& mapper)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < mapper.searchFolders().count(); ++i)
        out.push_back(full(*static_cast<const FNPath*>(mapper.searchFolders().at(i))));
    return out;
}

// The answer's full path and kind ("" for none), releasing it.
std::pair<std::string, int> taken(FNPath* path)
{
    std::unique_ptr<FNPath, void (*)(FNPath*)> owned(path, [](FNPath* p) { p->release(); });
    return owned ? std::make_pair(full(*owned), int(owned->kind())) : std::make_pair(std::string(), -1);
}

void touch(const std::string& path)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "x";
}

TEST(FNPathMapper, LearnsThePrefixesFromOneMovedFile)
{
    struct Case
    {
        const char* from;
        const char* to;
        int kind;
        bool active;
        const char* source;
        const char* target;
    } cases[] = {
        {"/Old/Audio/x.wav", "/Backup/Audio/x.wav", FPath::kFile, true, "/Old", "/Backup"},
        {"/data/x.wav", "/mydata/x.wav", FPath::kFile, true, "/", "/my"},
        // Renamed too: the containing folders teach the mapping.
        {"/Old/Audio/one.wav", "/Backup/Audio/two.aif", FPath::kFile, true, "/Old", "/Backup"},
        // Letter case counts, as it does for the platform's names.
        {"/Old/Audio/x.wav", "/Backup/audio/x.wav", FPath::kFile, true, "/Old/A", "/Backup/a"},
        {"/Same/x.wav", "/Same/x.wav", FPath::kFile, false, "", ""},
        {"/a/x.wav", "/b/a/x.wav", FPath::kFile, false, "", ""}, // the old text is used up
        // The shared ".wav" agrees, so the names are part of the prefixes; folders without a common end teach nothing.
        {"/A/one.wav", "/B/two.wav", FPath::kFile, true, "/A/one", "/B/two"},
        {"/A/one.wav", "/B/two.aif", FPath::kFile, false, "", ""},
        {"/Old/one", "/New/two", FPath::kFolder, false, "", ""}, // folders take no second step
    };
    for (const auto& c : cases)
    {
        FNPathMapper mapper(FNPath(c.from, c.kind), FNPath(c.to, c.kind));
        EXPECT_EQ(mapper.isMappingActive(), c.active) << c.from << " -> " << c.to;
        EXPECT_STREQ(mapper.sourcePrefix().text(), c.source) << c.from;
        EXPECT_STREQ(mapper.targetPrefix().text(), c.target) << c.from;
        FNPath folder(c.to, c.kind);
        folder.ascend();
        EXPECT_EQ(folders(mapper), std::vector<std::string>{full(folder)}) << c.from;
    }
    FNPathMapper folderOnly(FNPath("/Media/x.wav", FPath::kFile));
    EXPECT_FALSE(folderOnly.isMappingActive());
    EXPECT_STREQ(folderOnly.targetPrefix().text(), "/Media/x.wav");
    EXPECT_EQ(folders(folderOnly), std::vector<std::string>{"/Media"});
    EXPECT_EQ(folders(FNPathMapper(FNPath("/Media", FPath::kFolder))), std::vector<std::string>{"/Media"});
}

TEST(FNPathMapper, MapsPathsThatBeginWithTheSourcePrefix)
{
    FNPathMapper mapper(FNPath("/Old/Audio/x.wav", FPath::kFile), FNPath("/Backup/Audio/x.wav", FPath::kFile));
    struct Case
    {
        const char* path;
        int kind;
        const char* mapped;
    } cases[] = {
        {"/Old/Video/y.avi", FPath::kFile, "/Backup/Video/y.avi"},
        {"/Old/Video", FPath::kFolder, "/Backup/Video"},
        {"/Other/z.wav", FPath::kFile, ""},
        {"/old/Video/y.avi", FPath::kFile, ""},
        {"/Ol", FPath::kFolder, ""},
        {"Old/x.wav", FPath::kFile, ""}, // no root folder
    };
    for (const auto& c : cases)
    {
        const auto mapped = taken(mapper.mapPath(FNPath(c.path, c.kind)));
        EXPECT_EQ(mapped.first, c.mapped) << c.path;
        if (*c.mapped)
        {
            EXPECT_EQ(mapped.second, c.kind) << c.path;
        }
    }
    // A result the platform cannot name is no result.
    FNPath deep(("/Old/" + std::string(4000, 'a')).c_str(), FPath::kFile);
    FNPathMapper longer(FNPath("/O/x", FPath::kFile),
                        FNPath(("/" + std::string(200, 'b') + "/x").c_str(), FPath::kFile));
    EXPECT_EQ(taken(longer.mapPath(deep)).first, "");
    EXPECT_EQ(taken(FNPathMapper().mapPath(FNPath("/Old/x", FPath::kFile))).first, "");
}

TEST(FNPathMapper, SearchFoldersGoFourLevelsDownBreadthFirstWithoutLinks)
{
    const std::string root = TestEnvironment::makeFolder("mapper-tree");
    std::filesystem::create_directories(root + "/a/b/c/d/e/f");
    std::filesystem::create_directories(root + "/z/y");
    std::filesystem::create_directories(root + "/outside/inner");
    touch(root + "/a/file.wav");
    std::filesystem::create_directory_symlink(root + "/outside", root + "/a/link");

    FNPathMapper mapper;
    FNPath start((root + "/a").c_str(), FPath::kFolder);
    EXPECT_TRUE(mapper.addSearchFolders(&start));
    const std::vector<std::string> expected = {root + "/a", root + "/a/b", root + "/a/b/c", root + "/a/b/c/d",
                                               root + "/a/b/c/d/e"};
    EXPECT_EQ(folders(mapper), expected);
    // Walking again, from the first folder, adds nothing twice.
    EXPECT_TRUE(mapper.addSearchFolders(nullptr));
    EXPECT_EQ(folders(mapper), expected);

    FNPath top(root.c_str(), FPath::kFolder);
    EXPECT_TRUE(mapper.addSearchFolders(&top));
    const std::vector<std::string> grown = folders(mapper);
    ASSERT_EQ(grown.size(), expected.size() + 5);
    EXPECT_EQ(std::vector<std::string>(grown.begin() + 5, grown.end()),
              (std::vector<std::string>{root, root + "/outside", root + "/z", root + "/outside/inner", root + "/z/y"}));

    FNPath missing((root + "/missing").c_str(), FPath::kFolder);
    EXPECT_FALSE(mapper.addSearchFolders(&missing));
    EXPECT_TRUE(FNPathMapper().addSearchFolders(nullptr));

    // A clone has folders of its own.
    std::unique_ptr<FNPathMapper> clone(static_cast<FNPathMapper*>(mapper.clone()));
    EXPECT_EQ(folders(*clone), grown);
    EXPECT_NE(clone->searchFolders().at(0), mapper.searchFolders().at(0));
}

TEST(FNPathMapper, ResolveTriesTheMappedPathBeforeTheFolders)
{
    const std::string root = TestEnvironment::makeFolder("mapper-resolve");
    touch(root + "/Backup/Audio/x.wav");
    touch(root + "/Search/Audio/x.wav");
    touch(root + "/Search/Audio/y.wav");
    touch(root + "/Search/Other/y.wav");
    touch(root + "/Search/Other/z.wav");

    const FNPath oldFile((root + "/Old/Audio/x.wav").c_str(), FPath::kFile);
    FNPathMapper mapper(oldFile, FNPath((root + "/Backup/Audio/x.wav").c_str(), FPath::kFile));
    mapper.addSearchFolders(nullptr);
    FNPath search((root + "/Search").c_str(), FPath::kFolder);
    ASSERT_TRUE(mapper.addSearchFolders(&search));
    ASSERT_EQ(folders(mapper), (std::vector<std::string>{root + "/Backup/Audio", root + "/Search",
                                                         root + "/Search/Audio", root + "/Search/Other"}));

    EXPECT_EQ(taken(mapper.resolve(oldFile, false)).first, root + "/Backup/Audio/x.wav");
    // Not mapped: the same name in a search folder whose name is that of the old containing folder.
    EXPECT_EQ(taken(mapper.resolve(FNPath((root + "/Elsewhere/Audio/y.wav").c_str(), FPath::kFile), false)).first,
              root + "/Search/Audio/y.wav");
    EXPECT_EQ(taken(mapper.resolve(FNPath((root + "/Elsewhere/Audio/z.wav").c_str(), FPath::kFile), false)).first, "");
    EXPECT_EQ(taken(mapper.resolve(FNPath((root + "/Elsewhere/Audio/z.wav").c_str(), FPath::kFile), true)).first,
              root + "/Search/Other/z.wav");

    // Index 0 answers the folder itself when it has the path's name.
    EXPECT_EQ(taken(mapper.candidateAt(FNPath("/Old/Audio", FPath::kFolder), 0, false)),
              std::make_pair(root + "/Backup/Audio", int(FPath::kFolder)));
    EXPECT_EQ(taken(mapper.candidateAt(FNPath("/Old/Audio/q.wav", FPath::kFile), 0, false)),
              std::make_pair(root + "/Backup/Audio/q.wav", int(FPath::kFile)));
    EXPECT_EQ(taken(mapper.candidateAt(FNPath("/Old/Audio/q.wav", FPath::kFile), 1, false)).first, "");
    EXPECT_EQ(taken(mapper.candidateAt(FNPath("/Old/Audio/q.wav", FPath::kFile), 1, true)).first,
              root + "/Search/q.wav");
    EXPECT_EQ(taken(mapper.candidateAt(FNPath("/Old/Audio/q.wav", FPath::kFile), 4, true)).first, "");
    // A name that is no name never leads out of a search folder.
    EXPECT_EQ(taken(mapper.candidateAt(FNPath("/Old/Audio/..", FPath::kFile), 1, true)).first, "");
    EXPECT_EQ(taken(mapper.candidateAt(FNPath("/", FPath::kFolder), 1, true)).first, "");
}

} // namespace
