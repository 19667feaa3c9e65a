// Sprites on a memory-host window through a draw port: moves to the same place, smooth moves by strips, long drags
// that leave the window as it was, far moves falling back to hide and show, clipping, and the frame splitting.

#include "frame/gui/draw/sprite.h"

#include "frame/gui/draw/draw_port.h"
#include "frame/gui/draw/screen.h"
#include "tests/frame/gui/draw/draw_test_support.h"

using ardevorz::testing::expectRect;
using ardevorz::testing::TestWindowView;

namespace
{

// A port that records the images it is asked to draw and draws them.
class RecordingPort : public UDrawPort
{
public:
    explicit RecordingPort(UView* view) : UDrawPort(view) {}
    void drawImage(UBitmap* image, const URect& source, const URect& destination, int16_t mode) override
    {
        images.emplace_back(source, destination);
        UDrawPort::drawImage(image, source, destination, mode);
    }
    std::vector<std::pair<URect, URect>> images;
};

int callbacks = 0;
URect lastClip;

void paintBlack(UDrawPort* port, USprite* sprite)
{
    ++callbacks;
    port->getClipRect(lastClip);
    port->setBrush(UColor::kBlack);
    port->fillRect(sprite->getFrame());
}

class SpriteTest : public ardevorz::testing::WindowTest
{
protected:
    SpriteTest()
    {
        ardevorz::testing::ensureGuiApplication();
        handle = createTop(RECT{0, 0, 96, 64}, WS_POPUP | WS_VISIBLE);
        window = new TestWindowView(handle, URect(0, 0, 96, 64));
        screen = new UScreen(window, nullptr);
        // Cells of 4 x 4 in distinct colours, so that any misplaced pixel shows.
        for (int y = 0; y < 64; y += 4)
            for (int x = 0; x < 96; x += 4)
            {
                screen->setBrush(UBrush(UColor(uint16_t((x * 2 + 30) << 8), uint16_t((y * 3 + 20) << 8), 0x8000)));
                screen->fillRect(URect(x, y, x + 4, y + 4));
            }
        callbacks = 0;
    }
    ~SpriteTest() override
    {
        screen->release();
        window->release();
    }

    QImage raster() const { return platform::windowRaster(handle)->copy(); }
    uint32_t at(int x, int y) const { return pixel(handle, x, y); }

    HWND handle = nullptr;
    TestWindowView* window = nullptr;
    UScreen* screen = nullptr;
};

TEST_F(SpriteTest, MovingToTheCurrentPositionChangesNothing)
{
    RecordingPort port(window);
    USprite sprite(URect(10, 10, 30, 20), USprite::kSmooth, paintBlack, UPoint(10, 10), nullptr);
    sprite.show(&port, sprite.getFrame());
    sprite.moveTo(&port, UPoint(15, 12));
    const QImage before = raster();
    const int drawn = callbacks;
    port.images.clear();
    sprite.moveTo(&port, UPoint(15, 12));
    EXPECT_EQ(callbacks, drawn);
    EXPECT_TRUE(port.images.empty());
    EXPECT_TRUE(raster() == before);
    expectRect(sprite.getFrame(), URect(15, 12, 35, 22));
}

TEST_F(SpriteTest, SmoothMovesRestoreStripsAndALongDragLeavesTheWindowAsItWas)
{
    const QImage untouched = raster();
    RecordingPort port(window);
    USprite sprite(URect(10, 10, 30, 20), USprite::kSmooth, paintBlack, UPoint(10, 10), nullptr);
    sprite.moveTo(&port, UPoint(10, 10));
    sprite.show(&port, sprite.getFrame());
    EXPECT_EQ(at(10, 10), 0u);
    port.images.clear();
    sprite.moveTo(&port, UPoint(11, 10));
    ASSERT_EQ(port.images.size(), 1u);
    expectRect(port.images[0].first, URect(0, 0, 1, 10));
    expectRect(port.images[0].second, URect(10, 10, 11, 20));
    EXPECT_EQ(at(10, 10), untouched.pixel(10, 10) & 0xFFFFFF);
    EXPECT_EQ(at(30, 19), 0u);

    // A wandering drag of 50 smooth steps in every direction.
    const int steps[][2] = {{1, 0}, {2, 1}, {-1, 3}, {0, -2}, {-3, -1}, {4, 4}, {-2, 0}, {1, -3}, {5, 2}, {-4, 1}};
    UPoint at(11, 10);
    for (int i = 0; i < 50; ++i)
    {
        at.x += steps[i % 10][0] * (i % 3 + 1);
        at.y += steps[i % 10][1] * (i % 3 + 1);
        sprite.moveTo(&port, at);
    }
    // Then over the window's right edge.
    for (int i = 0; i < 10; ++i)
    {
        at.x += 5;
        sprite.moveTo(&port, at);
    }
    EXPECT_GT(at.x + 20, 96);
    sprite.hide(&port);
    EXPECT_TRUE(raster() == untouched);
}

TEST_F(SpriteTest, DistantMovesHideAndShowAndOnlyTheClippedPartIsSavedAndDrawn)
{
    const QImage untouched = raster();
    RecordingPort port(window);
    USprite sprite(URect(10, 10, 30, 20), USprite::kSmooth, paintBlack, UPoint(10, 10), nullptr);
    sprite.show(&port, sprite.getFrame());
    port.images.clear();
    sprite.moveTo(&port, UPoint(50, 40));
    ASSERT_EQ(port.images.size(), 1u);
    expectRect(port.images[0].first, URect(0, 0, 20, 10));
    expectRect(port.images[0].second, URect(10, 10, 30, 20));
    EXPECT_EQ(at(50, 40), 0u);
    sprite.hide(&port);
    sprite.hide(&port);
    EXPECT_TRUE(raster() == untouched);

    port.setClipRect(URect(0, 0, 20, 64));
    USprite clipped(URect(10, 10, 30, 20), 0, paintBlack, UPoint(0, 0), nullptr);
    clipped.show(&port, URect(0, 0, 96, 64));
    expectRect(lastClip, URect(10, 10, 20, 20));
    EXPECT_EQ(at(19, 10), 0u);
    EXPECT_EQ(at(20, 10), untouched.pixel(20, 10) & 0xFFFFFF);
    clipped.moveTo(&port, UPoint(3, 0));
    clipped.hide(&port);
    EXPECT_TRUE(raster() == untouched);
}

TEST(SpriteSplitTest, SplitsIntoABandAColumnAndTheOverlap)
{
    struct Case
    {
        URect a, b, first, second, third;
    } cases[] = {
        {URect(0, 0, 10, 10), URect(3, 2, 13, 12), URect(0, 0, 10, 2), URect(0, 2, 3, 10), URect(3, 2, 10, 10)},
        {URect(0, 0, 10, 10), URect(-3, -2, 7, 8), URect(0, 8, 10, 10), URect(7, 0, 10, 8), URect(0, 0, 7, 8)},
        {URect(0, 0, 10, 10), URect(0, 4, 10, 14), URect(0, 0, 10, 4), URect(), URect(0, 4, 10, 10)},
        {URect(0, 0, 10, 10), URect(0, 0, 10, 10), URect(), URect(), URect(0, 0, 10, 10)},
        {URect(0, 0, 10, 10), URect(30, 30, 40, 40), URect(), URect(), URect(0, 0, 10, 10)},
    };
    for (const Case& c : cases)
    {
        URect out[3];
        USprite::splitFrames(c.a, c.b, out);
        expectRect(out[0], c.first);
        expectRect(out[1], c.second);
        expectRect(out[2], c.third);
    }
}

} // namespace
