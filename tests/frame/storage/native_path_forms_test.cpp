#include "frame/base/binary_archive.h"
#include "frame/collect/attributes.h"
#include "frame/storage/memory_stream.h"
#include "frame/storage/native_path.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace
{

std::string fullText(const FPath& path)
{
    CmStringValue text;
    path.getFullPath(text);
    return text.text();
}

TEST(FNPathForms, ObjectArchiveFormReadsEveryPathForm)
{
    FNPath path("/data/Music/x.wav", FPath::kFile);
    path.setFileType(FFileType("Wave File", "WAVE", "wav", "wave"));
    FMemoryStream bytes;
    {
        FBinaryArchive out(bytes, true);
        ASSERT_TRUE(path.store(out));
    }
    bytes.rewind();
    FNPath back(FPath::kFolder);
    {
        FBinaryArchive in(bytes, false);
        ASSERT_TRUE(back.load(in));
    }
    EXPECT_EQ(fullText(back), "/data/Music/x.wav");
    EXPECT_EQ(back.kind(), FPath::kFile);
    EXPECT_STREQ(back.fileType()->dosExtension().text(), "wav");

    // Written by hand: the name, the type, a path form, the kind and what the form holds.
    struct Case
    {
        int32_t form;
        const char* folder;
        const char* expected;
    } cases[] = {{1, "/a/b", "/a/b/n.txt"}, {2, "/c/", "/c/n.txt"}, {0, nullptr, "n.txt"}, {7, nullptr, "n.txt"}};
    for (const Case& c : cases)
    {
        FMemoryStream crafted;
        {
            FBinaryArchive out(crafted, true);
            ASSERT_TRUE(out.writeString(CmStringValue("n.txt")));
            ASSERT_TRUE(FFileType().store(out));
            crafted.writeInt32(c.form);
            crafted.writeInt16(0);
            if (c.folder)
                out.writeString(CmStringValue(c.folder));
            if (c.form == 0)
            {
                const char record[40] = {};
                crafted.write(record, sizeof record);
            }
        }
        crafted.rewind();
        FNPath read("/old/old.txt", FPath::kFile);
        FBinaryArchive in(crafted, false);
        EXPECT_TRUE(read.load(in));
        EXPECT_EQ(fullText(read), c.expected) << c.form;
    }
}

TEST(FNPathForms, AttributeFormKeepsNameFolderKindAndADefinedType)
{
    FNPath file("/data/Music/x.wav", FPath::kFile);
    file.setFileType(FFileType("Wave File", "WAVE", "wav"));
    FAttributes tree;
    ASSERT_TRUE(file.saveAttributes(tree));
    EXPECT_FALSE(tree.contains("Type")) << "kind 0 is not written";
    EXPECT_TRUE(tree.contains("FileType"));
    FNPath back(FPath::kFolder);
    ASSERT_TRUE(back.loadAttributes(tree));
    EXPECT_EQ(fullText(back), "/data/Music/x.wav");
    EXPECT_EQ(back.kind(), FPath::kFile);
    EXPECT_EQ(back.fileType()->typeCode(), file.fileType()->typeCode());

    FNPath folder("/data/Music", FPath::kFolder);
    FAttributes folderTree;
    folder.saveAttributes(folderTree);
    EXPECT_EQ(folderTree.getInt("Type"), 1);
    EXPECT_FALSE(folderTree.contains("FileType"));

    FAttributes noName, noPath;
    noPath.setString("Name", "n.txt");
    FNPath untouched("/keep/me.txt", FPath::kFile);
    EXPECT_TRUE(untouched.loadAttributes(noName));
    EXPECT_EQ(fullText(untouched), "/keep/me.txt");
    EXPECT_TRUE(untouched.loadAttributes(noPath));
    EXPECT_EQ(fullText(untouched), "n.txt") << "no \"Path\": an empty folder";
}

TEST(FNPathForms, FileTypeIsWorkedOutOnceFromExtensionContentsOrName)
{
    const std::string folder = ardevorz::testing::TestEnvironment::makeFolder("types");
    static const FFileType probe("Probe File", "PRBE", "prb0");
    FFileType::registerDetector(
        [](const uint8_t* bytes, int32_t count) -> const FFileType*
        { return count >= 6 && std::string((const char*)bytes, 6) == "PROBE!" ? &probe : nullptr; });
    std::ofstream(folder + "/content.bin") << "PROBE! and more";
    std::ofstream(folder + "/plain.XYZ") << "nothing known";

    const FNPath byContent((folder + "/content.bin").c_str(), FPath::kFile);
    EXPECT_STREQ(byContent.fileType()->description.text(), "Probe File");
    const FNPath byName((folder + "/plain.XYZ").c_str(), FPath::kFile);
    EXPECT_STREQ(byName.fileType()->dosExtension().text(), "xyz");
    EXPECT_STREQ(byName.fileType()->unixExtension().text(), "xyz");
    EXPECT_TRUE(byName.fileType()->isDefined());
    const FNPath missing((folder + "/none").c_str(), FPath::kFile);
    EXPECT_FALSE(missing.fileType()->isDefined());
    const FNPath directory(folder.c_str(), FPath::kFolder);
    EXPECT_STREQ(directory.fileType()->description.text(), "Directory");
}

} // namespace
