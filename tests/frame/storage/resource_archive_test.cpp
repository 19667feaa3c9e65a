#include "frame/storage/resource_archive.h"

#include "frame/gui/view/alert.h"
#include "frame/storage/native_file_system.h"
#include "frame/storage/native_path.h"
#include "frame/storage/stream.h"
#include "frame/storage/zlib_compressor.h"
#include "tests/frame/storage/archive_fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace archive_fixtures;

namespace
{

std::vector<std::string> alerts;

int32_t recordAlert(const char* text, const char*, const char*, const char*, CmStringValue*)
{
    alerts.emplace_back(text);
    return 1;
}

class ResourceArchive : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PZlibCompressor::registerEngine();
        FResourceArchive::registerAtStart();
        folder_ = ardevorz::testing::TestEnvironment::makeFolder("resource-archive");
        alerts.clear();
        UAlert::setPresenter(recordAlert);
    }
    void TearDown() override { UAlert::setPresenter(nullptr); }

    std::string path(const std::string& name) const { return folder_ + "/" + name; }

    // Builds name.kva from the folder source with the flags; answers the archive's bytes.
    std::string build(const std::string& source, int32_t flags, const std::string& name = "test.kva")
    {
        const FNPath file(path(name).c_str(), FPath::kFile);
        FResourceArchive archive(&file);
        const FNPath from(path(source).c_str(), FPath::kFolder);
        EXPECT_TRUE(archive.buildFromFolder(from, flags, nullptr));
        return readFile(path(name));
    }

    // Opens bytes written as name.kva.
    bool opens(const std::string& bytes, const std::string& name = "probe.kva")
    {
        writeFile(path(name), bytes);
        const FNPath file(path(name).c_str(), FPath::kFile);
        FResourceArchive archive(&file);
        return archive.open();
    }

    // The whole member read through the archive.
    static std::string member(FResourceArchive& archive, const char* name, const char* folder = "/")
    {
        const FPath memberPath(name, folder, FPath::kFile);
        FStream* stream = archive.openStream(memberPath, FFileSystem::kRead);
        if (!stream)
            return "<none>";
        std::string bytes;
        char piece[1000];
        int32_t got;
        while ((got = stream->read(piece, sizeof piece)) > 0)
            bytes.append(piece, size_t(got));
        EXPECT_TRUE(archive.closeStream(stream));
        return bytes;
    }

    std::string folder_;
};

TEST_F(ResourceArchive, OneSmallFileGivesTheSixtyByteArchive)
{
    makeFolder(path("one"));
    writeFile(path("one/knobs"), "abc");
    const std::string bytes = build("one", 0);
    std::string expected = "Quenvar Resource File\r\nabc";
    putInt32(expected, 2);
    putInt32(expected, 23);
    putInt32(expected, 3);
    expected += std::string("knobs") + '\0';
    putInt32(expected, 18);
    putInt32(expected, 1);
    putInt32(expected, 16);
    expected += "KVAF";
    ASSERT_EQ(expected.size(), 60u);
    EXPECT_EQ(bytes, expected);

    // Every truncation of it is refused.
    for (size_t length = 0; length < bytes.size(); ++length)
        EXPECT_FALSE(opens(bytes.substr(0, length))) << length;
    EXPECT_TRUE(opens(bytes));
    EXPECT_TRUE(alerts.empty());
}

TEST_F(ResourceArchive, SubFoldersAreListedDepthFirstWithClosingRecords)
{
    makeFolder(path("tree"));
    writeFile(path("tree/a.txt"), "first");
    makeFolder(path("tree/sub"));
    writeFile(path("tree/sub/b.txt"), "second");
    writeFile(path("tree/zero"), "");
    const std::string bytes = build("tree", FResourceArchive::kSubfolders);
    const size_t size = bytes.size();
    EXPECT_EQ(int32At(bytes, size - 12), 4);
    const int32_t directorySize = int32At(bytes, size - 16);
    std::string directory =
        record(2, 23, 5, "a.txt") + record(1, 0, 0, "sub") + record(2, 28, 6, "b.txt") + record(1, 0, 0, "..");
    EXPECT_EQ(bytes.substr(size - 16 - size_t(directorySize), size_t(directorySize)), directory);

    const FNPath file(path("test.kva").c_str(), FPath::kFile);
    FResourceArchive archive(&file);
    ASSERT_TRUE(archive.open());
    EXPECT_EQ(member(archive, "b.txt", "/sub/"), "second");
    EXPECT_EQ(member(archive, "B.TXT", "/SUB/"), "second");
    // The empty file was left out.
    EXPECT_FALSE(archive.exists(FPath("zero", "/", FPath::kFile)));
}

