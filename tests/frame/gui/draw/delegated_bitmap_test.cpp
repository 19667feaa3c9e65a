// Delegated, animated and dynamic bitmaps: the nine-part drawing stretched and tiled, short destinations, the
// delegate's own picture at its size, an animation taking over, and inner rectangles that make no sense.

#include "frame/gui/draw/delegated_bitmap.h"
#include "tests/frame/gui/draw/draw_test_support.h"

#include <gtest/gtest.h>

using ardevorz::testing::Canvas;
using ardevorz::testing::expectRect;

namespace
{

// Records every draw request the dynamic bitmap makes of it, with real pixels behind.
class RecordingBitmap : public UBitmap
{
public:
    explicit RecordingBitmap(const UPoint& size) : UBitmap(size) {}
    bool draw(UDrawDevice* device, const URect& source, const URect& destination, int16_t mode) override
    {
        draws.push_back({source, destination});
        return UBitmap::draw(device, source, destination, mode);
    }
    std::vector<std::pair<URect, URect>> draws;
};

class Animation : public UAnimation
{
public:
    bool draw(UDrawDevice*, const URect&, const URect& destination) override
    {
        seen.push_back(destination);
        return answer;
    }
    bool answer = true;
    std::vector<URect> seen;
};

class DelegatedBitmapTest : public ardevorz::testing::WindowTest
{
protected:
    DelegatedBitmapTest() { ardevorz::testing::ensureGuiApplication(); }
};

struct Expected
{
    URect source;
    URect destination;
};

void expectDraws(const RecordingBitmap& bitmap, const std::vector<Expected>& expected)
{
    ASSERT_EQ(bitmap.draws.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(i);
        expectRect(bitmap.draws[i].first, expected[i].source);
        expectRect(bitmap.draws[i].second, expected[i].destination);
    }
}

TEST_F(DelegatedBitmapTest, NinePartsStretchIntoTheDestination)
{
    auto* delegate = new RecordingBitmap(UPoint(30, 30));
    UDynamicBitmap dynamic(delegate, 0, URect(10, 10, 20, 20));
    EXPECT_EQ(dynamic.getWidth(), 30);
    EXPECT_TRUE(dynamic.isKindOf("UDelegatedBitmap"));
    Canvas canvas(100, 60);
    canvas.device->drawImage(&dynamic, URect(30, 30), URect(0, 0, 100, 60), UBitmap::kCopy);
    expectDraws(*delegate, {{URect(0, 0, 10, 10), URect(0, 0, 10, 10)},
                            {URect(10, 0, 20, 10), URect(10, 0, 90, 10)},
                            {URect(20, 0, 30, 10), URect(90, 0, 100, 10)},
                            {URect(0, 10, 10, 20), URect(0, 10, 10, 50)},
                            {URect(10, 10, 20, 20), URect(10, 10, 90, 50)},
                            {URect(20, 10, 30, 20), URect(90, 10, 100, 50)},
                            {URect(0, 20, 10, 30), URect(0, 50, 10, 60)},
                            {URect(10, 20, 20, 30), URect(10, 50, 90, 60)},
                            {URect(20, 20, 30, 30), URect(90, 50, 100, 60)}});
    delegate->release();
}

TEST_F(DelegatedBitmapTest, HorizontalTilingRepeatsTheEdgeAndAShortDestinationCutsTheTopRow)
{
    auto* delegate = new RecordingBitmap(UPoint(30, 30));
    UDynamicBitmap tiled(delegate, UDynamicBitmap::kTileHorizontally, URect(10, 10, 20, 20));
    Canvas canvas(100, 60);
    canvas.device->drawImage(&tiled, URect(30, 30), URect(0, 0, 100, 60), UBitmap::kCopy);
    std::vector<int32_t> topTiles;
    for (const auto& [source, destination] : delegate->draws)
        if (source.top == 0 && source.left == 10)
        {
            EXPECT_EQ(destination.getWidth(), 10);
            topTiles.push_back(destination.left);
        }
    EXPECT_EQ(topTiles, (std::vector<int32_t>{10, 20, 30, 40, 50, 60, 70, 80}));

    delegate->draws.clear();
    UDynamicBitmap stretched(delegate, 0, URect(10, 10, 20, 20));
    canvas.device->drawImage(&stretched, URect(30, 30), URect(0, 0, 100, 15), UBitmap::kCopy);
    expectDraws(*delegate, {{URect(0, 0, 10, 5), URect(0, 0, 10, 5)},
                            {URect(10, 0, 20, 5), URect(10, 0, 90, 5)},
                            {URect(20, 0, 30, 5), URect(90, 0, 100, 5)},
                            {URect(0, 20, 10, 30), URect(0, 5, 10, 15)},
                            {URect(10, 20, 20, 30), URect(10, 5, 90, 15)},
                            {URect(20, 20, 30, 30), URect(90, 5, 100, 15)}});
    delegate->release();
}

TEST_F(DelegatedBitmapTest, AtTheDelegatesSizeThePictureIsTheDelegates)
{
    auto* delegate = new UBitmap(UPoint(30, 30));
    QImage& image = delegate->getHandle()->image;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            image.setPixel(x, y, 0xFF000000 | uint32_t(x * 8) << 16 | uint32_t(y * 8) << 8 | 0x40);
    for (const int32_t flags : {0, 1, 2, 3})
    {
        UDynamicBitmap dynamic(delegate, flags, URect(10, 10, 20, 20));
        Canvas direct(30, 30), nine(30, 30);
        direct.device->drawBitmap(delegate, UPoint(0, 0), UBitmap::kCopy);
        nine.device->drawBitmap(&dynamic, UPoint(0, 0), UBitmap::kCopy);
        EXPECT_TRUE(nine.bitmap.getHandle()->image == direct.bitmap.getHandle()->image) << flags;
    }
    delegate->release();
}

TEST_F(DelegatedBitmapTest, SenselessInnerRectanglesAndTinyDestinationsDrawNoEmptyParts)
{
    const URect inners[] = {URect(20, 20, 10, 10), URect(-5, -5, 40, 40), URect(0, 0, 30, 30), URect(15, 15, 15, 15)};
    const URect destinations[] = {URect(0, 0, 3, 3), URect(0, 0, 0, 0), URect(10, 10, 5, 5), URect(0, 0, 100, 1)};
    for (const URect& inner : inners)
        for (const URect& destination : destinations)
            for (const int32_t flags : {0, 3})
            {
                auto* delegate = new RecordingBitmap(UPoint(30, 30));
                UDynamicBitmap dynamic(delegate, flags, inner);
                Canvas canvas(100, 60);
                canvas.device->drawImage(&dynamic, URect(30, 30), destination, UBitmap::kCopy);
                for (const auto& [source, target] : delegate->draws)
                {
                    EXPECT_FALSE(source.isEmpty());
                    EXPECT_FALSE(target.isEmpty());
                }
                delegate->release();
            }
}

TEST_F(DelegatedBitmapTest, AnAnimationAnsweringTrueSuppressesTheDelegate)
{
    auto* delegate = new RecordingBitmap(UPoint(8, 8));
    UAnimatedBitmap animated(delegate);
    Canvas canvas(16, 16);
    canvas.device->drawBitmap(&animated, UPoint(2, 2), UBitmap::kCopy);
    EXPECT_EQ(delegate->draws.size(), 1u);
    Animation animation;
    animated.setAnimation(&animation);
    canvas.device->drawBitmap(&animated, UPoint(2, 2), UBitmap::kCopy);
    EXPECT_EQ(delegate->draws.size(), 1u);
    ASSERT_EQ(animation.seen.size(), 1u);
    expectRect(animation.seen[0], URect(2, 2, 10, 10));
    animation.answer = false;
    canvas.device->drawBitmap(&animated, UPoint(2, 2), UBitmap::kCopy);
    EXPECT_EQ(delegate->draws.size(), 2u);

    // Delegated bitmaps pass requests on and keep their delegate alive.
    animated.setTransparentColor(UColor::named(UColor::kBlack));
    EXPECT_TRUE(delegate->hasTransparentColor());
    EXPECT_FALSE(animated.resize(UPoint(3, 3)));
    EXPECT_EQ(animated.getHeight(), 8);
    delegate->release();
    auto* copy = static_cast<UAnimatedBitmap*>(animated.clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getDelegate(), delegate);
    copy->release();
    EXPECT_EQ(animated.getWidth(), 8);
}

} // namespace
