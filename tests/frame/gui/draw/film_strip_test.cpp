// Film strips: frame rectangles of horizontal and vertical strips, positions, counts below 1, drawing the current
// frame, the shared key colour, and indexes and positions far outside the strip.

#include "frame/gui/draw/film_strip.h"
#include "tests/frame/gui/draw/draw_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using ardevorz::testing::Canvas;
using ardevorz::testing::expectRect;

namespace
{

class FilmStripTest : public ardevorz::testing::WindowTest
{
protected:
    FilmStripTest() { ardevorz::testing::ensureGuiApplication(); }
};

// Five 20 x 20 frames side by side, frame i filled with grey i * 40.
UBitmap* fiveFrames()
{
    auto* source = new UBitmap(UPoint(100, 20));
    QImage& image = source->getHandle()->image;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x)
            image.setPixel(x, y, 0xFF000000 | 0x010101u * uint32_t(x / 20 * 40));
    return source;
}

TEST_F(FilmStripTest, FramesOfHorizontalAndVerticalStrips)
{
    UBitmap* source = fiveFrames();
    UFilmStrip strip(source, 5, 1, 50, 0);
    URect r;
    expectRect(strip.frameRect(r, 2), URect(40, 0, 60, 20));
    expectRect(strip.frameRectAt(r, 0.5f), URect(40, 0, 60, 20));
    expectRect(strip.frameRectAt(r, 0.0f), URect(0, 0, 20, 20));
    expectRect(strip.frameRectAt(r, 1.0f), URect(80, 0, 100, 20));
    EXPECT_EQ(strip.getWidth(), 20);
    EXPECT_EQ(strip.getHeight(), 20);
    EXPECT_EQ(strip.frameInterval, 50);

    auto* tall = new UBitmap(UPoint(10, 31));
    UFilmStrip vertical(tall, 3, 0, 0, 0);
    expectRect(vertical.frameRect(r, 2), URect(0, 20, 10, 30));
    EXPECT_EQ(vertical.getHeight(), 10);
    EXPECT_EQ(vertical.getWidth(), 10);
    tall->release();

    for (const int32_t count : {0, -7})
    {
        UFilmStrip whole(source, count, 1, 0, 0);
        EXPECT_EQ(whole.getFrameCount(), 1);
        expectRect(whole.frameRect(r, 0), URect(0, 0, 100, 20));
        expectRect(whole.getBounds(r), URect(0, 0, 100, 20));
    }
    source->release();
}

TEST_F(FilmStripTest, TheStripDrawsItsCurrentFrameAndSharesTheKeyColour)
{
    UBitmap* source = fiveFrames();
    auto* strip = new UFilmStrip(source, 5, 1, 0, 0);
    source->release();
    strip->setFrame(3);
    Canvas canvas(40, 40);
    canvas.device->drawBitmap(strip, UPoint(10, 10), UBitmap::kCopy);
    EXPECT_EQ(canvas.at(10, 10), 0x787878u);
    EXPECT_EQ(canvas.at(29, 29), 0x787878u);
    EXPECT_EQ(canvas.at(30, 30), 0xFFFFFFu);
    strip->drawFrameAt(canvas.device, UPoint(0, 0), 0.25f);
    EXPECT_EQ(canvas.at(0, 0), 0x282828u);
    EXPECT_EQ(strip->getFrame(), 3);

    UFilmStrip other(*strip);
    strip->setTransparentColor(UColor::named(UColor::kBlack));
    EXPECT_TRUE(other.hasTransparentColor());
    EXPECT_EQ(other.getFrame(), 3);
    strip->release();
    // The copy keeps the source alive: frame 0 is black and now transparent.
    other.setFrame(0);
    canvas.device->drawBitmap(&other, UPoint(0, 0), UBitmap::kCopy);
    EXPECT_EQ(canvas.at(0, 0), 0x282828u);
}

TEST_F(FilmStripTest, WildIndexesAndPositionsComputeWithoutOverflow)
{
    UBitmap* source = fiveFrames();
    UFilmStrip strip(source, 5, 1, 0, 0);
    URect r;
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    expectRect(strip.frameRect(r, kMax), URect(kMax, 0, kMax, 20));
    expectRect(strip.frameRect(r, kMin), URect(kMin, 0, kMin, 20));
    expectRect(strip.frameRectAt(r, std::nanf("")), URect(0, 0, 20, 20));
    expectRect(strip.frameRectAt(r, 1e30f), URect(kMax, 0, kMax, 20));
    expectRect(strip.frameRectAt(r, -INFINITY), URect(kMin, 0, kMin, 20));
    Canvas canvas(40, 40);
    strip.setFrame(kMax);
    canvas.device->drawBitmap(&strip, UPoint(0, 0), UBitmap::kCopy);
    strip.drawFrame(canvas.device, UPoint(kMax - 5, 0), 7);
    strip.drawFrame(canvas.device, UPoint(0, 0), -3);
    EXPECT_EQ(canvas.at(0, 0), 0xFFFFFFu);
    source->release();

    UFilmStrip empty;
    EXPECT_EQ(empty.getWidth(), 0);
    EXPECT_EQ(empty.getHandle(), nullptr);
    canvas.device->drawBitmap(&empty, UPoint(0, 0), UBitmap::kCopy);
}

} // namespace