TEST_F(ResourceArchive, IncompressibleFilesAreStoredPlainUnderTheEngineTrailer)
{
    makeFolder(path("noise"));
    writeFile(path("noise/n1"), noise(5000, 1));
    writeFile(path("noise/n2"), noise(300, 2));
    const std::string bytes = build("noise", FResourceArchive::kCompress);
    const size_t size = bytes.size();
    EXPECT_EQ(bytes.substr(size - 48, 32), "443752F15680439CAC5CB48A13A8D6DE");
    EXPECT_EQ(int32At(bytes, size - 8), 48);
    EXPECT_EQ(bytes.substr(size - 4), "KVA2");
    const int32_t directorySize = int32At(bytes, size - 16);
    const std::string directory = record(2, 23, 5000, "n1") + record(2, 5023, 300, "n2");
    EXPECT_EQ(bytes.substr(size - 48 - size_t(directorySize), size_t(directorySize)), directory);
}

TEST_F(ResourceArchive, CompressedMembersAreZlibDataThatReadsBack)
{
    makeFolder(path("text"));
    const std::string first = compressible(200000, 'a');
    const std::string second = compressible(9000, 'b');
    writeFile(path("text/first.xml"), first);
    writeFile(path("text/second.xml"), second);
    const std::string bytes = build("text", FResourceArchive::kCompress);
    const size_t size = bytes.size();
    const size_t directoryStart = size - 48 - size_t(int32At(bytes, size - 16));

    // Each record carries bit 2 and the expanded size; Python's zlib expands the stored bytes.
    size_t at = directoryStart;
    for (const std::string* content : {&first, &second})
    {
        EXPECT_EQ(int32At(bytes, at), 6);
        const int32_t offset = int32At(bytes, at + 4);
        const int32_t stored = int32At(bytes, at + 8);
        EXPECT_EQ(int32At(bytes, at + 12), int32_t(content->size()));
        EXPECT_LT(stored, int32_t(content->size()));
        writeFile(path("stored.z"), bytes.substr(size_t(offset), size_t(stored)));
        const std::string command = "/usr/bin/python3 -c 'import sys,zlib; open(sys.argv[2],\"wb\").write("
                                    "zlib.decompress(open(sys.argv[1],\"rb\").read()))' " +
                                    path("stored.z") + " " + path("expanded");
        ASSERT_EQ(std::system(command.c_str()), 0);
        EXPECT_EQ(readFile(path("expanded")), *content);
        at += 16;
        while (bytes[at++] != '\0')
        {
        }
    }

    const FNPath file(path("test.kva").c_str(), FPath::kFile);
    FResourceArchive archive(&file);
    ASSERT_TRUE(archive.open());
    EXPECT_EQ(member(archive, "first.xml"), first);
    const FPath second_path("second.xml", "/", FPath::kFile);
    FStream* stream = archive.openStream(second_path, FFileSystem::kRead);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(archive.streamSize(stream), int64_t(second.size()));
    EXPECT_TRUE(archive.closeStream(stream));
}

TEST_F(ResourceArchive, LongestNameRoundTrips)
{
    makeFolder(path("long"));
    const std::string name(255, 'n');
    writeFile(path("long/" + name), "x");
    build("long", 0);
    const FNPath file(path("test.kva").c_str(), FPath::kFile);
    FResourceArchive archive(&file);
    ASSERT_TRUE(archive.open());
    EXPECT_EQ(member(archive, name.c_str()), "x");
}

TEST_F(ResourceArchive, HeaderAndEngineFailures)
{
    std::string good = archiveBytes("abc", record(2, 23, 3, "knobs"), 1);
    std::string header = good;
    header[8] = 'r';
    EXPECT_FALSE(opens(header));
    EXPECT_TRUE(alerts.empty());

    // A version 2 trailer naming an engine nobody registered.
    std::string unknown =
        "Quenvar Resource File\r\nabc" + record(2, 23, 3, "knobs") + "00112233445566778899AABBCCDDEEFF";
    putInt32(unknown, 18);
    putInt32(unknown, 1);
    putInt32(unknown, 48);
    unknown += "KVA2";
    EXPECT_FALSE(opens(unknown));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], "Resource File Error: Compression not supported!");
}

