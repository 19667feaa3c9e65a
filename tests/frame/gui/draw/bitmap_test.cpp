// Bitmaps: the image transfer modes on both imaging paths, the disabled rendering, tiling and fitting, a bitmap
// without platform bitmap, copies, extraction and rescaling.

#include "frame/gui/draw/dib.h"
#include "frame/gui/draw/screen.h"
#include "platform/shell/resources.h"
#include "tests/frame/gui/draw/draw_test_support.h"

#include <QBuffer>
#include <span>

using ardevorz::testing::Canvas;
using ardevorz::testing::expectRect;
using ardevorz::testing::RecordingDevice;

namespace
{

class BitmapTest : public ardevorz::testing::WindowTest
{
protected:
    BitmapTest() { ardevorz::testing::ensureGuiApplication(); }
    ~BitmapTest() override
    {
        UPhysicalDrawDevice::setImagingForTesting(true);
        UPhysicalDrawDevice::releaseBlendBuffers();
    }
};

// A 4 x 4 bitmap: white with a black pixel at (1, 1).
UBitmap* whiteWithBlackDot()
{
    auto* bitmap = new UBitmap(UPoint(4, 4));
    bitmap->getHandle()->image.fill(0xFFFFFFFF);
    bitmap->getHandle()->image.setPixel(1, 1, 0xFF000000);
    return bitmap;
}

TEST_F(BitmapTest, TransparentModeLeavesOutWhiteOnBothPaths)
{
    for (const bool imaging : {true, false})
    {
        UPhysicalDrawDevice::setImagingForTesting(imaging);
        UBitmap* bitmap = whiteWithBlackDot();
        Canvas transparent(8, 8, 0xFF0000);
        transparent.device->drawImage(bitmap, URect(0, 0, 4, 4), URect(2, 2, 6, 6), UBitmap::kTransparent);
        EXPECT_EQ(transparent.at(2, 2), 0xFF0000u) << imaging;
        EXPECT_EQ(transparent.at(3, 3), 0u) << imaging;
        Canvas copied(8, 8, 0xFF0000);
        copied.device->drawImage(bitmap, URect(0, 0, 4, 4), URect(2, 2, 6, 6), UBitmap::kCopy);
        EXPECT_EQ(copied.at(2, 2), 0xFFFFFFu) << imaging;
        // A key colour of its own makes mode 4 transparent too; the bitmap itself is unchanged.
        bitmap->setTransparentColor(UColor::named(UColor::kBlack));
        copied.device->drawImage(bitmap, URect(0, 0, 4, 4), URect(0, 0, 4, 4), UBitmap::kCopy);
        EXPECT_EQ(copied.at(1, 1), 0xFF0000u) << imaging;
        EXPECT_EQ(copied.at(0, 0), 0xFFFFFFu) << imaging;
        EXPECT_EQ(bitmap->getHandle()->image.pixel(1, 1) & 0xFFFFFF, 0u);
        bitmap->release();
    }
}

TEST_F(BitmapTest, DisabledModesGreyAndKeepTheKeyTransparent)
{
    UPhysicalDrawDevice::setImagingForTesting(false);
    UBitmap* bitmap = whiteWithBlackDot();
    bitmap->getHandle()->image.setPixel(2, 2, 0xFF636363);
    Canvas disabled(4, 4, 0x000000);
    disabled.device->drawImage(bitmap, URect(0, 0, 4, 4), URect(0, 0, 4, 4), UBitmap::kDisabled);
    // Grey (3 * 99) / 33 = 9 at alpha 80, premultiplied to 9 * 80 >> 8 = 2, over black.
    EXPECT_EQ(disabled.at(2, 2), 0x020202u);
    // White greys as well in mode 5: 765 / 33 = 23 -> 7.
    EXPECT_EQ(disabled.at(0, 0), 0x070707u);
    Canvas keyed(4, 4, 0x000000);
    keyed.device->drawImage(bitmap, URect(0, 0, 4, 4), URect(0, 0, 4, 4), UBitmap::kDisabledKey);
    EXPECT_EQ(keyed.at(0, 0), 0u);
    EXPECT_EQ(keyed.at(2, 2), 0x020202u);
    bitmap->release();

    // A 32-bit pixel (30, 60, 90, 200) becomes grey 16 at alpha 50 and shows over white as 16 + 255 * 205 >> 8.
    auto* dib = new UDIBitmap(UPoint(1, 1), 32, nullptr);
    const uint8_t pixel[4] = {30, 60, 90, 200};
    std::memcpy(dib->getRow(0), pixel, 4);
    Canvas white(2, 2);
    white.device->drawImage(dib, URect(0, 0, 1, 1), URect(0, 0, 1, 1), UBitmap::kDisabled);
    const uint32_t expected = 16 + ((255 * 205) >> 8);
    EXPECT_EQ(white.at(0, 0), expected << 16 | expected << 8 | expected);
    dib->release();
}

TEST_F(BitmapTest, ABitmapWithoutPlatformBitmapOutlinesTheTarget)
{
    UBitmap empty(UPoint(0, 0));
    EXPECT_EQ(empty.getWidth(), 0);
    URect bounds(1, 1, 1, 1);
    expectRect(empty.getBounds(bounds), URect());
    Canvas canvas(16, 16);
    canvas.device->drawImage(&empty, URect(0, 0, 4, 4), URect(2, 2, 8, 8), UBitmap::kCopy);
    EXPECT_EQ(canvas.at(2, 2), 0u);
    EXPECT_EQ(canvas.at(7, 7), 0u);
    EXPECT_EQ(canvas.at(4, 4), 0xFFFFFFu);
    EXPECT_FALSE(empty.drawAlpha(canvas.device, URect(0, 0, 4, 4), URect(2, 2, 8, 8), 128, 4));
    EXPECT_TRUE(empty.drawAlpha(canvas.device, URect(0, 0, 4, 4), URect(2, 2, 8, 8), 0, 4));
    EXPECT_EQ(empty.extract(URect(0, 0, 2, 2)), nullptr);
    // A null image draws nothing.
    canvas.device->drawBitmap(nullptr, UPoint(0, 0), UBitmap::kCopy);
}

TEST_F(BitmapTest, TilingDrawsWholeTilesThenTheStrip)
{
    UBitmap bitmap(UPoint(10, 10));
    UBitmap surface(UPoint(4, 4));
    auto* device = new RecordingDevice(&surface);
    drawBitmapTiledH(device, &bitmap, URect(0, 0, 25, 10), URect(0, 0, 100, 100));
    ASSERT_EQ(device->images.size(), 3u);
    expectRect(device->images[0].destination, URect(0, 0, 10, 10));
    expectRect(device->images[1].destination, URect(10, 0, 20, 10));
    expectRect(device->images[2].source, URect(0, 0, 5, 10));
    expectRect(device->images[2].destination, URect(20, 0, 25, 10));
    // Tiles wholly left of the clip are skipped.
    device->images.clear();
    drawBitmapTiledH(device, &bitmap, URect(0, 0, 25, 10), URect(11, 0, 100, 100));
    ASSERT_EQ(device->images.size(), 2u);
    expectRect(device->images[0].destination, URect(10, 0, 20, 10));
    device->images.clear();
    drawBitmapTiled(device, &bitmap, URect(0, 0, 20, 15), URect(0, 0, 100, 100));
    EXPECT_EQ(device->images.size(), 4u);
    UBitmap narrow(UPoint(0, 10));
    device->images.clear();
    drawBitmapTiledV(device, &narrow, URect(0, 0, 25, 10), URect(0, 0, 100, 100));
    drawBitmapTiledH(device, &narrow, URect(0, 0, 25, 10), URect(0, 0, 100, 100));
    EXPECT_TRUE(device->images.empty());
    device->release();
}

TEST_F(BitmapTest, FittingScalesOnlyWhatDoesNotFit)
{
    UBitmap wide(UPoint(100, 50));
    UBitmap small(UPoint(20, 10));
    UBitmap surface(UPoint(4, 4));
    auto* device = new RecordingDevice(&surface);
    drawBitmapFitted(device, &wide, URect(0, 0, 50, 50), false);
    drawBitmapFitted(device, &small, URect(0, 0, 50, 50), false);
    drawBitmapFitted(device, &small, URect(0, 0, 50, 50), true);
    ASSERT_EQ(device->images.size(), 3u);
    expectRect(device->images[0].destination, URect(0, 12, 50, 37));
    expectRect(device->images[1].destination, URect(15, 20, 35, 30));
    expectRect(device->images[2].destination, URect(0, 12, 50, 37));
    device->release();
}

TEST_F(BitmapTest, CopiesExtractsAndResizesKeepPixels)
{
    UBitmap* bitmap = whiteWithBlackDot();
    bitmap->setTransparentColor(UColor::named(UColor::kRed));
    UBitmap* copy = static_cast<UBitmap*>(bitmap->clone());
    EXPECT_EQ(copy->getHandle()->image.pixel(1, 1) & 0xFFFFFF, 0u);
    EXPECT_EQ(copy->getTransparentColor()->getRGB(), 0xFF0000u);
    UBitmap* part = bitmap->extract(URect(1, 1, 3, 3));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->getWidth(), 2);
    EXPECT_EQ(part->getHandle()->image.pixel(0, 0) & 0xFFFFFF, 0u);
    EXPECT_TRUE(part->hasTransparentColor());
    EXPECT_EQ(bitmap->extract(URect(2, 2, 2, 4)), nullptr);
    bitmap->fill(UColor::named(UColor::kBlue));
    EXPECT_EQ(bitmap->getHandle()->image.pixel(3, 3) & 0xFFFFFF, 0x0000FFu);
    EXPECT_TRUE(bitmap->resize(UPoint(8, 2)));
    EXPECT_EQ(bitmap->getWidth(), 8);
    EXPECT_EQ(bitmap->getHeight(), 2);
    EXPECT_EQ(bitmap->getHandle()->image.pixel(7, 1) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(bitmap->getBitDepth(), 24);
    for (UBitmap* b : {bitmap, copy, part})
        b->release();
}

TEST_F(BitmapTest, CopyFromDeviceReadsTheWindow)
{
    HWND handle = createTop(RECT{0, 0, 40, 40}, WS_POPUP | WS_VISIBLE);
    HDC dc = GetDC(handle);
    RECT square{5, 5, 10, 10};
    FillRect(dc, &square, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(handle, dc);
    ardevorz::testing::TestWindowView view(handle, URect(0, 0, 40, 40));
    auto* screen = new UScreen(&view, nullptr);
    UBitmap bitmap(UPoint(10, 10));
    bitmap.getHandle()->image.fill(0xFFFFFFFF);
    EXPECT_TRUE(bitmap.copyFromDevice(screen, URect(5, 5, 10, 10), URect(0, 0, 5, 5), 4));
    EXPECT_EQ(bitmap.getHandle()->image.pixel(0, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(bitmap.getHandle()->image.pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);

    // While the window is painted only the part being repainted is copied, moved along with the copy.
    ValidateRect(handle, nullptr);
    RECT left{0, 0, 7, 40};
    InvalidateRect(handle, &left, FALSE);
    PAINTSTRUCT paint;
    ASSERT_TRUE(BeginPaint(handle, &paint));
    for (bool painting : {true, false})
    {
        bitmap.getHandle()->image.fill(0xFFFFFFFF);
        EXPECT_TRUE(bitmap.copyFromDevice(screen, URect(5, 5, 10, 10), URect(2, 2, 7, 7), 4));
        EXPECT_EQ(bitmap.getHandle()->image.pixel(3, 6) & 0xFFFFFF, 0u) << painting;
        EXPECT_EQ(bitmap.getHandle()->image.pixel(4, 2) & 0xFFFFFF, painting ? 0xFFFFFFu : 0u);
        if (painting)
            EndPaint(handle, &paint);
    }
    screen->release();
}

// A module with one bitmap resource (number 7 + 20000) that counts how often it is searched.
class CountingModule : public platform::ResourceModule
{
public:
    CountingModule() : ResourceModule(records()) {}
    const platform::ResourceRecord* find(platform::ResourceType type, int id) const override
    {
        ++searches;
        return ResourceModule::find(type, id);
    }
    static std::span<const platform::ResourceRecord> records()
    {
        static const QByteArray bytes = []
        {
            QImage image(3, 2, QImage::Format_RGB32);
            image.fill(0xFF00FF00);
            QByteArray data;
            QBuffer buffer(&data);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            return data;
        }();
        static const platform::ResourceRecord table[] = {
            {uint16_t(platform::ResourceType::Bitmap), 20007, reinterpret_cast<const unsigned char*>(bytes.data()),
             reinterpret_cast<const unsigned char*>(bytes.data()) + bytes.size()}};
        return table;
    }
    mutable int searches = 0;
};

TEST_F(BitmapTest, ResourceBitmapsLoadOnceAndAMissingOneIsLookedForOnce)
{
    CountingModule module;
    UResLoader loader(module.instance());
    UBitmapResource present(7 + 65536, &loader);
    EXPECT_EQ(module.searches, 0);
    EXPECT_EQ(present.getWidth(), 3);
    EXPECT_EQ(present.getHeight(), 2);
    Canvas canvas(8, 8);
    EXPECT_TRUE(present.draw(canvas.device, URect(0, 0, 3, 2), URect(1, 1, 4, 3), UBitmap::kCopy));
    EXPECT_EQ(canvas.at(1, 1), 0x00FF00u);
    EXPECT_EQ(module.searches, 1);
    UBitmapResource* copy = static_cast<UBitmapResource*>(present.clone());
    EXPECT_TRUE(copy->isLoaded());
    EXPECT_EQ(copy->getWidth(), 3);
    copy->release();

    UBitmapResource missing(8, &loader);
    const int before = module.searches;
    EXPECT_EQ(missing.getHandle(), nullptr);
    EXPECT_TRUE(missing.draw(canvas.device, URect(0, 0, 3, 2), URect(4, 4, 8, 8), UBitmap::kCopy));
    EXPECT_EQ(missing.getWidth(), 0);
    EXPECT_EQ(module.searches, before + 1);
}

} // namespace
