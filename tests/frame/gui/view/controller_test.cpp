#include "frame/gui/view/controller.h"

#include "frame/gui/draw/color_space.h"
#include "frame/gui/draw/geometry.h"
#include "platform/shell/folders.h"
#include "tests/support/window_test.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace
{

using ControllerTest = ardevorz::testing::WindowTest;

TEST_F(ControllerTest, OwnsTheColourSpaceAndKnowsTheFolders)
{
    EXPECT_EQ(UController::instance(), nullptr);
    EXPECT_EQ(UController::getLanguage(), 0);
    EXPECT_FALSE(UController::isApplicationActive());
    {
        UController controller("Test Settings");
        EXPECT_EQ(UController::instance(), &controller);
        EXPECT_EQ(UColorSpace::current(), controller.getColorSpace());
        ASSERT_NE(controller.getColorSpace(), nullptr);

        const std::string settings = std::string(std::getenv("XDG_CONFIG_HOME")) + "/Quenvar/Test Settings";
        EXPECT_EQ(controller.getSettingsPath(), settings);
        struct stat info;
        ASSERT_EQ(::stat(settings.c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(controller.getApplicationPath(), platform::programFolder());
        EXPECT_EQ(controller.getTempPath(), platform::temporaryFolder());
        EXPECT_EQ(controller.getSystemPath(), platform::systemFolder());
        EXPECT_EQ(UController::getPlatformKind(), 7);
        EXPECT_TRUE(UController::isApplicationActive());

        UController::setLanguage(3);
        EXPECT_EQ(UController::getLanguage(), 3);
        UController::setLanguage(50);
        EXPECT_EQ(UController::getLanguage(), 0);
    }
    EXPECT_EQ(UController::instance(), nullptr);
    EXPECT_EQ(UColorSpace::current(), nullptr);
}

TEST_F(ControllerTest, InterfaceLanguageStartsAsTheLocalesLanguage)
{
    const char* previous = std::getenv("LC_ALL");
    const std::string saved = previous ? previous : "";
    const struct
    {
        const char* locale;
        int32_t index;
    } cases[] = {{"ja_JP.UTF-8", 3}, {"de_DE.UTF-8", 1}, {"pt_BR.UTF-8", 21}, {"C", 0}, {"tlh_XX", 0}};
    for (const auto& c : cases)
    {
        ::setenv("LC_ALL", c.locale, 1);
        {
            UController controller;
            EXPECT_EQ(controller.getSystemLanguage(), c.index) << c.locale;
            EXPECT_EQ(UController::getLanguage(), c.index) << c.locale;
        }
        UController::setLanguage(0);
    }
    if (previous)
        ::setenv("LC_ALL", saved.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
}

TEST_F(ControllerTest, UnusableSettingsNameFallsBackToTheApplicationFolder)
{
    UController controller("../escape");
    EXPECT_STREQ(controller.getSettingsPath(), controller.getApplicationPath());
}

TEST_F(ControllerTest, TicksKeysMouseAndOneLoopStep)
{
    UController controller;
    const uint32_t start = UController::getTicks();
    host.advance(250);
    EXPECT_EQ(UController::getTicks() - start, 250u);

    EXPECT_EQ(UController::updateModifiers(), 0);
    host.keyDown(VK_SHIFT);
    host.keyDown(VK_CONTROL);
    EXPECT_EQ(UController::updateModifiers(), UController::kShift | UController::kControl);
    host.keyUp(VK_SHIFT);
    host.keyUp(VK_CONTROL);
    host.keyDown(VK_ESCAPE);
    EXPECT_TRUE(UController::isEscapePressed());
    host.keyUp(VK_ESCAPE);
    EXPECT_FALSE(UController::isEscapePressed());

    host.pressButton(VK_RBUTTON, POINT{40, 60});
    UPoint mouse;
    UController::getMousePosition(mouse);
    EXPECT_EQ(mouse.x, 40);
    EXPECT_EQ(mouse.y, 60);
    EXPECT_EQ(UController::getMouseButtons(), UController::kRightButton);
    host.releaseButton(VK_RBUTTON, POINT{40, 60});
    EXPECT_EQ(UController::getMouseButtons(), 0);

    const HWND window = createTop(RECT{0, 0, 100, 100}, WS_OVERLAPPEDWINDOW);
    pump();
    log.clear();
    const auto countOf = [&](UINT message)
    {
        const std::vector<UINT> messages = messagesOf(window);
        return std::count(messages.begin(), messages.end(), message);
    };
    PostMessage(window, WM_USER + 5, 1, 2);
    PostMessage(window, WM_USER + 6, 3, 4);
    controller.processMessage();
    ASSERT_EQ(countOf(WM_USER + 5), 1);
    EXPECT_EQ(countOf(WM_USER + 6), 0) << "one message per step";
    controller.processMessage();
    EXPECT_EQ(countOf(WM_USER + 6), 1);
}

} // namespace
