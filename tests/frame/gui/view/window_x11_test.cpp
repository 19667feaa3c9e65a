// Framework windows on a private Xvfb with openbox, checked with xprop and xwininfo: the opacity of a panel, the
// top-most band and the full-screen window.

#include "frame/base/hooks.h"
#include "frame/gui/view/controller.h"
#include "frame/gui/view/full_screen_window.h"
#include "frame/gui/view/window.h"
#include "platform/registry/registry.h"
#include "platform/window/api.h"
#include "tests/platform/window/qt/x11_session.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/test_environment.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace ardevorz::testing
{
namespace
{

// A window of the controller's panel class: a captioned tool popup.
class PanelWindow : public UWindow
{
public:
    explicit PanelWindow(uint32_t style) : UWindow(URect(100, 100, 400, 300), style, "Panel")
    {
        setNativeHandle(CreateWindowEx(WS_EX_TOOLWINDOW, UController::kPanelClass, "Panel",
                                       WS_POPUP | WS_CAPTION | WS_SYSMENU, 100, 100, 300, 200, nullptr, nullptr,
                                       nullptr, nullptr));
    }
    ~PanelWindow() override
    {
        if (const HWND handle = getNativeHandle())
        {
            SetWindowLongPtr(handle, GWLP_USERDATA, 0);
            DestroyWindow(handle);
        }
    }
};

class WindowX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        X11Session& session = X11Session::get();
        if (!session.ready())
            GTEST_SKIP() << "no X display for the tests: " << session.failure();
        registry_ = std::make_unique<ScopedVariable>("ARDEVORZ_REGISTRY_DIR",
                                                     TestEnvironment::makeFolder("x11-window-registry"));
        platform::closeRegistry();
        UController::setApplicationName("WindowX11Test");
        UController::setSettingsFolderName("ardevorz");
        UController::setCommandLine("");
        UController::setStartHidden(true);
        controller_ = std::make_unique<UController>();
        // The program's start-up hooks; the window's turns on layered windows.
        FInitializer::runAll();
    }

    void TearDown() override
    {
        controller_.reset();
        platform::closeRegistry();
        if (X11Session::get().ready())
            pumpUntil([] { return true; });
    }

    std::string windowId(HWND window) { return std::to_string(X11Session::get().host().nativeWindow(window)); }
    std::string property(HWND window, const char* name)
    {
        return runTool({"xprop", "-id", windowId(window), name}).output;
    }
    // Shown, and mapped by the window manager.
    bool mapped(HWND window)
    {
        return pumpUntil(
            [&] {
                return runTool({"xwininfo", "-id", windowId(window)}).output.find("IsViewable") != std::string::npos;
            });
    }

    std::unique_ptr<ScopedVariable> registry_;
    std::unique_ptr<UController> controller_;
};

int numberAfter(const std::string& text, const std::string& label)
{
    const size_t at = text.find(label);
    return at == std::string::npos ? -99999 : std::atoi(text.c_str() + at + label.size());
}

TEST_F(WindowX11Test, AnAdjustablePanelAtHalfOpacityCarriesTheOpacityProperty)
{
    PanelWindow panel(UWindow::kAdjustableOpacity);
    const HWND handle = panel.getNativeHandle();
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(panel.show());
    ASSERT_TRUE(mapped(handle));
    panel.setAlpha(0.5f);
    EXPECT_TRUE(pumpUntil(
        [&] { return property(handle, "_NET_WM_WINDOW_OPACITY").find("= 2139062143") != std::string::npos; }));
    panel.setAlpha(1.0f);
    EXPECT_TRUE(
        pumpUntil([&] { return property(handle, "_NET_WM_WINDOW_OPACITY").find("not found") != std::string::npos; }));
}

TEST_F(WindowX11Test, TopMostPutsTheWindowAboveAndBack)
{
    PanelWindow panel(0);
    const HWND handle = panel.getNativeHandle();
    ASSERT_TRUE(panel.show());
    ASSERT_TRUE(mapped(handle));
    const auto above = [&]
    { return property(handle, "_NET_WM_STATE").find("_NET_WM_STATE_ABOVE") != std::string::npos; };
    EXPECT_FALSE(above());
    panel.setTopMost(true);
    EXPECT_TRUE(pumpUntil(above));
    panel.setTopMost(false);
    EXPECT_TRUE(pumpUntil([&] { return !above(); }));
}

TEST_F(WindowX11Test, TheFullScreenWindowCoversTheScreen)
{
    auto* window = new UFullScreenWindow(0);
    const HWND handle = window->getNativeHandle();
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(window->show());
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    std::string info;
    EXPECT_TRUE(pumpUntil(
        [&]
        {
            info = runTool({"xwininfo", "-id", windowId(handle)}).output;
            return numberAfter(info, "Absolute upper-left X:") == 0 &&
                   numberAfter(info, "Absolute upper-left Y:") == 0 && numberAfter(info, "Width:") == width &&
                   numberAfter(info, "Height:") == height;
        }))
        << info;
    const std::string root = runTool({"xwininfo", "-root"}).output;
    EXPECT_EQ(numberAfter(root, "Width:"), width);
    EXPECT_EQ(numberAfter(root, "Height:"), height);
    window->destroyWindow();
}

} // namespace
} // namespace ardevorz::testing
