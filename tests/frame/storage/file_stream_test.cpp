#include "frame/storage/file_stream.h"

#include "frame/gui/dialogs/progress_monitor.h"
#include "frame/storage/native_file_system.h"
#include "frame/storage/native_path.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>

namespace
{

// A file of the given bytes, opened for reading.
FFileStream* openWith(const std::string& name, const std::string& bytes)
{
    const std::string folder = ardevorz::testing::TestEnvironment::makeFolder(name);
    std::ofstream(folder + "/file", std::ios::binary) << bytes;
    return FNFileSystem::instance().openStream(FNPath((folder + "/file").c_str(), FNPath::kFile), FNFileSystem::kRead);
}

TEST(FFileStream, ReadLineSkipsLineBreaksAndKeepsSizeMinusOne)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        int32_t size;
        std::vector<std::string> lines;
    } cases[] = {
        {"crlf", std::string("\r\nab\r\n\r\nc"), 10, {"ab", "c", ""}},
        {"short", "abcd", 3, {"ab", "d", ""}},
        {"zero", std::string("x\0\0y\n", 5), 10, {"x", "y", ""}},
    };
    for (const auto& c : cases)
    {
        FFileStream* stream = openWith(c.name, c.bytes);
        ASSERT_NE(stream, nullptr);
        char buffer[16];
        for (const std::string& line : c.lines)
        {
            EXPECT_EQ(stream->readLine(buffer, c.size), int32_t(line.size())) << c.name;
            EXPECT_EQ(std::string(buffer), line) << c.name;
        }
        EXPECT_TRUE(stream->isAtEnd());
        FNFileSystem::instance().closeStream(stream);
    }
}

TEST(FFileStream, ErrorsCodesTextsAndClones)
{
    FFileStream* stream = openWith("errors", std::string(100, 'x'));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->errorCode(), 0);
    EXPECT_EQ(stream->seek(-16, 2), 84);
    EXPECT_FALSE(stream->isAtEnd());
    EXPECT_EQ(stream->writeString("no", true), 0);
    const int32_t first = stream->lastError();
    EXPECT_NE(first, 0);
    stream->setError(ENOSPC);
    EXPECT_EQ(stream->lastError(), first);
    CmStringValue text;
    stream->errorText(text);
    EXPECT_EQ(std::string(text.text()).rfind("An unexpected error occurred. The system's description is: ", 0), 0u);
    EXPECT_GT(text.length(), 60);

    // The clone has its own descriptor: it still reads after the original closed.
    CmObject* clone = stream->clone();
    ASSERT_NE(clone, nullptr);
    FNFileSystem::instance().closeStream(stream);
    auto* copy = static_cast<FFileStream*>(clone);
    EXPECT_EQ(copy->seek(0, 0), 0);
    char byte = 0;
    EXPECT_EQ(copy->read(&byte, 1), 1);
    EXPECT_EQ(byte, 'x');
    ASSERT_NE(copy->path(), nullptr);
    clone->release();

    struct Case
    {
        int32_t platform;
        int32_t code;
    } codes[] = {{0, 0},          {EIO, -2001},    {ENOENT, -2002}, {ENAMETOOLONG, -2003},
                 {EINVAL, -2003}, {ENOSPC, -2004}, {EDQUOT, -2004}, {EROFS, -2005},
                 {EACCES, -2006}, {EPERM, -2006},  {EBUSY, -2000}};
    for (const auto& c : codes)
        EXPECT_EQ(FNFileSystem::errorCode(c.platform), c.code) << c.platform;
    FNFileSystem::errorText(0, text);
    EXPECT_STREQ(text.text(), "No error occurred.");
}

} // namespace

namespace
{

TEST(FFileStream, CounterFollowsWhatIsAskedAndUnbufferedReadsServeAnyRange)
{
    std::string bytes(10000, 0);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    FFileStream* stream = openWith("counter", bytes.substr(0, 40));
    ASSERT_NE(stream, nullptr);
    UProgressMonitor counter;
    stream->setCounter(&counter);
    char out[100];
    EXPECT_EQ(stream->read(out, 100), 40);
    EXPECT_EQ(counter.getPosition(), 100) << "the counter adds what was asked for";
    stream->seek(5, 0);
    stream->seek(3, 1);
    EXPECT_EQ(counter.getPosition(), 8);
    stream->rewind();
    EXPECT_EQ(counter.getPosition(), 0);
    FNFileSystem::instance().closeStream(stream);

    // Unbuffered reading (where the file system allows it) reads whole sectors behind the scenes.
    const std::string folder = ardevorz::testing::TestEnvironment::makeFolder("sectors");
    std::ofstream(folder + "/file", std::ios::binary) << bytes;
    stream = FNFileSystem::instance().openStream(FNPath((folder + "/file").c_str(), FNPath::kFile),
                                                 FNFileSystem::kRead | FNFileSystem::kWriteThrough);
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(stream->sectorSize() == 0 || stream->sectorSize() > 1);
    struct Range
    {
        int64_t at;
        int32_t count;
        int32_t got;
    } ranges[] = {{3, 5000, 5000}, {4096, 4096, 4096}, {9990, 100, 10}, {10000, 5, 0}};
    for (const Range& r : ranges)
    {
        std::string read(size_t(r.count), 0);
        EXPECT_EQ(stream->seek(r.at, 0), r.at);
        EXPECT_EQ(stream->read(read.data(), r.count), r.got) << r.at;
        EXPECT_EQ(read.substr(0, size_t(r.got)), bytes.substr(size_t(r.at), size_t(r.got))) << r.at;
        EXPECT_EQ(stream->tell(), r.at + r.got);
    }
    EXPECT_EQ(stream->lastError(), 0);
    FNFileSystem::instance().closeStream(stream);
}

} // namespace
