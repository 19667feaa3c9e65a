#include "frame/storage/virtual_file_system.h"

#include "frame/storage/file_type.h"
#include "frame/storage/native_file_system.h"
#include "frame/storage/native_path.h"
#include "frame/storage/resource_archive.h"
#include "frame/storage/stream.h"
#include "frame/storage/zlib_compressor.h"
#include "tests/frame/storage/archive_fixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace archive_fixtures;

namespace
{

class VirtualFileSystem : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PZlibCompressor::registerEngine();
        FResourceArchive::registerAtStart();
        folder_ = ardevorz::testing::TestEnvironment::makeFolder("virtual");
        makeFolder(path("Default"));
        makeFolder(path("Default/bitmaps"));
        writeFile(path("Default/bitmaps/knob.bmp"), "KNOB");
        writeFile(path("Default/skin.xml"), "<skin/>");
        makeFolder(path("Default2"));
        writeFile(path("secret"), "outside");
    }

    std::string path(const std::string& name) const { return folder_ + "/" + name; }

    static std::string read(FFileSystem& files, const FPath& member)
    {
        FStream* stream = files.openStream(member, FFileSystem::kRead);
        if (!stream)
            return "<none>";
        std::string bytes(100, '\0');
        const int32_t got = stream->read(bytes.data(), 100);
        files.closeStream(stream);
        bytes.resize(size_t(got > 0 ? got : 0));
        return bytes;
    }

    static std::vector<std::string> list(FFileSystem& files, const FPath& folder)
    {
        std::vector<std::string> names;
        std::unique_ptr<FFileIterator, void (*)(FFileIterator*)> items(files.newIterator(folder),
                                                                       [](FFileIterator* i) { i->release(); });
        if (!items)
            return {"<none>"};
        EXPECT_EQ(items->current(), nullptr);
        while (FPath* item = items->next())
            names.push_back(std::string(item->folder().text()) + item->name().text());
        return names;
    }

    static std::string text(const FPath* path)
    {
        if (!path)
            return "<none>";
        CmStringValue full;
        path->getFullPath(full);
        return full.text();
    }

    std::string folder_;
};

const FPath knob("knob.bmp", "/bitmaps/", FPath::kFile);
const FPath top("", "/", FPath::kFolder);

TEST_F(VirtualFileSystem, FolderViewMapsBelowItsBase)
{
    const FNPath base(path("Default").c_str(), FPath::kFolder);
    FVFileSystem view(base, false);
    ASSERT_TRUE(view.isUsable());
    FPath* real = view.toRealPath(knob);
    EXPECT_EQ(text(real), path("Default/bitmaps/knob.bmp"));
    EXPECT_TRUE(real->isFile());
    real->release();
    real = view.toRealPath(top);
    EXPECT_EQ(text(real), path("Default"));
    real->release();

    const FNPath inside(path("Default/bitmaps/knob.bmp").c_str(), FPath::kFile);
    FPath* virtualPath = view.toVirtualPath(inside);
    ASSERT_NE(virtualPath, nullptr);
    EXPECT_EQ(virtualPath->name().compare("knob.bmp"), 0);
    EXPECT_EQ(virtualPath->folder().compare("/bitmaps/"), 0);
    virtualPath->release();
    // The base text is taken off only as the leading part of the path.
    const FNPath beside(path("Default2/x.bmp").c_str(), FPath::kFile);
    EXPECT_EQ(view.toVirtualPath(beside), nullptr);

    EXPECT_EQ(read(view, knob), "KNOB");
    EXPECT_EQ(list(view, top), (std::vector<std::string>{"/bitmaps", "/skin.xml"}));
    EXPECT_EQ(view.countEntries(top, true, true), 3);

    // Nothing climbs out of the base folder.
    for (const FPath& out : {FPath("secret", "/../", FPath::kFile), FPath("..", "/", FPath::kFile),
                             FPath("secret", "/bitmaps/../../", FPath::kFile)})
    {
        EXPECT_EQ(view.toRealPath(out), nullptr);
        EXPECT_FALSE(view.exists(out));
        EXPECT_EQ(read(view, out), "<none>");
    }
    FPath member(knob);
    EXPECT_FALSE(view.rename(member, "../../escaped"));
    EXPECT_TRUE(fileExists(path("Default/bitmaps/knob.bmp")));

    // Copying answers the caller's destination.
    FPath copy("copy.bmp", "/", FPath::kFile);
    EXPECT_EQ(view.copy(knob, copy, nullptr), &copy);
    EXPECT_EQ(readFile(path("Default/copy.bmp")), "KNOB");
}

