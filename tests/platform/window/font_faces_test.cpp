// The faces the program names resolve to the installed families of the setup command.

#include "platform/window/font.h"
#include "platform/window/frame_control.h"
#include "platform/window/paint.h"
#include "tests/support/gui_application.h"
#include "tests/support/window_test.h"

#include <QFontInfo>
#include <gtest/gtest.h>
#include <string>

namespace
{

TEST(FontFacesTest, NamedFacesDrawWithInstalledFamilies)
{
    ardevorz::testing::ensureGuiApplication();
    const std::pair<const char*, const char*> cases[] = {
        {"Arial", "Liberation Sans"},
        {"MS Sans Serif", "Liberation Sans"},
        {"Courier New", "Liberation Mono"},
        {"Times New Roman", "Liberation Serif"},
        {"Quenvar", "DSEG7 Classic"},
        {"Wingdings", "Wingdings"},
        {"\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF", "IPAGothic"},
        {"\xEF\xBC\xAD\xEF\xBC\xB3 \xE6\x98\x8E\xE6\x9C\x9D", "IPAMincho"},
    };
    for (const auto& [face, family] : cases)
    {
        LOGFONT description;
        description.lfHeight = -12;
        platform::setFaceName(description, face);
        EXPECT_EQ(QFontInfo(platform::toQFont(description)).family().toStdString(), family) << face;
    }
    bool listed = false;
    for (const LOGFONT& face : platform::enumerateFontFaces())
        listed = listed || std::string(face.lfFaceName) == "Quenvar";
    EXPECT_TRUE(listed);
}

using FrameControlTest = ardevorz::testing::WindowTest;

TEST_F(FrameControlTest, MenuCheckMarkIsBlackOnWhite)
{
    QImage image(14, 14, QImage::Format_RGB32);
    image.fill(0xFF0000FF);
    HDC dc = platform::createImageDC(&image);
    RECT rect{0, 0, 14, 14};
    EXPECT_TRUE(DrawFrameControl(dc, &rect, DFC_MENU, DFCS_MENUCHECK));
    EXPECT_FALSE(DrawFrameControl(dc, &rect, 1, DFCS_MENUCHECK));
    DeleteDC(dc);
    int black = 0;
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 14; ++x)
        {
            const QRgb pixel = image.pixel(x, y) & 0xFFFFFF;
            EXPECT_TRUE(pixel == 0 || pixel == 0xFFFFFF) << x << "," << y;
            black += pixel == 0;
        }
    EXPECT_EQ(black, 21);
    EXPECT_EQ(image.pixel(9, 3) & 0xFFFFFF, 0u); // the right end of the tick
}

} // namespace
