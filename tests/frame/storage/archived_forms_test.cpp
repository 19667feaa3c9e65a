#include "frame/base/binary_archive.h"
#include "frame/collect/attributes.h"
#include "frame/storage/file_type.h"
#include "frame/storage/memory_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

TEST(ArchivedForms, FileTypeLosesItsMimeTypes)
{
    FFileType wave("Wave File", "WAVE", "wav", "wave", "audio/x-wav", "audio/wav");
    FMemoryStream bytes;
    {
        FBinaryArchive out(bytes, true);
        ASSERT_TRUE(wave.store(out));
    }
    bytes.rewind();
    FFileType back("old", "XXXX", "old", "old", "old/old", "old/older");
    FBinaryArchive in(bytes, false);
    ASSERT_TRUE(back.load(in));
    EXPECT_EQ(back.typeCode(), wave.typeCode());
    EXPECT_STREQ(back.dosExtension().text(), "wav");
    EXPECT_STREQ(back.unixExtension().text(), "wave");
    EXPECT_STREQ(back.description.text(), "Wave File");
    EXPECT_TRUE(back.mimeType().isEmpty());
    EXPECT_TRUE(back.secondMimeType().isEmpty());
}

TEST(ArchivedForms, MemoryStreamAsSizeAndBytes)
{
    FMemoryStream empty, bytes;
    {
        FBinaryArchive out(bytes, true);
        ASSERT_TRUE(empty.store(out));
    }
    ASSERT_EQ(bytes.size(), 4);
    EXPECT_EQ(std::memcmp(bytes.data(), "\0\0\0\0", 4), 0);

    FMemoryStream full;
    full.write("abcdef", 6);
    FMemoryStream stored;
    {
        FBinaryArchive out(stored, true);
        ASSERT_TRUE(full.store(out));
    }
    stored.rewind();
    FMemoryStream back;
    {
        FBinaryArchive in(stored, false);
        ASSERT_TRUE(back.load(in));
    }
    ASSERT_EQ(back.size(), 6);
    EXPECT_EQ(std::memcmp(back.data(), "abcdef", 6), 0);
    EXPECT_EQ(back.tell(), 0);

    // Sizes that are negative or promise more than the data holds are refused before anything is allocated.
    for (const int32_t size : {-1, 7, 0x7FFFFFFF})
    {
        std::vector<uint8_t> data(4 + 6, 'x');
        std::memcpy(data.data(), &size, 4);
        FMemoryStream source(data.data(), int32_t(data.size()));
        FMemoryStream target;
        FBinaryArchive in(source, false);
        EXPECT_FALSE(target.load(in)) << size;
        EXPECT_EQ(target.capacity(), 0) << size;
    }
}

} // namespace

namespace
{

TEST(ArchivedForms, AttributeFormsOfFileTypesAndMemoryStreams)
{
    FFileType wave("Wave File", "WAVE", "wav", "wave", "audio/x-wav");
    FAttributes tree;
    ASSERT_TRUE(wave.saveAttributes(tree));
    EXPECT_EQ(uint32_t(tree.getInt("MacType")), wave.typeCode());
    FFileType back("old", "XXXX", "old", "old", "old/old");
    ASSERT_TRUE(back.loadAttributes(tree));
    EXPECT_EQ(back.typeCode(), wave.typeCode());
    EXPECT_STREQ(back.dosExtension().text(), "wav");
    EXPECT_STREQ(back.unixExtension().text(), "wave");
    EXPECT_STREQ(back.description.text(), "Wave File");
    EXPECT_STREQ(back.mimeType().text(), "old/old") << "not part of the form";

    FFileType empty;
    FAttributes none;
    empty.saveAttributes(none);
    EXPECT_FALSE(none.contains("MacType"));
    EXPECT_FALSE(none.contains("DosType"));
    FFileType kept("Kept", "KEPT", "kep");
    ASSERT_TRUE(kept.loadAttributes(none));
    EXPECT_STREQ(kept.dosExtension().text(), "kep") << "missing keys leave fields alone";

    // The data member of a stream goes through the binary form of the tree and back into a stream's block.
    FMemoryStream data;
    data.write("abcdef", 6);
    FAttributes holder;
    ASSERT_TRUE(data.saveAttributes(holder));
    FMemoryStream binary;
    {
        FBinaryArchive out(binary, true);
        ASSERT_TRUE(holder.store(out));
    }
    binary.rewind();
    FAttributes read;
    {
        FBinaryArchive in(binary, false);
        ASSERT_TRUE(read.load(in));
    }
    FMemoryStream restored;
    restored.write("xy", 2);
    ASSERT_TRUE(restored.loadAttributes(read));
    ASSERT_EQ(restored.size(), 6);
    EXPECT_EQ(std::memcmp(restored.data(), "abcdef", 6), 0);
    EXPECT_EQ(restored.tell(), 0);
    FAttributes empty2;
    EXPECT_FALSE(restored.loadAttributes(empty2));
}

} // namespace
