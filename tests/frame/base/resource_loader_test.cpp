#include "frame/base/resource_loader.h"

#include "platform/shell/resources.h"
#include "platform/window/bitmap.h"
#include "platform/window/cursor.h"

#include <QBuffer>
#include <QImage>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace
{

using platform::ResourceRecord;
using platform::ResourceType;

std::vector<unsigned char> encoded(int width, int height, QRgb colour, const char* format)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    const QByteArray& bytes = buffer.data();
    return {bytes.begin(), bytes.end()};
}

// A cursor file: the icon form with type 2 and the hotspot where the icon form keeps planes and bit count.
std::vector<unsigned char> cursorFile(int width, int height, int hotX, int hotY)
{
    std::vector<unsigned char> bytes = encoded(width, height, qRgba(0, 0, 0, 255), "ICO");
    bytes[2] = 2;
    bytes[10] = uint8_t(hotX), bytes[11] = 0;
    bytes[12] = uint8_t(hotY), bytes[13] = 0;
    return bytes;
}

// Made before the table below, which points into them.
const std::vector<unsigned char> picture = encoded(2, 3, qRgb(255, 0, 0), "PNG");
const std::vector<unsigned char> pointer = cursorFile(16, 16, 3, 7);
const unsigned char rawBytes[] = {'h', 'e', 'l', 'l', 'o'};

ResourceRecord record(ResourceType type, int id, const unsigned char* bytes, size_t size)
{
    return {uint16_t(type), id, bytes, bytes + size};
}

const ResourceRecord testRecords[] = {
    record(ResourceType::Bitmap, 20005, picture.data(), picture.size()),
    record(ResourceType::Bitmap, 5, picture.data(), picture.size()),
    record(ResourceType::Cursor, 40, pointer.data(), pointer.size()),
    record(ResourceType::RcData, 1, rawBytes, sizeof rawBytes),
};

// A module that counts how often it is searched.
class CountingModule : public platform::ResourceModule
{
public:
    CountingModule() : ResourceModule(testRecords) {}
    const ResourceRecord* find(ResourceType type, int id) const override
    {
        ++searches;
        return ResourceModule::find(type, id);
    }
    mutable int searches = 0;
};

class ResourceLoaderTest : public ::testing::Test
{
protected:
    CountingModule module;
    UResLoader loader{module.instance()};
};

TEST_F(ResourceLoaderTest, BitmapNumbersAreOffsetBy20000InSixteenBits)
{
    for (int32_t number : {5, 65536 + 5, 5 - 65536})
    {
        UResourceRef ref(UResourceRef::kBitmap, number, &loader);
        auto bitmap = static_cast<HBITMAP>(ref.load());
        ASSERT_NE(bitmap, nullptr) << number;
        EXPECT_EQ(bitmap->image.size(), QSize(2, 3));
        EXPECT_EQ(bitmap->image.pixel(1, 2), qRgb(255, 0, 0));
        ref.free(bitmap);
        EXPECT_EQ(platform::liveObject(bitmap), nullptr) << "free deletes the bitmap";
    }
    EXPECT_EQ(loader.load(UResourceRef::kBitmap, 20005 - 20000 + 1), nullptr);
}

TEST_F(ResourceLoaderTest, NothingLoadsWithoutAModuleOrForAnUnknownKind)
{
    UResLoader unset;
    for (int16_t kind : {UResourceRef::kBitmap, UResourceRef::kCursor, UResourceRef::kRawData})
        EXPECT_EQ(unset.load(kind, kind == UResourceRef::kBitmap   ? 5
                                   : kind == UResourceRef::kCursor ? 40
                                                                   : 1),
                  nullptr);
    EXPECT_EQ(module.searches, 0);
    EXPECT_EQ(loader.load(0, 1), nullptr);
    EXPECT_EQ(loader.load(4, 1), nullptr);

    const platform::ResourceModule* gone;
    HINSTANCE goneHandle;
    {
        CountingModule temporary;
        gone = &temporary;
        goneHandle = temporary.instance();
        EXPECT_EQ(platform::ResourceModule::of(goneHandle), gone);
    }
    EXPECT_EQ(UResLoader(goneHandle).load(UResourceRef::kRawData, 1), nullptr) << "a module that is gone";
}

TEST_F(ResourceLoaderTest, RawDataLoadsLocksAndFrees)
{
    UResourceRef ref(UResourceRef::kRawData, 1, &loader);
    EXPECT_EQ(ref.size(), 5);
    const int searches = module.searches;
    EXPECT_EQ(ref.size(), 5);
    EXPECT_EQ(module.searches, searches) << "a known size is kept";
    void* handle = ref.load();
    ASSERT_NE(handle, nullptr);
    ASSERT_NE(ref.lock(handle), nullptr);
    EXPECT_EQ(std::memcmp(ref.lock(handle), "hello", 5), 0);
    ref.free(handle);
    EXPECT_EQ(ref.lock(nullptr), nullptr);
}

TEST_F(ResourceLoaderTest, MissingRawDataHasSizeZeroAndIsAskedForAgain)
{
    UResourceRef missing(UResourceRef::kRawData, 2, &loader);
    EXPECT_EQ(missing.size(), 0);
    EXPECT_EQ(missing.size(), 0);
    EXPECT_EQ(module.searches, 2);
    EXPECT_EQ(missing.load(), nullptr);
    EXPECT_EQ(UResourceRef(UResourceRef::kBitmap, 5, &loader).size(), 0) << "only raw data has a size";
}

TEST_F(ResourceLoaderTest, CursorsAreSharedAndKeepTheFilesHotspot)
{
    UResourceRef ref(UResourceRef::kCursor, 40, &loader);
    auto cursor = static_cast<HCURSOR>(ref.load());
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->image.size(), QSize(16, 16));
    EXPECT_EQ(cursor->hotspot, QPoint(3, 7));
    EXPECT_EQ(ref.load(), cursor);
    ref.free(cursor);
    EXPECT_TRUE(DestroyCursor(cursor));
    EXPECT_EQ(LoadCursor(module.instance(), MAKEINTRESOURCE(40)), cursor) << "a shared cursor stays";
    EXPECT_EQ(LoadCursor(module.instance(), MAKEINTRESOURCE(41)), nullptr);
}

TEST(ResourceLoader, TheDefaultLoaderReadsTheProgramsResources)
{
    UResourceRef ref(UResourceRef::kBitmap, 1000 - 20000);
    EXPECT_EQ(ref.loader(), &UResLoader::defaultLoader());
    EXPECT_EQ(ref.load(), nullptr) << "before start-up gives the module";
    UResLoader::defaultLoader().setModule(GetModuleHandle(nullptr));
    auto bitmap = static_cast<HBITMAP>(ref.load());
    UResLoader::defaultLoader().setModule(nullptr);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_FALSE(bitmap->image.isNull());
    ref.free(bitmap);
}

} // namespace