TEST_F(ResourceArchive, MalformedDirectoriesAreRefused)
{
    auto withTrailer = [](const std::string& data, const std::string& directory, int32_t directorySize, int32_t count,
                          int32_t trailerSize)
    {
        std::string bytes = "Quenvar Resource File\r\n" + data + directory;
        putInt32(bytes, directorySize);
        putInt32(bytes, count);
        putInt32(bytes, trailerSize);
        return bytes + "KVAF";
    };
    const std::string one = record(2, 23, 3, "knobs");
    std::string deep;
    for (int i = 0; i < 70; ++i)
        deep += record(1, 0, 0, "d");
    struct Case
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"trailer size 17", withTrailer("abc", one, 18, 1, 17)},
        {"negative directory size", withTrailer("abc", one, -5, 1, 16)},
        {"directory larger than the file", withTrailer("abc", one, 5000, 1, 16)},
        {"count beyond the directory", withTrailer("abc", one, 18, 2, 16)},
        {"negative count", withTrailer("abc", one, 18, -1, 16)},
        {"count of records too large for the bytes", withTrailer("abc", one, 18, 100000000, 16)},
        {"data past the data area", archiveBytes("abc", record(2, 23, 4, "knobs"), 1)},
        {"data inside the header", archiveBytes("abc", record(2, 10, 3, "knobs"), 1)},
        {"negative stored size", archiveBytes("abc", record(2, 23, -1, "knobs"), 1)},
        {"offset overflowing 32 bits", archiveBytes("abc", record(2, 0x7FFFFFFF, 3, "knobs"), 1)},
        {"name with a slash", archiveBytes("abc", record(2, 23, 3, "a/b"), 1)},
        {"name with a control byte", archiveBytes("abc", record(2, 23, 3, "a\nb"), 1)},
        {"file named ..", archiveBytes("abc", record(2, 23, 3, ".."), 1)},
        {"file named .", archiveBytes("abc", record(2, 23, 3, "."), 1)},
        {"folder named .", archiveBytes("abc", record(1, 0, 0, ".") + record(1, 0, 0, ".."), 2)},
        {"closing record at the top", archiveBytes("abc", record(1, 0, 0, "..") + one, 2)},
        {"empty name", archiveBytes("abc", record(2, 23, 3, ""), 1)},
        {"name without its NUL", archiveBytes("abc", one.substr(0, one.size() - 1), 1)},
        {"name of 256 bytes", archiveBytes("abc", record(2, 23, 3, std::string(256, 'n')), 1)},
        {"compressed member without an engine", archiveBytes("abc", record(6, 23, 3, "knobs", 3), 1)},
        {"bytes after the last record", archiveBytes("abc", one + "xxxx", 1)},
        {"folders nested too deep", archiveBytes("abc", deep, 70)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(opens(c.bytes)) << c.what;
    EXPECT_TRUE(opens(archiveBytes("abc", one, 1)));
}

TEST_F(ResourceArchive, CompressedExpandedSizeIsCapped)
{
    const std::string directory = record(6, 23, 3, "knobs", FResourceArchive::kMaxExpandedSize + 1);
    std::string bytes = "Quenvar Resource File\r\nabc" + directory + "443752F15680439CAC5CB48A13A8D6DE";
    putInt32(bytes, int32_t(directory.size()));
    putInt32(bytes, 1);
    putInt32(bytes, 48);
    bytes += "KVA2";
    EXPECT_FALSE(opens(bytes));
    EXPECT_TRUE(alerts.empty());
}