TEST_F(VirtualFileSystem, ReadOnlyViewRefusesEveryWrite)
{
    const FNPath base(path("Default").c_str(), FPath::kFolder);
    FVFileSystem view(base, true);
    FPath newFile("new.txt", "/", FPath::kFile);
    FPath newFolder("made", "/", FPath::kFolder);
    FPath member(knob);
    FPath copy("copy.bmp", "/", FPath::kFile);
    EXPECT_EQ(view.createStream(newFile, FFileSystem::kWrite), nullptr);
    EXPECT_FALSE(view.deleteFile(knob));
    EXPECT_FALSE(view.rename(member, "dial.bmp"));
    EXPECT_FALSE(view.move(member, FPath("moved.bmp", "/", FPath::kFile), true));
    EXPECT_FALSE(view.createFolder(newFolder));
    EXPECT_FALSE(view.removeFolder(FPath("bitmaps", "/", FPath::kFolder), true));
    EXPECT_EQ(view.selectFolder("title", nullptr), nullptr);
    EXPECT_EQ(view.copy(knob, copy, nullptr), nullptr);
    EXPECT_FALSE(fileExists(path("Default/new.txt")));
    EXPECT_FALSE(fileExists(path("Default/made")));
    EXPECT_TRUE(fileExists(path("Default/bitmaps/knob.bmp")));

    EXPECT_EQ(read(view, knob), "KNOB");
    EXPECT_EQ(list(view, FPath("bitmaps", "/", FPath::kFolder)), (std::vector<std::string>{"/bitmaps/knob.bmp"}));

    view.setWriteEnabled(true);
    EXPECT_TRUE(view.createFolder(newFolder));
    EXPECT_TRUE(fileExists(path("Default/made")));
}

TEST_F(VirtualFileSystem, ArchiveViewHandsPathsToTheArchive)
{
    const FNPath file(path("packed.kva").c_str(), FPath::kFile);
    {
        FResourceArchive archive(&file);
        const FNPath source(path("Default").c_str(), FPath::kFolder);
        ASSERT_TRUE(
            archive.buildFromFolder(source, FResourceArchive::kSubfolders | FResourceArchive::kCompress, nullptr));
    }
    FVFileSystem view(file, true);
    ASSERT_TRUE(view.isUsable());
    ASSERT_TRUE(view.underlying()->isKindOf("FResourceArchive"));
    FPath* real = view.toRealPath(knob);
    EXPECT_EQ(real, &knob);
    real->release();

    // A packed skin reads like the folder.
    const FNPath base(path("Default").c_str(), FPath::kFolder);
    FVFileSystem folderView(base, true);
    EXPECT_EQ(read(view, knob), read(folderView, knob));
    EXPECT_EQ(list(view, top), list(folderView, top));
    EXPECT_EQ(list(view, FPath("bitmaps", "/", FPath::kFolder)), (std::vector<std::string>{"/bitmaps/knob.bmp"}));
    EXPECT_FALSE(view.deleteFile(knob));

    // A root that no handler opens leaves an unusable view.
    writeFile(path("broken.kva"), "not an archive");
    FVFileSystem broken(FNPath(path("broken.kva").c_str(), FPath::kFile), true);
    EXPECT_FALSE(broken.isUsable());
    EXPECT_FALSE(broken.exists(knob));
    CmStringValue name("x");
    EXPECT_FALSE(broken.volumeInfo(top, name));
    EXPECT_TRUE(name.isEmpty());
}

int firstAsked = 0;
int secondAsked = 0;

TEST_F(VirtualFileSystem, OnlyTheFirstMatchingHandlerIsAsked)
{
    static const FFileType probeType("Probe Archive", "PRBA", "prba", "prba");
    FFileType::registerType(probeType);
    FVfsHandler::registerHandler(probeType,
                                 [](const FNPath&) -> FFileSystem*
                                 {
                                     ++firstAsked;
                                     return nullptr;
                                 });
    FVfsHandler::registerHandler(probeType,
                                 [](const FNPath&) -> FFileSystem*
                                 {
                                     ++secondAsked;
                                     return new FNFileSystem;
                                 });
    writeFile(path("x.prba"), "probe");
    FVFileSystem view(FNPath(path("x.prba").c_str(), FPath::kFile), false);
    EXPECT_EQ(firstAsked, 1);
    EXPECT_EQ(secondAsked, 0);
    EXPECT_FALSE(view.isUsable());
}

} // namespace
