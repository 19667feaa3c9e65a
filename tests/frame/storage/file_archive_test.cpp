#include "frame/storage/file_archive.h"

#include "frame/gui/dialogs/progress_monitor.h"
#include "frame/storage/native_file_system.h"
#include "frame/storage/native_path.h"
#include "frame/storage/resource_archive.h"
#include "frame/storage/stream.h"
#include "frame/storage/stream_proxy.h"
#include "frame/storage/zlib_compressor.h"
#include "tests/frame/storage/archive_fixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace archive_fixtures;

namespace
{

// An archive of a small skin: "/skin.xml" (100 bytes), "/bitmaps/knob.bmp", "/bitmaps/deep/x.txt".
class FileArchive : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PZlibCompressor::registerEngine();
        folder_ = ardevorz::testing::TestEnvironment::makeFolder("file-archive");
        makeFolder(path("skin"));
        skinXml_ = noise(100, 9);
        writeFile(path("skin/skin.xml"), skinXml_);
        makeFolder(path("skin/bitmaps"));
        writeFile(path("skin/bitmaps/knob.bmp"), "KNOB");
        makeFolder(path("skin/bitmaps/deep"));
        writeFile(path("skin/bitmaps/deep/x.txt"), "deep down");
        file_ = std::make_unique<FNPath>(path("skin.kva").c_str(), FPath::kFile);
        archive_ = new FResourceArchive(file_.get());
        const FNPath source(path("skin").c_str(), FPath::kFolder);
        ASSERT_TRUE(archive_->buildFromFolder(source, FResourceArchive::kSubfolders, nullptr));
    }
    void TearDown() override
    {
        if (archive_)
            archive_->release();
    }

    std::string path(const std::string& name) const { return folder_ + "/" + name; }

    std::string read(const FPath& member)
    {
        FStream* stream = archive_->openStream(member, FFileSystem::kRead);
        if (!stream)
            return "<none>";
        std::string bytes(1000, '\0');
        const int32_t got = stream->read(bytes.data(), 1000);
        archive_->closeStream(stream);
        bytes.resize(size_t(got > 0 ? got : 0));
        return bytes;
    }

    std::string folder_;
    std::string skinXml_;
    std::unique_ptr<FNPath> file_;
    FResourceArchive* archive_ = nullptr;
};

const FPath skinXml("skin.xml", "/", FPath::kFile);
const FPath knob("knob.bmp", "/bitmaps/", FPath::kFile);

TEST_F(FileArchive, WindowsOnOneMemberAreIndependent)
{
    FStream* one = archive_->openStream(skinXml, FFileSystem::kRead);
    FStream* two = archive_->openStream(skinXml, FFileSystem::kRead);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    char a[30], b[30];
    ASSERT_EQ(one->read(a, 30), 30);
    ASSERT_EQ(two->read(b, 10), 10);
    EXPECT_EQ(std::string(a, 10), std::string(b, 10));
    EXPECT_EQ(one->tell(), 30);
    EXPECT_EQ(two->tell(), 10);

    EXPECT_EQ(one->seek(0, 2), 100);
    EXPECT_EQ(one->tell(), 100);
    EXPECT_EQ(archive_->streamSize(one), 100);
    EXPECT_EQ(one->seek(-50, 0), 0);
    EXPECT_EQ(one->seek(500, 1), 100);
    EXPECT_EQ(one->seek(-10, 2), 90);
    char tail[100];
    EXPECT_EQ(one->read(tail, 100), 10);
    EXPECT_EQ(std::string(tail, 10), skinXml_.substr(90));
    EXPECT_EQ(one->read(tail, 100), 0);
    EXPECT_TRUE(archive_->closeStream(one));
    EXPECT_TRUE(archive_->closeStream(two));

    // An unbounded window seeks from the end of the stream under it; without a stream everything fails.
    FStreamProxy open(archive_->archiveStream(), 23, 0, 1);
    EXPECT_EQ(open.seek(0, 2), int64_t(readFile(path("skin.kva")).size()) - 23);
    FStreamProxy none;
    EXPECT_EQ(none.read(tail, 1), -1);
    EXPECT_EQ(none.tell(), -1);
}

TEST_F(FileArchive, WritingGoesThroughTheCacheOnce)
{
    FStream* stream = archive_->openStream(knob, FFileSystem::kRead | FFileSystem::kWrite);
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(stream->isKindOf("FFileStream"));
    stream->seek(0, 2);
    stream->writeString("+EDIT", false);
    ASSERT_TRUE(archive_->closeStream(stream));
    EXPECT_EQ(read(knob), "KNOB+EDIT");
    EXPECT_EQ(archive_->getFileInfo(knob), 9);

    // Opening for writing again keeps the cached content instead of copying the archive's again.
    stream = archive_->openStream(knob, FFileSystem::kRead | FFileSystem::kWrite);
    ASSERT_NE(stream, nullptr);
    ASSERT_TRUE(archive_->closeStream(stream));
    EXPECT_EQ(read(knob), "KNOB+EDIT");
    FNPath* cache = archive_->cachePathOf(knob);
    ASSERT_NE(cache, nullptr);
    CmStringValue cacheText;
    cache->getFullPath(cacheText);
    cache->release();
    EXPECT_EQ(readFile(cacheText.text()), "KNOB+EDIT");

    // Renaming takes the cached content along.
    FPath renamed(knob);
    ASSERT_TRUE(archive_->rename(renamed, "dial.bmp"));
    EXPECT_EQ(read(FPath("dial.bmp", "/bitmaps/", FPath::kFile)), "KNOB+EDIT");
}

