#include "frame/storage/compression_stream.h"

#include "frame/gui/component/component_registry.h"
#include "frame/storage/memory_stream.h"
#include "frame/storage/zlib_compressor.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

// Data that compresses somewhat but not trivially.
std::vector<uint8_t> sampleData(size_t size)
{
    std::vector<uint8_t> data(size);
    uint32_t state = 12345;
    for (size_t i = 0; i < size; ++i)
    {
        state = state * 1103515245 + 12345;
        data[i] = uint8_t((state >> 16) % 17 + (i % 64));
    }
    return data;
}

std::vector<uint8_t> contents(const FMemoryStream& stream)
{
    return std::vector<uint8_t>(stream.data(), stream.data() + stream.size());
}

class Compression : public ::testing::Test
{
protected:
    void SetUp() override { PZlibCompressor::registerEngine(); }
};

TEST_F(Compression, RoundTripCheckedByAnIndependentInflater)
{
    const std::vector<uint8_t> data = sampleData(100000);
    FMemoryStream compressed;
    {
        FCompressionStream stream(&compressed, nullptr);
        ASSERT_NE(stream.engine(), nullptr);
        ASSERT_TRUE(stream.beginCompress(0.5f));
        EXPECT_EQ(stream.write(data.data(), 60000), 60000);
        EXPECT_EQ(stream.write(data.data() + 60000, 40000), 40000);
        EXPECT_EQ(stream.tell(), 100000);
    }
    ASSERT_GT(compressed.size(), 2);
    // zlib header: deflate with a 32 KB window, FLEVEL 1 for level 4.
    EXPECT_EQ(compressed.data()[0], 0x78);
    EXPECT_EQ(compressed.data()[1] >> 6, 1);

    const std::string folder = ardevorz::testing::TestEnvironment::makeFolder("zlib");
    {
        std::ofstream out(folder + "/data.z", std::ios::binary);
        out.write(reinterpret_cast<const char*>(compressed.data()), compressed.size());
    }
    const std::string command = "python3 -c 'import sys,zlib; open(sys.argv[2],\"wb\").write(zlib.decompress(open("
                                "sys.argv[1],\"rb\").read()))' " +
                                folder + "/data.z " + folder + "/data.out";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(folder + "/data.out", std::ios::binary);
    const std::vector<uint8_t> checked((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(checked, data);

    compressed.rewind();
    FMemoryStream expanded;
    ASSERT_TRUE(expandStream(compressed, expanded, nullptr));
    EXPECT_EQ(contents(expanded), data);
}

TEST_F(Compression, LevelsMapOntoZlibLevels)
{
    struct Case
    {
        float level;
        int flevel;
    } cases[] = {{0.5f, 1}, {1.0f, 3}, {0.0f, 0}};
    const std::vector<uint8_t> data = sampleData(1000);
    for (const auto& c : cases)
    {
        FMemoryStream source(const_cast<uint8_t*>(data.data()), int32_t(data.size()));
        FMemoryStream compressed;
        ASSERT_TRUE(compressStream(source, compressed, nullptr, c.level));
        ASSERT_GT(compressed.size(), 2);
        EXPECT_EQ(compressed.data()[1] >> 6, c.flevel) << c.level;
    }
}

TEST_F(Compression, EstimatedRatio)
{
    std::vector<uint8_t> zeros(8192);
    FMemoryStream zeroSource(zeros.data(), int32_t(zeros.size()));
    EXPECT_LT(estimateCompressionRatio(zeroSource, nullptr, 0.5f), 0.1f);
    EXPECT_EQ(zeroSource.tell(), 8192);

    FMemoryStream empty;
    EXPECT_EQ(estimateCompressionRatio(empty, nullptr, 0.5f), 1.0f);
}

TEST_F(Compression, ExpandingStreamSeeksForwardOnlyAndRewinds)
{
    const std::vector<uint8_t> data = sampleData(5000);
    FMemoryStream source(const_cast<uint8_t*>(data.data()), int32_t(data.size()));
    FMemoryStream compressed;
    ASSERT_TRUE(compressStream(source, compressed, nullptr, 0.5f));
    compressed.rewind();

    FCompressionStream stream(&compressed, nullptr);
    ASSERT_TRUE(stream.beginExpand(-1));
    EXPECT_EQ(stream.seek(10, 0), 10);
    EXPECT_EQ(stream.seek(5, 0), 10);
    EXPECT_EQ(stream.seek(-1, 1), 10);
    EXPECT_EQ(stream.seek(0, 2), 10);
    EXPECT_EQ(stream.seek(20, 1), 30);
    uint8_t byte = 0;
    ASSERT_EQ(stream.read(&byte, 1), 1);
    EXPECT_EQ(byte, data[30]);
    EXPECT_EQ(stream.write(&byte, 1), 0);

    EXPECT_EQ(stream.rewind(), 0);
    ASSERT_EQ(stream.read(&byte, 1), 1);
    EXPECT_EQ(byte, data[0]);
}

TEST_F(Compression, DamagedDataGivesShortReads)
{
    const std::vector<uint8_t> data = sampleData(20000);
    FMemoryStream source(const_cast<uint8_t*>(data.data()), int32_t(data.size()));
    FMemoryStream compressed;
    ASSERT_TRUE(compressStream(source, compressed, nullptr, 0.5f));
    const std::vector<uint8_t> good = contents(compressed);
    std::vector<uint8_t> buffer(30000);

    // Truncated: fewer bytes than were compressed.
    std::vector<uint8_t> truncated(good.begin(), good.begin() + good.size() / 2);
    FMemoryStream half(truncated.data(), int32_t(truncated.size()));
    FCompressionStream fromHalf(&half, nullptr);
    ASSERT_TRUE(fromHalf.beginExpand(-1));
    EXPECT_LT(fromHalf.read(buffer.data(), int32_t(buffer.size())), 20000);

    // Corrupt: a damaged block answers nothing.
    std::vector<uint8_t> corrupt = good;
    for (size_t i = 10; i < corrupt.size() - 4; i += 7)
        corrupt[i] ^= 0x5A;
    FMemoryStream bad(corrupt.data(), int32_t(corrupt.size()));
    FCompressionStream fromBad(&bad, nullptr);
    if (fromBad.beginExpand(-1))
    {
        EXPECT_LT(fromBad.read(buffer.data(), int32_t(buffer.size())), 20000);
    }

    // A known expanded size ends the data there.
    FMemoryStream whole(const_cast<uint8_t*>(good.data()), int32_t(good.size()));
    FCompressionStream limited(&whole, nullptr);
    ASSERT_TRUE(limited.beginExpand(100));
    EXPECT_EQ(limited.read(buffer.data(), int32_t(buffer.size())), 100);
    EXPECT_EQ(limited.read(buffer.data(), 1), 0);

    // Not zlib data at all.
    const char garbage[] = "not compressed at all";
    FMemoryStream plain(const_cast<char*>(garbage), int32_t(sizeof garbage));
    FMemoryStream sink;
    EXPECT_FALSE(expandStream(plain, sink, nullptr) && sink.size() > 0);
}

TEST_F(Compression, EngineFromTheRegistry)
{
    CmGuid id;
    FCompressionEngine base;
    base.getClassId(id);
    EXPECT_EQ(id, CmGuid());
    FMemoryStream inner;
    FCompressionStream noEngine(&inner, &base);
    EXPECT_FALSE(noEngine.beginCompress(0.5f));
    EXPECT_FALSE(noEngine.beginExpand(10));
    EXPECT_EQ(noEngine.expandedSize(), 10);

    CmObject* made = FComponentRegistry::createComponentById(nullptr, PZlibCompressor::classIdentifier());
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isKindOf("FCompressionEngine"));
    static_cast<FCompressionEngine*>(made)->getClassId(id);
    EXPECT_EQ(id, PZlibCompressor::classIdentifier());
    made->release();

    EXPECT_EQ(FComponentRegistry::createComponentById(nullptr, CmGuid(9, 9, 9, 9)), nullptr);
    EXPECT_EQ(FComponentRegistry::createComponentAt(nullptr, "Compression Engine", 5), nullptr);
    // Registering again adds nothing.
    PZlibCompressor::registerEngine();
    EXPECT_EQ(FComponentRegistry::createComponentAt(nullptr, "Compression Engine", 1), nullptr);
}

TEST_F(Compression, FullDestinationFailsTheCompression)
{
    const std::vector<uint8_t> data = sampleData(300000);
    FMemoryStream source(const_cast<uint8_t*>(data.data()), int32_t(data.size()));
    uint8_t small[1000];
    FMemoryStream destination(small, int32_t(sizeof small));
    EXPECT_FALSE(compressStream(source, destination, nullptr, 0.0f));
}

} // namespace