TEST_F(ResourceArchive, SavingWritesTheCurrentTreeInPlace)
{
    makeFolder(path("skin"));
    writeFile(path("skin/keep.txt"), compressible(5000, 'k'));
    writeFile(path("skin/drop.txt"), "gone soon");
    makeFolder(path("skin/bitmaps"));
    writeFile(path("skin/bitmaps/knob.bmp"), noise(700, 5));
    build("skin", FResourceArchive::kSubfolders);

    const FNPath file(path("test.kva").c_str(), FPath::kFile);
    FResourceArchive archive(&file);
    ASSERT_TRUE(archive.open());
    ASSERT_TRUE(archive.deleteFile(FPath("drop.txt", "/", FPath::kFile)));
    FStream* added = archive.createStream(FPath("new.txt", "/sub/", FPath::kFile), FFileSystem::kWrite);
    ASSERT_NE(added, nullptr);
    added->writeString("fresh", false);
    ASSERT_TRUE(archive.closeStream(added));
    ASSERT_TRUE(archive.save(FResourceArchive::kCompress, nullptr, nullptr));

    EXPECT_EQ(member(archive, "keep.txt"), compressible(5000, 'k'));
    EXPECT_EQ(member(archive, "knob.bmp", "/bitmaps/"), noise(700, 5));
    EXPECT_EQ(member(archive, "new.txt", "/sub/"), "fresh");
    EXPECT_FALSE(archive.exists(FPath("drop.txt", "/", FPath::kFile)));
    const std::string bytes = readFile(path("test.kva"));
    EXPECT_EQ(bytes.substr(bytes.size() - 4), "KVA2");

    // A second archive reads the saved file alike.
    FResourceArchive again(&file);
    ASSERT_TRUE(again.open());
    EXPECT_EQ(member(again, "new.txt", "/sub/"), "fresh");
}

TEST_F(ResourceArchive, NewArchiveFilledThroughTheCache)
{
    const FNPath file(path("made.kva").c_str(), FPath::kFile);
    FResourceArchive archive(&file);
    ASSERT_TRUE(archive.create(FResourceArchive::kCompress));
    EXPECT_EQ(readFile(path("made.kva")), "Quenvar Resource File\r\n");
    // Many members in one folder: lookups go through the folder's index, renames included.
    for (int i = 0; i < 40; ++i)
    {
        FStream* stream =
            archive.createStream(FPath(("m" + std::to_string(i)).c_str(), "/set/", FPath::kFile), FFileSystem::kWrite);
        ASSERT_NE(stream, nullptr);
        stream->writeString(compressible(3000, char('a' + i % 26)).c_str(), false);
        ASSERT_TRUE(archive.closeStream(stream));
    }
    FPath renamed("m7", "/set/", FPath::kFile);
    ASSERT_TRUE(archive.rename(renamed, "seven"));
    ASSERT_TRUE(archive.save(0, nullptr, nullptr));
    EXPECT_EQ(member(archive, "M39", "/SET/"), compressible(3000, char('a' + 39 % 26)));
    EXPECT_EQ(member(archive, "seven", "/set/"), compressible(3000, 'h'));
    EXPECT_FALSE(archive.exists(FPath("m7", "/set/", FPath::kFile)));
    const std::string bytes = readFile(path("made.kva"));
    EXPECT_EQ(bytes.substr(bytes.size() - 4), "KVA2");
    EXPECT_EQ(int32At(bytes, bytes.size() - 12), 42);
}

TEST_F(ResourceArchive, FailedSaveKeepsFileAndTree)
{
    makeFolder(path("skin"));
    writeFile(path("skin/a.txt"), "alpha");
    writeFile(path("skin/b.txt"), "beta");
    const std::string before = build("skin", 0);

    const FNPath file(path("test.kva").c_str(), FPath::kFile);
    FResourceArchive archive(&file);
    ASSERT_TRUE(archive.open());
    // b.txt moves to the cache; its cache file then disappears, so the save cannot read it.
    FStream* written = archive.openStream(FPath("b.txt", "/", FPath::kFile), FFileSystem::kRead | FFileSystem::kWrite);
    ASSERT_NE(written, nullptr);
    ASSERT_TRUE(archive.closeStream(written));
    FNPath* cache = archive.cachePathOf(FPath("b.txt", "/", FPath::kFile));
    ASSERT_NE(cache, nullptr);
    ASSERT_TRUE(FNFileSystem::instance().deleteFile(*cache));
    cache->release();

    EXPECT_FALSE(archive.save(0, nullptr, nullptr));
    EXPECT_EQ(readFile(path("test.kva")), before);
    EXPECT_EQ(member(archive, "a.txt"), "alpha");
}

TEST_F(ResourceArchive, ContentDetectorTakesTheHeaderAsTheStartOfAFile)
{
    const std::string bytes = archiveBytes("abc", record(2, 23, 3, "knobs"), 1);
    const FFileType* type = FFileType::detect(reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()));
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->matches(FResourceArchive::fileType()));
    EXPECT_EQ(FFileType::detect(reinterpret_cast<const uint8_t*>(bytes.data()), 22), nullptr);
}

} // namespace