TEST_F(FileArchive, DeletedMembersStayListed)
{
    ASSERT_TRUE(archive_->deleteFile(skinXml));
    EXPECT_FALSE(archive_->exists(skinXml));
    EXPECT_EQ(archive_->openStream(skinXml, FFileSystem::kRead), nullptr);
    FPath renamed(skinXml);
    EXPECT_FALSE(archive_->rename(renamed, "other.xml"));

    std::vector<std::string> listed;
    std::unique_ptr<FFileIterator, void (*)(FFileIterator*)> items(
        archive_->newIterator(FPath("", "/", FPath::kFolder)), [](FFileIterator* i) { i->release(); });
    ASSERT_TRUE(items);
    EXPECT_EQ(items->current()->name().compare("bitmaps"), 0);
    while (FPath* item = items->next())
        listed.push_back(std::string(item->folder().text()) + item->name().text() + (item->isFolder() ? "/" : ""));
    EXPECT_EQ(listed, (std::vector<std::string>{"/bitmaps/", "/skin.xml"}));
    EXPECT_EQ(archive_->countEntries(FPath("", "/", FPath::kFolder), true, true), 5);
}

TEST_F(FileArchive, UnsafeNamesAreRefused)
{
    FPath member(knob);
    for (const char* name : {"..", ".", "a/b", "", "tab\there", "/etc/passwd"})
        EXPECT_FALSE(archive_->rename(member, name)) << name;
    for (const FPath& bad :
         {FPath("x", "/../", FPath::kFile), FPath("..", "/", FPath::kFile), FPath("x", "/a/./", FPath::kFile)})
    {
        EXPECT_EQ(archive_->createStream(bad, FFileSystem::kWrite), nullptr);
        EXPECT_EQ(archive_->cachePathOf(bad), nullptr);
    }
    EXPECT_FALSE(fileExists(path("x")));
}

TEST_F(FileArchive, ExtractingTheRootWritesIntoTheDestination)
{
    const std::string out = ardevorz::testing::TestEnvironment::makeFolder("extract-root");
    const FNPath destination(out.c_str(), FPath::kFolder);
    UProgressMonitor monitor;
    ASSERT_TRUE(archive_->extractFolder(FPath("", "/", FPath::kFolder), destination, &monitor));
    EXPECT_EQ(readFile(out + "/skin.xml"), skinXml_);
    EXPECT_EQ(readFile(out + "/bitmaps/knob.bmp"), "KNOB");
    EXPECT_EQ(readFile(out + "/bitmaps/deep/x.txt"), "deep down");
    EXPECT_EQ(monitor.maximum(), 3);
    EXPECT_EQ(monitor.getPosition(), 3);

    const std::string sub = ardevorz::testing::TestEnvironment::makeFolder("extract-sub");
    const FNPath subDestination(sub.c_str(), FPath::kFolder);
    ASSERT_TRUE(archive_->extractFolder(FPath("bitmaps", "/", FPath::kFolder), subDestination, nullptr));
    EXPECT_EQ(readFile(sub + "/bitmaps/deep/x.txt"), "deep down");
    ASSERT_TRUE(archive_->extractFile(knob, subDestination, nullptr));
    EXPECT_EQ(readFile(sub + "/knob.bmp"), "KNOB");
}

TEST_F(FileArchive, ExtractionDoesNotFollowALinkOutOfTheDestination)
{
    const std::string out = ardevorz::testing::TestEnvironment::makeFolder("extract-link");
    const std::string elsewhere = ardevorz::testing::TestEnvironment::makeFolder("elsewhere");
    ASSERT_EQ(::symlink(elsewhere.c_str(), (out + "/bitmaps").c_str()), 0);
    const FNPath destination(out.c_str(), FPath::kFolder);
    EXPECT_FALSE(archive_->extractFolder(FPath("", "/", FPath::kFolder), destination, nullptr));
    EXPECT_FALSE(fileExists(elsewhere + "/knob.bmp"));
}

TEST_F(FileArchive, DestroyingRemovesTheCacheFolder)
{
    FStream* stream = archive_->createStream(FPath("new.txt", "/made/", FPath::kFile), FFileSystem::kWrite);
    ASSERT_NE(stream, nullptr);
    ASSERT_TRUE(archive_->closeStream(stream));
    ASSERT_NE(archive_->cacheFolder(), nullptr);
    CmStringValue cache;
    archive_->cacheFolder()->getFullPath(cache);
    EXPECT_NE(std::string(cache.text()).find("/fcache/skin.kva"), std::string::npos);
    EXPECT_TRUE(fileExists(std::string(cache.text()) + "/made/new.txt"));
    EXPECT_TRUE(archive_->exists(FPath("made", "/", FPath::kFolder)));
    archive_->release();
    archive_ = nullptr;
    EXPECT_FALSE(fileExists(cache.text()));
}

} // namespace
