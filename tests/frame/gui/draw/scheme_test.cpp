// Schemes: the name tables, the platform's colours and the built-in fonts, skin descriptions and colour themes,
// resetting, cloning, and the pixels of the standard elements.

#include "frame/graphed/app/help_button.h"
#include "frame/graphed/commands/menu_item.h"
#include "frame/gui/controls/control.h"
#include "frame/gui/draw/cursor.h"
#include "frame/gui/draw/scheme.h"
#include "frame/gui/skin/color_theme.h"
#include "frame/gui/skin/description_entry.h"
#include "frame/gui/view/controller.h"
#include "platform/shell/resources.h"
#include "tests/frame/gui/draw/draw_test_support.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace
{

using ardevorz::testing::Canvas;

// A scheme whose 38 colours are all different, so every pixel tells which pen drew it.
class DistinctScheme : public UScheme
{
public:
    DistinctScheme()
    {
        setSystemColors();
        setSystemFonts();
        for (int32_t i = 0; i < kColorCount; ++i)
            setColor(i, UColor::fromRGB(colorOf(i)));
    }
    static uint32_t colorOf(int32_t index) { return 0x102030u + uint32_t(index) * 0x050301u; }
};

// The pixels the element should set: fills, then lines in order. Lines along an axis set both end points; others
// step as the device does (from the left end, the right end left out).
class Expected
{
public:
    void fill(const URect& r, uint32_t color)
    {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                pixels[{x, y}] = color;
    }
    void line(int32_t pen, std::initializer_list<UPoint> points)
    {
        const uint32_t color = DistinctScheme::colorOf(pen);
        const UPoint* previous = nullptr;
        for (const UPoint& point : points)
        {
            if (previous)
                segment(*previous, point, color);
            previous = &point;
        }
    }
    std::map<std::pair<int, int>, uint32_t> pixels;

private:
    void segment(UPoint a, UPoint b, uint32_t color)
    {
        if (a.x == b.x || a.y == b.y)
        {
            for (int y = std::min(a.y, b.y); y <= std::max(a.y, b.y); ++y)
                for (int x = std::min(a.x, b.x); x <= std::max(a.x, b.x); ++x)
                    pixels[{x, y}] = color;
            return;
        }
        if (a.x > b.x)
            std::swap(a, b);
        const int dx = b.x - a.x;
        const int dy = std::abs(b.y - a.y);
        const int step = b.y > a.y ? 1 : -1;
        int error = dx - dy;
        for (int x = a.x, y = a.y; !(x == b.x && y == b.y);)
        {
            pixels[{x, y}] = color;
            const int twice = 2 * error;
            if (twice > -dy)
            {
                error -= dy;
                ++x;
            }
            if (twice < dx)
            {
                error += dx;
                y += step;
            }
        }
    }
};

void expectPixels(Canvas& canvas, const Expected& expected, const char* what)
{
    const QImage& image = canvas.bitmap.getHandle()->image;
    int wrong = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
        {
            const auto found = expected.pixels.find({x, y});
            const uint32_t want = found == expected.pixels.end() ? 0xFFFFFFu : found->second;
            if (canvas.at(x, y) != want && ++wrong <= 5)
                ADD_FAILURE() << what << " at " << x << "," << y << ": " << std::hex << canvas.at(x, y) << " not "
                              << want;
        }
    EXPECT_EQ(wrong, 0) << what;
}

class SchemeTest : public ardevorz::testing::WindowTest
{
protected:
    SchemeTest()
    {
        ardevorz::testing::ensureGuiApplication();
        UResLoader::defaultLoader().setModule(GetModuleHandle(nullptr));
    }
    ~SchemeTest() override
    {
        UController::setLanguage(0);
        UCursor::releaseCache();
    }
    static uint32_t rgb(UScheme& scheme, int32_t index) { return scheme.getColor(index).getRGB(); }
};

TEST_F(SchemeTest, NameLookupsAreExact)
{
    const struct
    {
        int32_t (*lookup)(const char*);
        const char* name;
        int32_t index;
    } cases[] = {
        {UScheme::colorIndex, "buttonface", 0},
        {UScheme::colorIndex, "ButtonFace", -1},
        {UScheme::colorIndex, "datafieldledback", 37},
        {UScheme::colorIndex, nullptr, -1},
        {UScheme::fontIndex, "data", 4},
        {UScheme::fontIndex, "smallsongpos", 13},
        {UScheme::fontIndex, "Data", -1},
        {UScheme::metricIndex, "datafieldheight", 3},
        {UScheme::metricIndex, "taboverlap", 14},
        {UScheme::metricIndex, "option-menu height", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.lookup(c.name), c.index) << (c.name ? c.name : "null");
    EXPECT_STREQ(UScheme::colorName(24), "select");
    EXPECT_STREQ(UScheme::metricName(6), "scrollbarwidth");
}

TEST_F(SchemeTest, SystemColorsAndFontsComeFromTheLayerAndTheTable)
{
    auto* scheme = new UScheme;
    EXPECT_EQ(scheme->getMetric(UScheme::kScrollBarWidth), 18);
    scheme->setSystemColors();
    const std::pair<int32_t, uint32_t> colors[] = {
        {0, 0xD4D0C8},
        {1, 0xFFFFFF},
        {2, 0xD4D0C8},
        {3, 0x808080},
        {5, 0x404040},
        {6, 0x000000},
        {12, 0xFFFFFF},
        {20, 0x808080},
        {23, 0x0A246A},
        {31, 0xFFFFE1},
        {32, 0x000000},
        {33, 0xD4D0C8},
        {34, UColor::named(UColor::kBlue).getRGB()},
        {35, UColor::named(UColor::kGray70).getRGB()},
        {37, 0x000000},
    };
    for (const auto& [index, value] : colors)
        EXPECT_EQ(rgb(*scheme, index), value) << index;
    for (int32_t i = 0; i < UScheme::kColorCount; ++i)
        EXPECT_TRUE(scheme->getPen(i).color.equals(scheme->getBrush(i).color)) << i;

    scheme->setSystemFonts();
    EXPECT_EQ(scheme->getMetric(UScheme::kScrollBarWidth), 16);
    EXPECT_STREQ(scheme->getFont(0).getFaceName(), "MS Sans Serif");
    EXPECT_STREQ(scheme->getFont(12).getFaceName(), "Quenvar");
    EXPECT_EQ(scheme->getFont(7).getCharsetAndPitch(), 0x31);
    EXPECT_EQ(scheme->getFont(6).getSize(), 16);
    EXPECT_EQ(scheme->getFont(UScheme::kDataFont).getStyle(), UFont::kBold);
    UController::setLanguage(3);
    scheme->setSystemFonts();
    EXPECT_EQ(scheme->getFont(UScheme::kDataFont).getStyle(), 0);
    EXPECT_EQ(scheme->getFont(UScheme::kLargeDataFont).getStyle(), UFont::kBold);
    scheme->release();
}

TEST_F(SchemeTest, TheGreySchemeIgnoresThePlatformAndClonesAsGrey)
{
    auto* grey = new UGrayScheme;
    grey->setSystemColors();
    EXPECT_EQ(rgb(*grey, 0), UColor::named(UColor::kGray50).getRGB());
    EXPECT_EQ(rgb(*grey, 24), UColor::named(UColor::kRed).getRGB());
    EXPECT_EQ(rgb(*grey, 31), UColor::named(UColor::kLightYellow).getRGB());
    grey->setMetric(UScheme::kMargin, 3);
    auto* copy = static_cast<UScheme*>(grey->clone());
    EXPECT_TRUE(copy->isClass("UGrayScheme"));
    EXPECT_EQ(copy->getMetric(UScheme::kMargin), 3);
    EXPECT_EQ(rgb(*copy, 24), rgb(*grey, 24));
    copy->release();
    grey->release();
}

TEST_F(SchemeTest, DescriptionEntriesReachTheSchemeOnlyThroughTheNameTables)
{
    auto* scheme = new UScheme;
    scheme->setSystemColors();
    scheme->setSystemFonts();
    auto* cursor = new UCursor();
    UIDescriptionEntry section(UIDescriptionEntry::kScheme);
    section.addChild(new UIColorEntry("buttonface", UColor::fromRGB(0x123456)));
    section.addChild(new UIColorEntry("ButtonFace", UColor::fromRGB(0x654321)));
    section.addChild(new UIMetricEntry("buttonheight", 31));
    section.addChild(new UIMetricEntry("nosuchmetric", 99));
    auto* font = new UIFontEntry("label");
    font->face = "Times New Roman";
    font->size = 20;
    font->style = UFont::kItalic;
    section.addChild(font);
    section.addChild(new UIFontEntry("message")); // names no face: ignored
    section.addChild(new UICursorEntry("erasor", cursor));
    section.addChild(new UICursorEntry("nothing", cursor));
    std::vector<uint32_t> before;
    for (int32_t i = 0; i < UScheme::kColorCount; ++i)
        before.push_back(rgb(*scheme, i));

    EXPECT_TRUE(scheme->loadFromDescription(&section));
    EXPECT_TRUE(scheme->isLoaded());
    EXPECT_EQ(scheme->getPen(0).color.getRGB(), 0x123456u);
    EXPECT_EQ(scheme->getBrush(0).color.getRGB(), 0x123456u);
    for (int32_t i = 1; i < UScheme::kColorCount; ++i)
        EXPECT_EQ(rgb(*scheme, i), before[size_t(i)]) << i;
    UColor custom;
    scheme->getCustomColor("ButtonFace", UColor::kRed, custom);
    EXPECT_EQ(custom.getRGB(), 0x654321u);
    scheme->getCustomColor("unknown", UColor::kRed, custom);
    EXPECT_TRUE(custom.equals(UColor::named(UColor::kRed)));
    EXPECT_EQ(scheme->getMetric(UScheme::kButtonHeight), 31);
    EXPECT_STREQ(scheme->getFont(UScheme::kLabelFont).getFaceName(), "Times New Roman");
    EXPECT_EQ(scheme->getFont(UScheme::kLabelFont).getSize(), 20);
    EXPECT_STREQ(scheme->getFont(UScheme::kMessageFont).getFaceName(), "MS Sans Serif");
    UCursor* erasor = UCursor::get(12);
    EXPECT_EQ(erasor, cursor);
    erasor->release();

    // A copy keeps its own faces and custom colours.
    auto* copy = static_cast<UScheme*>(scheme->clone());
    EXPECT_TRUE(copy->isClass("UScheme"));
    scheme->release();
    EXPECT_STREQ(copy->getFont(UScheme::kLabelFont).getFaceName(), "Times New Roman");
    EXPECT_EQ(copy->countCustomColors(), 1);

    EXPECT_TRUE(copy->resetToSystem());
    EXPECT_FALSE(copy->isLoaded());
    EXPECT_EQ(copy->countCustomColors(), 0);
    EXPECT_EQ(rgb(*copy, 0), 0xD4D0C8u);
    EXPECT_STREQ(copy->getFont(UScheme::kLabelFont).getFaceName(), "MS Sans Serif");
    EXPECT_EQ(copy->getMetric(UScheme::kButtonHeight), 31);
    copy->release();
    cursor->release();
}

TEST_F(SchemeTest, ThemesSetOnlyPrefixedKnownColours)
{
    auto* scheme = new UScheme;
    scheme->setSystemColors();
    UScheme::defaultScheme = scheme;
    auto* theme = new UColorTheme;
    theme->addColor("scheme.select", 1.0, 0.5, -2.0);
    theme->addColor("select", 0.0, 1.0, 0.0);
    theme->addColor("scheme.nosuchcolour", 0.0, 1.0, 0.0);
    theme->addColor("scheme.Focus", 0.0, 1.0, 0.0);
    struct : UColorTheme::Listener
    {
        void themeApplied(UColorTheme&) override { ++calls; }
        int calls = 0;
    } listener;
    theme->addListener(&listener);
    const HCURSOR cursorBefore = GetCursor();
    EXPECT_TRUE(theme->apply());
    EXPECT_EQ(GetCursor(), cursorBefore);
    EXPECT_EQ(listener.calls, 1);
    UScheme::defaultScheme = nullptr;
    EXPECT_TRUE(scheme->isLoaded());
    EXPECT_EQ(scheme->getColor(24).red(), 0xFF00);
    EXPECT_EQ(scheme->getColor(24).green(), 0x7F00);
    EXPECT_EQ(scheme->getColor(24).blue(), 0);
    EXPECT_EQ(rgb(*scheme, 23), 0x0A246Au);
    EXPECT_EQ(scheme->countCustomColors(), 0);
    theme->release();
    scheme->release();
}

TEST_F(SchemeTest, ProgressFillsBySplit)
{
    DistinctScheme scheme;
    const URect rect(0, 0, 40, 16);
    const uint32_t bar = UColor::named(UColor::kBlue).getRGB();
    const struct
    {
        float fraction;
        const char* text;
        uint32_t left;
        uint32_t right;
        int split;
    } cases[] = {
        {-0.5f, "50%", DistinctScheme::colorOf(UScheme::kWindowBack), DistinctScheme::colorOf(UScheme::kWindowBack), 0},
        {0.0f, nullptr, 0, DistinctScheme::colorOf(UScheme::kDataFieldBack), 0},
        {0.25f, nullptr, bar, DistinctScheme::colorOf(UScheme::kDataFieldBack), 10},
        {1.0f, nullptr, bar, 0, 40},
    };
    for (const auto& c : cases)
    {
        Canvas canvas(40, 16);
        scheme.drawProgress(canvas.device, rect, c.fraction, c.text);
        for (int x = 0; x < 40; ++x)
            for (int y = 0; y < 16; ++y)
                ASSERT_EQ(canvas.at(x, y), x < c.split ? c.left : c.right) << c.fraction << " " << x << "," << y;
    }
    Canvas canvas(40, 16);
    scheme.drawProgress(canvas.device, rect, 0.0f, "50%");
    EXPECT_FALSE(canvas.changed(DistinctScheme::colorOf(UScheme::kDataFieldBack)).empty());
}

TEST_F(SchemeTest, ElementsSetThePixelsOfTheirCoordinates)
{
    DistinctScheme scheme;
    const uint32_t face = DistinctScheme::colorOf(UScheme::kButtonFace);
    const uint32_t hilight = DistinctScheme::colorOf(UScheme::kButtonHilight);
    const uint32_t dialog = DistinctScheme::colorOf(UScheme::kDialogBack);
    const URect rect(2, 3, 14, 12);
    const int l = 2, t = 3, r = 13, b = 11;

    Expected button;
    button.fill(rect, face);
    button.line(UScheme::kButtonTop2, {{l, b}, {l, t}, {r, t}});
    button.line(UScheme::kButtonBottom2, {{l, b}, {r, b}, {r, t}});
    button.line(UScheme::kButtonTop, {{l + 1, b - 1}, {l + 1, t + 1}, {r - 1, t + 1}});
    button.line(UScheme::kButtonBottom, {{l + 1, b - 1}, {r - 1, b - 1}, {r - 1, t + 1}});

    Expected latched;
    latched.fill(rect, hilight);
    latched.line(UScheme::kButtonBottom, {{l, b}, {l, t}, {r, t}});
    latched.line(UScheme::kButtonTop2, {{l, b}, {r, b}, {r, t}});
    latched.line(UScheme::kButtonBottom2, {{l + 1, b - 1}, {l + 1, t + 1}, {r - 1, t + 1}});
    latched.line(UScheme::kButtonTop, {{l + 1, b - 1}, {r - 1, b - 1}, {r - 1, t + 1}});

    const int m = 16; // the platform's scroll bar width
    const URect big(1, 1, 30, 28);
    const int br = 29, bb = 27;
    Expected sunken;
    sunken.line(UScheme::kFrameBottom, {{1, bb - 1}, {1, 1}, {br, 1}});
    sunken.line(UScheme::kFrameTop, {{1, bb}, {br - m, bb}, {br - m, bb - m}, {br, bb - m}, {br, 1}});
    sunken.line(UScheme::kFrame, {{2, bb - 2}, {2, 2}, {br - 1, 2}});
    sunken.line(UScheme::kFrameBottom,
                {{2, bb - 1}, {br - 1 - m, bb - 1}, {br - 1 - m, bb - 1 - m}, {br - 1, bb - 1 - m}, {br - 1, 2}});

    auto topTab = [&](bool selected)
    {
        Expected e;
        e.fill(rect, dialog);
        e.line(UScheme::kButtonTop2, {{l, b - 1}, {l, t + 2}, {l + 2, t}, {r - 2, t}});
        e.line(UScheme::kButtonBottom, {{r - 2, t + 1}, {r - 1, t + 2}, {r - 1, b - 1}});
        e.line(UScheme::kButtonBottom2, {{r, t + 3}, {r, b - 1}});
        if (!selected)
            e.line(UScheme::kButtonTop2, {{l, b - 1}, {r + 1, b - 1}});
        return e;
    };
    auto bottomTab = [&](bool selected)
    {
        Expected e;
        e.fill(rect, dialog);
        e.line(UScheme::kButtonTop2, {{l, b - 2}, {l, t + 1}});
        e.line(UScheme::kButtonBottom2, {{l + 2, b}, {r - 2, b}, {r, b - 2}, {r, t}});
        e.line(UScheme::kButtonBottom, {{l + 1, b - 2}, {l + 1, b - 1}, {r - 2, b - 1}, {r - 1, b - 2}});
        e.line(UScheme::kButtonBottom, {{r - 2, b - 2}, {r - 1, b - 2}, {r - 1, t + 1}});
        if (!selected)
        {
            e.line(UScheme::kButtonBottom, {{l - 1, t}, {r + 1, t}});
            e.line(UScheme::kButtonBottom2, {{l, t + 1}, {r, t + 1}});
        }
        return e;
    };
    Expected wideSeparator;
    wideSeparator.line(UScheme::kFrameTop, {{2, 3}, {14, 3}});
    wideSeparator.line(UScheme::kFrameBottom, {{2, 4}, {14, 4}});
    Expected tallSeparator;
    tallSeparator.line(UScheme::kFrameTop, {{5, 1}, {5, 20}});
    tallSeparator.line(UScheme::kFrameBottom, {{6, 1}, {6, 20}});

    const struct
    {
        const char* what;
        int32_t code;
        URect rect;
        Expected expected;
    } cases[] = {
        {"button", UScheme::kButton, rect, button},
        {"latched button", UScheme::kLatchedButton, rect, latched},
        {"sunken frame with corner", UScheme::kSunkenFrameWithCorner, big, sunken},
        {"selected top tab", UScheme::kTopTabSelected, rect, topTab(true)},
        {"top tab", UScheme::kTopTab, rect, topTab(false)},
        {"selected bottom tab", UScheme::kBottomTabSelected, rect, bottomTab(true)},
        {"bottom tab", UScheme::kBottomTab, rect, bottomTab(false)},
        {"wide separator", UScheme::kSeparator, URect(2, 3, 14, 5), wideSeparator},
        {"tall separator", UScheme::kSeparator, URect(5, 1, 7, 20), tallSeparator},
        {"unknown code", 17, rect, Expected()},
        {"unknown negative code", -2, rect, Expected()},
    };
    for (const auto& c : cases)
    {
        Canvas canvas(32, 32);
        EXPECT_TRUE(scheme.drawElement(canvas.device, c.rect, c.code, nullptr));
        expectPixels(canvas, c.expected, c.what);
    }

    for (const bool down : {true, false})
    {
        Canvas canvas(32, 32);
        scheme.drawSortMarker(canvas.device, UPoint(9, 9), down);
        Expected e;
        auto at = [](int dx, int dy) { return UPoint(10 + dx, 10 + dy); };
        if (down)
        {
            e.line(UScheme::kFrameBottom, {at(0, 0), at(4, 7)});
            e.line(UScheme::kFrameBottom, {at(0, 1), at(3, 6)});
            e.line(UScheme::kFrameTop, {at(7, 0), at(4, 6)});
            e.line(UScheme::kFrameTop, {at(8, -1), at(5, 5)});
            e.line(UScheme::kFrameBottom, {at(0, 0), at(7, 0)});
        }
        else
        {
            e.line(UScheme::kFrameBottom, {at(0, 6), at(4, -1)});
            e.line(UScheme::kFrameBottom, {at(0, 5), at(3, 0)});
            e.line(UScheme::kFrameTop, {at(7, 6), at(4, 0)});
            e.line(UScheme::kFrameTop, {at(8, 7), at(5, 1)});
            e.line(UScheme::kFrameTop, {at(0, 6), at(7, 6)});
        }
        expectPixels(canvas, e, down ? "sort marker down" : "sort marker up");
    }
}

TEST_F(SchemeTest, MenuItemsMeasureAndDrawTheirParts)
{
    DistinctScheme scheme;
    UMenuItem separator(UMenuItem::kSeparatorTitle);
    UPoint size;
    scheme.measureMenuItem(separator, size);
    EXPECT_EQ(size.x, 1);
    EXPECT_EQ(size.y, 5);

    UMenuItem plain("Open");
    UMenuItem keyed("Open");
    keyed.setKeyBinding(UKeyCode{'O', 0, UKeyCode::kControl}, "Ctrl+O");
    UPoint plainSize;
    UPoint keyedSize;
    scheme.measureMenuItem(plain, plainSize);
    scheme.measureMenuItem(keyed, keyedSize);
    URect title;
    measureTextExtent(scheme.getFont(UScheme::kLabelFont), "Open", title);
    EXPECT_EQ(plainSize.x, title.getWidth() + 4 + 14);
    EXPECT_EQ(plainSize.y, title.getHeight() + 4);
    EXPECT_GT(keyedSize.x, plainSize.x + 10);

    // Selected and checked: the select colour, a black check mark in the box at the left.
    Canvas canvas(80, 20);
    scheme.drawMenuItem(plain, canvas.device, URect(0, 0, 80, 20), UScheme::kMenuSelected | UScheme::kMenuChecked);
    EXPECT_EQ(canvas.at(79, 0), DistinctScheme::colorOf(UScheme::kSelect));
    int black = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 14; ++x)
            black += canvas.at(x, y) == 0;
    EXPECT_EQ(black, 21);
    // Disabled: never highlighted; a separator draws its grey middle line.
    Canvas other(80, 20);
    scheme.drawMenuItem(separator, other.device, URect(0, 0, 80, 20), UScheme::kMenuSelected | UScheme::kMenuDisabled);
    EXPECT_EQ(other.at(40, 0), DistinctScheme::colorOf(UScheme::kMenuBack));
    EXPECT_EQ(other.at(40, 10), UColor::named(UColor::kGray50).getRGB());
}

TEST_F(SchemeTest, ControlsByKind)
{
    UScheme scheme;
    const char* classes[] = {"UTextButton", "UHelpButton", "UCheckBox", "URadioButton", "UScrollBar", "USlider"};
    for (int32_t kind = 0; kind < 6; ++kind)
    {
        UView* control = scheme.createControl(kind, URect(0, 0, 10, 10), 7, nullptr, "topic");
        ASSERT_NE(control, nullptr) << kind;
        EXPECT_TRUE(control->isClass(classes[kind])) << kind;
        control->release();
    }
    EXPECT_EQ(scheme.createControl(6, URect(0, 0, 10, 10), 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(scheme.createControl(-1, URect(0, 0, 10, 10), 0, nullptr, nullptr), nullptr);
}

} // namespace
