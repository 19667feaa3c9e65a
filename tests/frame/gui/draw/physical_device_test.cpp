// The physical draw device: pixel-exact rectangles, lines and dotted lines, pen modes, pattern fills, clipping, the
// applied-state cache, text placement and the software alpha blend.

#include "frame/gui/draw/dib.h"
#include "tests/frame/gui/draw/draw_test_support.h"

#include <QPainter>
#include <algorithm>
#include <set>

using ardevorz::testing::Canvas;
using ardevorz::testing::RecordingDevice;

namespace
{

class PhysicalDeviceTest : public ardevorz::testing::WindowTest
{
protected:
    PhysicalDeviceTest() { ardevorz::testing::ensureGuiApplication(); }
    ~PhysicalDeviceTest() override { UPhysicalDrawDevice::setImagingForTesting(true); }
};

using Pixels = std::vector<std::pair<int, int>>;

TEST_F(PhysicalDeviceTest, FrameRectSetsOnlyTheOutline)
{
    Canvas canvas;
    canvas.device->setPen(UColor::kBlack);
    canvas.device->frameRect(URect(10, 10, 20, 20));
    const Pixels changed = canvas.changed();
    EXPECT_EQ(changed.size(), 36u);
    for (const auto& [x, y] : changed)
    {
        EXPECT_TRUE(x >= 10 && x <= 19 && y >= 10 && y <= 19) << x << "," << y;
        EXPECT_TRUE(x == 10 || x == 19 || y == 10 || y == 19) << x << "," << y;
    }
}

TEST_F(PhysicalDeviceTest, SolidLinesSetBothEndsWhenOnePixelWide)
{
    struct Case
    {
        UPoint from, to;
        int32_t width;
        Pixels expected;
    };
    const Case cases[] = {
        {{5, 5}, {5, 9}, 1, {{5, 5}, {5, 6}, {5, 7}, {5, 8}, {5, 9}}},
        {{5, 9}, {5, 5}, 1, {{5, 5}, {5, 6}, {5, 7}, {5, 8}, {5, 9}}},
        {{3, 3}, {3, 0}, 1, {{3, 0}, {3, 1}, {3, 2}, {3, 3}}},
        {{2, 4}, {6, 4}, 1, {{2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}}},
        // A diagonal leaves its right end out.
        {{0, 0}, {3, 3}, 1, {{0, 0}, {1, 1}, {2, 2}}},
        {{3, 0}, {0, 3}, 1, {{0, 3}, {1, 2}, {2, 1}}},
    };
    for (const Case& c : cases)
    {
        Canvas canvas(16, 16);
        UPen pen(UColor::kBlack);
        pen.width = c.width;
        canvas.device->setPen(pen);
        canvas.device->moveTo(c.from);
        canvas.device->lineTo(c.to);
        Pixels changed = canvas.changed();
        std::sort(changed.begin(), changed.end());
        Pixels expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(changed, expected) << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
    }
}

TEST_F(PhysicalDeviceTest, WidePenAddsNoEndPixelAndPenPositionFollows)
{
    Canvas canvas(16, 16);
    UPen pen(UColor::kBlack);
    pen.width = 2;
    canvas.device->setPen(pen);
    canvas.device->moveTo(UPoint(5, 3));
    canvas.device->lineTo(UPoint(5, 0));
    EXPECT_NE(canvas.at(5, 0), 0xFFFFFFu);
    EXPECT_EQ(canvas.at(5, 3), 0xFFFFFFu);
    EXPECT_EQ(canvas.at(4, 3), 0xFFFFFFu);
    // The far end is clamped; the pen position is the target even when nothing is drawn.
    canvas.device->setClipRect(URect(0, 0, 0, 0));
    canvas.device->lineTo(UPoint(9, 9));
    canvas.device->setClipRect(URect(0, 0, 16, 16));
    canvas.device->setPen(UColor::kBlack);
    canvas.device->lineTo(UPoint(9, 100000));
    EXPECT_EQ(canvas.at(9, 9), 0u);
    EXPECT_EQ(canvas.at(9, 15), 0u);
}

TEST_F(PhysicalDeviceTest, DottedLinesKeepTheirPhase)
{
    struct Case
    {
        UPoint from, to;
        std::set<int> xs;
    };
    // From -3 the dots fall on odd columns (-1 is outside the bitmap).
    const Case cases[] = {{{-3, 5}, {4, 5}, {1, 3}}, {{0, 5}, {4, 5}, {0, 2, 4}}, {{4, 5}, {0, 5}, {0, 2, 4}}};
    for (const Case& c : cases)
    {
        Canvas canvas(16, 16);
        UPen pen(UColor::kBlack);
        pen.style = 2;
        canvas.device->setPen(pen);
        canvas.device->moveTo(c.from);
        canvas.device->lineTo(c.to);
        std::set<int> xs;
        for (const auto& [x, y] : canvas.changed())
        {
            EXPECT_EQ(y, 5);
            xs.insert(x);
        }
        EXPECT_EQ(xs, c.xs) << c.from.x;
    }
    // A dotted diagonal runs from the upper right to the lower left, every second row.
    Canvas canvas(16, 16);
    UPen pen(UColor::kBlack);
    pen.style = 1;
    canvas.device->setPen(pen);
    canvas.device->moveTo(UPoint(10, 0));
    canvas.device->lineTo(UPoint(0, 10));
    EXPECT_EQ(canvas.at(10, 0), 0u);
    EXPECT_EQ(canvas.at(8, 2), 0u);
    EXPECT_EQ(canvas.at(9, 1), 0xFFFFFFu);
    EXPECT_EQ(canvas.at(0, 10), 0u);
}

TEST_F(PhysicalDeviceTest, PenModesAndInversionAreBitwise)
{
    struct Case
    {
        int16_t mode;
        uint32_t expected;
    };
    const uint32_t surface = 0x0F3C55;
    const uint32_t color = 0x30F00F;
    for (const Case& c : {Case{UPen::kMerge, surface | color}, Case{UPen::kNotXor, ~(surface ^ color) & 0xFFFFFF},
                          Case{UPen::kCopy, color}})
    {
        Canvas canvas(8, 8, surface);
        UPen pen(UColor::fromRGB(color));
        pen.mode = c.mode;
        canvas.device->setPen(pen);
        canvas.device->moveTo(UPoint(1, 1));
        canvas.device->lineTo(UPoint(1, 4));
        EXPECT_EQ(canvas.at(1, 2), c.expected) << c.mode;
        EXPECT_EQ(canvas.at(2, 2), surface);
    }
    Canvas canvas(8, 8, surface);
    canvas.device->invertRect(URect(2, 2, 4, 4));
    EXPECT_EQ(canvas.at(2, 2), ~surface & 0xFFFFFF);
    EXPECT_EQ(canvas.at(4, 4), surface);
    canvas.device->invertRect(URect(2, 2, 4, 4));
    EXPECT_EQ(canvas.at(2, 2), surface);
}

TEST_F(PhysicalDeviceTest, PatternTilesStartAtTheRectangleCorner)
{
    UBitmap pattern(UPoint(16, 16));
    pattern.getHandle()->image.fill(0xFF0000FF);
    pattern.getHandle()->image.setPixel(0, 0, 0xFFFF0000);
    Canvas canvas(48, 48);
    canvas.device->setBrush(UBrush(&pattern));
    canvas.device->fillRect(URect(5, 5, 25, 25));
    for (const auto& [x, y] : {std::pair{5, 5}, std::pair{21, 5}, std::pair{5, 21}, std::pair{21, 21}})
        EXPECT_EQ(canvas.at(x, y), 0xFF0000u) << x << "," << y;
    EXPECT_EQ(canvas.at(6, 6), 0x0000FFu);
    EXPECT_EQ(canvas.at(4, 5), 0xFFFFFFu);
    // The last tiles are cut only by the context's clip.
    EXPECT_EQ(canvas.at(30, 5), 0x0000FFu);
}

TEST_F(PhysicalDeviceTest, EmptyClipsAndRectanglesDrawNothing)
{
    Canvas canvas(32, 32);
    canvas.device->setBrush(UColor::kBlack);
    canvas.device->setPen(UColor::kBlack);
    canvas.device->fillRect(URect(10, 10, 5, 20));
    canvas.device->frameRect(URect(3, 3, 3, 9));
    canvas.device->invertRect(URect(8, 8, 8, 8));
    canvas.device->drawRoundRect(URect(4, 4, 2, 2), 3);
    URect clip;
    canvas.device->setClipRect(URect(10, 10, 0, 0));
    canvas.device->getClipRect(clip);
    ardevorz::testing::expectRect(clip, URect(0, 0, 0, 0));
    canvas.device->fillRect(URect(0, 0, 32, 32));
    canvas.device->lineTo(UPoint(20, 0));
    canvas.device->fillEllipse(URect(0, 0, 20, 20));
    canvas.device->invertRect(URect(0, 0, 32, 32));
    UFont font(int16_t(0), "DejaVu Sans", 12);
    canvas.device->setFont(font);
    canvas.device->drawString("text", UPoint(2, 20));
    EXPECT_TRUE(canvas.changed().empty());
    // Far-out text positions are refused before they reach the platform.
    canvas.device->setClipRect(URect(0, 0, 32, 32));
    canvas.device->drawString("text", UPoint(40000, 20));
    canvas.device->drawString(nullptr, UPoint(2, 20));
    EXPECT_TRUE(canvas.changed().empty());
    canvas.device->drawString("text", UPoint(2, 20));
    EXPECT_FALSE(canvas.changed().empty());
}

TEST_F(PhysicalDeviceTest, PlatformObjectsAreMadeOnlyWhenTheWantedOnesDiffer)
{
    Canvas canvas;
    canvas.device->setBrush(UColor::kRed);
    canvas.device->fillRect(URect(0, 0, 4, 4));
    HBRUSH first = canvas.device->getCreatedBrush();
    ASSERT_NE(first, nullptr);
    canvas.device->setBrush(UColor::kRed);
    canvas.device->fillRect(URect(4, 4, 8, 8));
    EXPECT_EQ(canvas.device->getCreatedBrush(), first);
    canvas.device->setBrush(UColor::kBlue);
    canvas.device->fillRect(URect(4, 4, 8, 8));
    EXPECT_NE(canvas.device->getCreatedBrush(), first);
    EXPECT_EQ(canvas.at(5, 5), 0x0000FFu);

    UFont font(int16_t(0), "DejaVu Sans", 12);
    canvas.device->setFont(font);
    canvas.device->getStringWidth("a");
    HFONT created = canvas.device->getCreatedFont();
    canvas.device->drawString("ab", UPoint(0, 20));
    EXPECT_EQ(canvas.device->getCreatedFont(), created);
    font.setSize(20);
    canvas.device->setFont(font);
    canvas.device->drawString("ab", UPoint(0, 40));
    EXPECT_NE(canvas.device->getCreatedFont(), created);
}

TEST_F(PhysicalDeviceTest, StringsArePlacedByTheAlignmentFormulas)
{
    UBitmap bitmap(UPoint(8, 8));
    auto* device = new RecordingDevice(&bitmap);
    device->setFont(UFont(int16_t(0), "DejaVu Sans", 12));
    const int32_t width = device->getStringWidth("Quenvar");
    UFontMetrics metrics;
    device->getFontMetrics(metrics);
    ASSERT_GT(width, 0);
    ASSERT_GT(metrics.ascent, 0);
    const URect r(10, 20, 210, 80);
    device->drawStringInRect("Quenvar", r, 0, 7);
    device->drawStringInRect("Quenvar", r, 0x21, 7);
    device->drawStringInRect("Quenvar", r, 0x12, 7);
    ASSERT_EQ(device->strings.size(), 3u);
    EXPECT_EQ(device->strings[0].second.x, 10 + (200 - width) / 2);
    EXPECT_EQ(device->strings[0].second.y, 20 + (60 - metrics.ascent - metrics.descent) / 2 + metrics.ascent);
    EXPECT_EQ(device->strings[1].second.x, 17);
    EXPECT_EQ(device->strings[1].second.y, 80);
    EXPECT_EQ(device->strings[2].second.x, 210 - width - 7 - 1);
    EXPECT_EQ(device->strings[2].second.y, 20 + metrics.ascent - metrics.descent);
    // One character, whatever follows it in memory.
    device->drawChar("xyz"[0], UPoint(1, 2));
    EXPECT_EQ(device->strings.back().first, "x");
    URect extent(5, 5, 5, 5);
    device->getStringExtent("", extent);
    ardevorz::testing::expectRect(extent, URect(0, 0, 0, metrics.height));
    EXPECT_GT(metrics.height, 0);
    device->release();
}

TEST_F(PhysicalDeviceTest, SymbolFacesTakeTextByteByByte)
{
    Canvas canvas;
    canvas.device->setFont(UFont(int16_t(SYMBOL_CHARSET << 8), "DejaVu Sans", 12));
    // Two bytes of one UTF-8 character are two symbols.
    const int32_t symbols = canvas.device->getStringWidth("\xC3\xA9");
    canvas.device->setFont(UFont(int16_t(0), "DejaVu Sans", 12));
    const int32_t decoded = canvas.device->getStringWidth("\xC3\xA9");
    EXPECT_GT(symbols, decoded);
}

TEST_F(PhysicalDeviceTest, SoftAlphaBlendIsExact)
{
    UPhysicalDrawDevice::setImagingForTesting(false);
    Canvas canvas(8, 8, 0x646464);
    auto* source = new UDIBitmap(UPoint(4, 4), 24, nullptr);
    source->fill(UColor::fromRGB(0xC8C8C8));
    canvas.device->drawImageAlpha(source, URect(0, 0, 4, 4), URect(2, 2, 6, 6), 128, 4);
    const uint32_t blended = (200 * 128 + 100 * 127) >> 8;
    EXPECT_EQ(canvas.at(2, 2), blended << 16 | blended << 8 | blended);
    EXPECT_EQ(canvas.at(1, 1), 0x646464u);
    canvas.device->drawImageAlpha(source, URect(0, 0, 4, 4), URect(2, 2, 6, 6), 255, 4);
    EXPECT_EQ(canvas.at(3, 3), 0xC8C8C8u);
    // Opacity 0 draws nothing.
    source->fill(UColor::fromRGB(0));
    canvas.device->drawImageAlpha(source, URect(0, 0, 4, 4), URect(2, 2, 6, 6), 0, 4);
    EXPECT_EQ(canvas.at(3, 3), 0xC8C8C8u);
    EXPECT_FALSE(
        UPhysicalDrawDevice::softAlphaBlend(canvas.device, URect(3, 3, 3, 8), source, URect(0, 0, 4, 4), 128, 4));
    source->release();
    UPhysicalDrawDevice::releaseBlendBuffers();
}

TEST_F(PhysicalDeviceTest, TextDrawnAgainGivesThePaintersPicture)
{
    // Kerning, ligatures, accents and right-to-left runs, each drawn twice (the second time from the kept layout).
    for (const char* text : {"Quenvar bench string", "ffi fl AV Wa", "\xC3\x85ngstr\xC3\xB6m 12,5",
                             "abc \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D def", "tab\there"})
        for (int round = 0; round < 2; ++round)
        {
            Canvas canvas(200, 30);
            canvas.device->setFont(UFont(int16_t(0), "DejaVu Sans", 12));
            canvas.device->drawString(text, UPoint(3, 20));
            QImage expected(200, 30, QImage::Format_RGB32);
            expected.fill(0xFFFFFFFF);
            {
                QPainter painter(&expected);
                painter.setFont(canvas.device->getCreatedFont()->font);
                painter.setPen(Qt::black);
                painter.drawText(QPoint(3, 20), QString::fromUtf8(text));
            }
            EXPECT_TRUE(canvas.bitmap.getHandle()->image.convertToFormat(QImage::Format_RGB32) == expected)
                << text << " round " << round;
        }
}

TEST_F(PhysicalDeviceTest, ImagingBlendGivesThePaintersPicture)
{
    // Translucent and opaque pixels, every opacity step kind, with and without a clip. Widths 7 and 31 (of which the
    // part from column 2 is drawn too) reach every pixel count the blend takes at once: 16, 8, 4 and single pixels.
    // Rows run either way on either side: a section (rows bottom first) onto a plain bitmap, and the other way round.
    uint32_t seed = 12345;
    auto next = [&seed]
    {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    struct Case
    {
        int32_t width, height, from;
        bool sectionTarget; // else the source is the section
    };
    for (const Case& c : {Case{7, 5, 0, false}, Case{31, 6, 0, false}, Case{31, 6, 2, false}, Case{31, 6, 2, true}})
    {
        QImage top(c.width, c.height, QImage::Format_ARGB32_Premultiplied);
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x)
            {
                const uint32_t a = (x + y) % 3 == 0 ? 255 : next() & 0xFF;
                top.setPixel(x, y,
                             qPremultiply(qRgba(int(next() & 0xFF), int(next() & 0xFF), int(next() & 0xFF), int(a))));
            }
        UBitmap* source = nullptr;
        if (c.sectionTarget)
            source = new UBitmap(platform::createBitmap(top));
        else
        {
            auto* section = new UDIBitmap(UPoint(c.width, c.height), 32, nullptr);
            for (int32_t y = 0; y < c.height; ++y)
                std::copy_n(top.constScanLine(y), c.width * 4, section->getRow(y));
            source = section;
        }
        const int32_t w = c.width - c.from;
        for (uint8_t alpha : {uint8_t(1), uint8_t(77), uint8_t(128), uint8_t(200), uint8_t(255)})
            for (bool clipped : {false, true})
            {
                const UPoint size(c.width + 9, 12);
                UBitmap* bitmap = c.sectionTarget ? new UDIBitmap(size, 32, nullptr) : new UBitmap(size);
                auto* device = new UOffscreen(bitmap);
                QImage& image = bitmap->getHandle()->image;
                auto row = [&](int y) { return c.sectionTarget ? size.y - 1 - y : y; };
                QImage expected(size.x, size.y, QImage::Format_RGB32);
                for (int y = 0; y < size.y; ++y)
                    for (int x = 0; x < size.x; ++x)
                    {
                        const QRgb pixel = 0xFF000000 | (next() & 0xFFFFFF);
                        image.setPixel(x, row(y), pixel);
                        expected.setPixel(x, y, pixel);
                    }
                {
                    QPainter painter(&expected);
                    if (clipped)
                        painter.setClipRect(QRect(5, 4, 3, 2));
                    painter.setOpacity(alpha / 255.0);
                    painter.drawImage(QRect(3, 2, w, c.height), top, QRect(c.from, 0, w, c.height));
                }
                if (clipped)
                {
                    // The alpha draw takes the clip last given to the context.
                    device->setClipRect(URect(5, 4, 8, 6));
                    device->prepareImage(4);
                }
                device->drawImageAlpha(source, URect(c.from, 0, c.width, c.height), URect(3, 2, 3 + w, 2 + c.height),
                                       alpha, 4);
                for (int y = 0; y < size.y; ++y)
                    for (int x = 0; x < size.x; ++x)
                        ASSERT_EQ(image.pixel(x, row(y)), expected.pixel(x, y))
                            << c.width << " from " << c.from << " onto a section " << c.sectionTarget << " at "
                            << int(alpha) << " clipped " << clipped << " at " << x << "," << y;
                device->release();
                bitmap->release();
            }
        source->release();
    }
}

TEST_F(PhysicalDeviceTest, EllipsesAndPolygonsStayInsideTheirBounds)
{
    Canvas canvas(32, 32);
    canvas.device->setBrush(UColor::kRed);
    canvas.device->setPen(UColor::kBlack);
    canvas.device->fillEllipse(URect(4, 4, 14, 14));
    UPolygon triangle;
    triangle.setStart(UPoint(16, 16));
    triangle.addPoint(UPoint(30, 16));
    triangle.addPoint(UPoint(16, 30));
    canvas.device->fillPolygon(triangle);
    for (const auto& [x, y] : canvas.changed())
    {
        const bool inEllipse = x >= 4 && x < 14 && y >= 4 && y < 14;
        const bool inTriangle = x >= 16 && y >= 16 && x + y <= 46;
        EXPECT_TRUE(inEllipse || inTriangle) << x << "," << y;
        // The ellipse's outline is drawn in the brush's colour.
        EXPECT_EQ(canvas.at(x, y), 0xFF0000u);
    }
    EXPECT_EQ(canvas.at(9, 9), 0xFF0000u);
    EXPECT_EQ(canvas.at(18, 18), 0xFF0000u);
}

// A square traced at its transform: offset plus scale times (2, 2) .. (6, 6).
class SquarePath : public UDrawPath
{
public:
    void trace(UPhysicalDrawDevice& device) override
    {
        device.beginPath();
        device.moveTo(UPoint(offsetX + 2 * scaleX, offsetY + 2 * scaleY));
        device.lineTo(UPoint(offsetX + 6 * scaleX, offsetY + 2 * scaleY));
        device.lineTo(UPoint(offsetX + 6 * scaleX, offsetY + 6 * scaleY));
        device.lineTo(UPoint(offsetX + 2 * scaleX, offsetY + 6 * scaleY));
        device.closeFigure();
        device.endPath();
    }
};

TEST_F(PhysicalDeviceTest, PathsFillStrokeAndClip)
{
    SquarePath path;
    Canvas canvas(16, 16);
    canvas.device->setBrush(UColor::kRed);
    canvas.device->fillPath(&path, true);
    EXPECT_EQ(canvas.at(4, 4), 0xFF0000u);
    EXPECT_EQ(canvas.at(8, 8), 0xFFFFFFu);
    // Tracing draws nothing by itself.
    Canvas traced(16, 16);
    path.trace(*traced.device);
    EXPECT_TRUE(traced.changed().empty());
    traced.device->setPen(UColor::kBlack);
    traced.device->strokePath(&path, false);
    EXPECT_EQ(traced.at(2, 4), 0u);
    EXPECT_EQ(traced.at(4, 4), 0xFFFFFFu);
    // The path's region becomes the clip.
    Canvas clipped(16, 16);
    clipped.device->setBrush(UColor::kBlue);
    clipped.device->fillRect(URect(0, 0, 1, 1));
    clipped.device->clipToPath(&path);
    clipped.device->fillRect(URect(0, 0, 16, 16));
    EXPECT_EQ(clipped.at(4, 4), 0x0000FFu);
    EXPECT_EQ(clipped.at(10, 10), 0xFFFFFFu);
    // A new device clip replaces the path's region.
    clipped.device->setClipRect(URect(8, 8, 12, 12));
    clipped.device->fillRect(URect(0, 0, 16, 16));
    EXPECT_EQ(clipped.at(10, 10), 0x0000FFu);
}

} // namespace
