#include "frame/gui/view/controller.h"

#include "frame/base/hooks.h"
#include "frame/graphed/commands/menu_bar.h"
#include "frame/gui/draw/color_space.h"
#include "frame/gui/draw/geometry.h"
#include "frame/gui/view/desktop.h"
#include "platform/registry/registry.h"
#include "platform/shell/atoms.h"
#include "platform/shell/folders.h"
#include "platform/shell/resources.h"
#include "platform/window/mdi/mdi.h"
#include "tests/support/gui_application.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/test_environment.h"
#include "tests/support/window_test.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using ardevorz::testing::ScopedVariable;
using ardevorz::testing::TestEnvironment;

const char* const kSixClasses[] = {UController::kDocumentClass, UController::kFullScreenClass, UController::kPanelClass,
                                   UController::kPopupClass, UController::kModalClass};

std::string frameClassOf(const char* application)
{
    return std::string(application) + UController::kFrameClassSuffix;
}

bool classExists(const std::string& name)
{
    WNDCLASS info;
    return GetClassInfo(GetModuleHandle(nullptr), name.c_str(), &info) != FALSE;
}

// Each test names its own application and keeps its registry in a folder of its own.
class ControllerTest : public ardevorz::testing::WindowTest
{
protected:
    explicit ControllerTest(const char* application = "ControllerTest")
        : application_(application), registryFolder_(TestEnvironment::makeFolder(application)),
          registry_("ARDEVORZ_REGISTRY_DIR", registryFolder_)
    {
        platform::closeRegistry();
        UController::setApplicationName(application);
        UController::setSettingsFolderName("ardevorz");
        UController::setCommandLine("");
        UController::setStartHidden(false);
    }
    ~ControllerTest() override
    {
        platform::closeRegistry();
        UController::setLanguage(0);
    }

    std::string keyPath() const { return std::string("Software\\Quenvar\\") + application_; }

    void storePlacement(DWORD type, const std::vector<uint8_t>& bytes)
    {
        HKEY key = nullptr;
        ASSERT_EQ(
            RegCreateKeyEx(HKEY_CURRENT_USER, keyPath().c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueEx(key, UController::kPlacementValue, 0, type, bytes.data(), DWORD(bytes.size())),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }

    static std::vector<uint8_t> placementBytes(std::array<int32_t, 5> fields)
    {
        std::vector<uint8_t> bytes;
        for (int32_t field : fields)
            for (int i = 0; i < 4; ++i)
                bytes.push_back(uint8_t(uint32_t(field) >> (8 * i)));
        return bytes;
    }

    // The stored placement as an independent reader sees it: the bytes through the sqlite3 tool, the fields
    // through Python's struct; empty when nothing of the binary type is stored.
    std::vector<int64_t> storedPlacement() const
    {
        platform::closeRegistry();
        const std::string database = registryFolder_ + "/user.registry";
        const std::string sql = "SELECT hex(v.data) FROM vals v JOIN keys k ON v.key = k.id WHERE k.name = '" +
                                std::string(application_) + "' AND v.name = 'Framewindow' AND v.kind = 3;";
        const std::string command = "sqlite3 '" + database + "' \"" + sql +
                                    "\" | /usr/bin/python3 -c \"import struct, sys; "
                                    "data = bytes.fromhex(sys.stdin.read().strip()); "
                                    "print(len(data), *struct.unpack('<5i', data)) if len(data) == 20 else "
                                    "print(len(data))\"";
        std::FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe)
            return {};
        std::vector<int64_t> fields;
        long long value = 0;
        while (std::fscanf(pipe, "%lld", &value) == 1)
            fields.push_back(value);
        ::pclose(pipe);
        if (fields.size() != 6 || fields[0] != 20)
            return {};
        fields.erase(fields.begin());
        return fields;
    }

    static RECT windowRect(HWND window)
    {
        RECT rect{};
        GetWindowRect(window, &rect);
        return rect;
    }

    const char* application_;
    std::string registryFolder_;
    ScopedVariable registry_;
};

TEST_F(ControllerTest, StartUpMakesTheClassesTheFrameItsClientAndTheTimer)
{
    ScopedVariable locale("LC_ALL", "de_DE.UTF-8");
    EXPECT_EQ(UController::instance(), nullptr);
    UController controller;
    EXPECT_EQ(UController::instance(), &controller);
    EXPECT_FALSE(controller.isQuitting());
    EXPECT_TRUE(UController::isMainThread());
    EXPECT_EQ(UController::getOSVersion(), 7);

    EXPECT_TRUE(classExists(frameClassOf(application_)));
    for (const char* name : kSixClasses)
        EXPECT_TRUE(classExists(name)) << name;
    WNDCLASS frameClass;
    ASSERT_TRUE(GetClassInfo(GetModuleHandle(nullptr), frameClassOf(application_).c_str(), &frameClass));
    EXPECT_EQ(frameClass.lpfnWndProc, &UController::frameWindowProc);
    EXPECT_NE(frameClass.hIcon, nullptr) << "the program's icon 1";
    EXPECT_EQ(frameClass.style, 0u);
    EXPECT_EQ(frameClass.hbrBackground, nullptr);

    const HWND frame = controller.getFrameHandle();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(FindWindow(frameClassOf(application_).c_str(), nullptr), frame);
    char title[64];
    GetWindowText(frame, title, sizeof title);
    EXPECT_STREQ(title, application_);
    const DWORD frameStyle = DWORD(GetWindowLongPtr(frame, GWL_STYLE));
    EXPECT_EQ(frameStyle & (WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN);
    EXPECT_TRUE(GetWindowLongPtr(frame, GWL_EXSTYLE) & WS_EX_WINDOWEDGE);
    EXPECT_TRUE(IsWindowVisible(frame));
    EXPECT_FALSE(IsZoomed(frame));

    const HWND client = controller.getClientHandle();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(GetParent(client), frame);
    char className[32];
    GetClassName(client, className, sizeof className);
    EXPECT_STREQ(className, MDICLIENT_CLASS);
    EXPECT_EQ(GetDlgCtrlID(client), 1);
    const DWORD clientStyle = DWORD(GetWindowLongPtr(client, GWL_STYLE));
    const DWORD wanted = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL | MDIS_ALLCHILDSTYLES;
    EXPECT_EQ(clientStyle & (WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | MDIS_ALLCHILDSTYLES),
              wanted & ~(WS_VSCROLL | WS_HSCROLL))
        << "the client shows its scroll bars only when a child lies outside it";
    EXPECT_TRUE(GetWindowLongPtr(client, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    EXPECT_EQ(GetWindowLongPtr(client, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&UController::clientWindowProc));

    // Timer 1 on the frame, every 10 ms.
    MSG message;
    pump();
    host.advance(9);
    EXPECT_FALSE(PeekMessage(&message, frame, WM_TIMER, WM_TIMER, PM_REMOVE));
    host.advance(1);
    ASSERT_TRUE(PeekMessage(&message, frame, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(message.wParam, UController::kFrameTimer);

    EXPECT_EQ(controller.getSystemLanguage(), 1);
    EXPECT_EQ(UController::getLanguage(), 1) << "the interface starts in the system's language";

    UDesktop* desktop = controller.getDesktop();
    ASSERT_NE(desktop, nullptr);
    EXPECT_EQ(UDesktop::current(), desktop);
    EXPECT_EQ(UColorSpace::current(), controller.getColorSpace());
    ASSERT_NE(controller.getColorSpace(), nullptr);
}

TEST_F(ControllerTest, ARegistrationThatFailsStopsTheStartButNotTheShutDown)
{
    // Another class already holds the panel class's name: the fourth registration fails.
    WNDCLASS taken;
    taken.lpfnWndProc = DefWindowProc;
    taken.lpszClassName = UController::kPanelClass;
    ASSERT_TRUE(RegisterClass(&taken));
    {
        UController controller;
        EXPECT_TRUE(controller.isQuitting());
        EXPECT_EQ(controller.getFrameHandle(), nullptr);
        EXPECT_TRUE(classExists(frameClassOf(application_))) << "the classes registered before stay";
        EXPECT_TRUE(classExists(UController::kFullScreenClass));
        EXPECT_FALSE(classExists(UController::kPopupClass)) << "start-up stops at the failure";
        EXPECT_EQ(UColorSpace::current(), controller.getColorSpace()) << "the colour space is made all the same";
    }
    EXPECT_FALSE(classExists(frameClassOf(application_)));
    EXPECT_FALSE(classExists(UController::kDocumentClass));
    EXPECT_FALSE(classExists(UController::kFullScreenClass));
    EXPECT_TRUE(classExists(UController::kPanelClass)) << "a class this start did not register is left alone";
    EXPECT_EQ(UController::instance(), nullptr);
    EXPECT_EQ(UColorSpace::current(), nullptr);
    EXPECT_EQ(UDesktop::current(), nullptr);
}

TEST_F(ControllerTest, StoredPlacementOffTheScreenMovesToTheCorner)
{
    storePlacement(REG_BINARY, placementBytes({0, -3000, 10, 800, 600}));
    UController controller;
    const RECT rect = windowRect(controller.getFrameHandle());
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right - rect.left, 800);
    EXPECT_EQ(rect.bottom - rect.top, 600);
}

TEST_F(ControllerTest, StoredMaximizedPlacementOpensMaximized)
{
    storePlacement(REG_BINARY, placementBytes({1, 30, 40, 500, 400}));
    UController controller;
    EXPECT_TRUE(IsZoomed(controller.getFrameHandle()));
    WINDOWPLACEMENT placement;
    ASSERT_TRUE(GetWindowPlacement(controller.getFrameHandle(), &placement));
    EXPECT_EQ(placement.rcNormalPosition.left, 30);
    EXPECT_EQ(placement.rcNormalPosition.right, 530);
}

TEST_F(ControllerTest, UnreadablePlacementsLeaveTheDefaults)
{
    const int32_t defaultWidth = GetSystemMetrics(SM_CXMAXTRACK) - 20;
    const int32_t defaultHeight = GetSystemMetrics(SM_CYMAXTRACK) - 50;
    std::vector<uint8_t> nineteen = placementBytes({1, 30, 40, 500, 400});
    nineteen.pop_back();
    std::vector<uint8_t> twentyOne = placementBytes({1, 30, 40, 500, 400});
    twentyOne.push_back(0);
    const struct
    {
        const char* what;
        DWORD type;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"19 bytes", REG_BINARY, nineteen},
        {"21 bytes", REG_BINARY, twentyOne},
        {"another type", REG_DWORD, placementBytes({1, 30, 40, 500, 400})},
        {"zero width", REG_BINARY, placementBytes({1, 30, 40, 0, 400})},
        {"negative height", REG_BINARY, placementBytes({1, 30, 40, 500, -5})},
        {"too wide", REG_BINARY, placementBytes({1, 30, 40, 32768, 400})},
        {"right edge overflows", REG_BINARY, placementBytes({1, INT32_MAX - 100, 40, 500, 400})},
        {"bottom edge overflows", REG_BINARY, placementBytes({1, 30, INT32_MAX - 10, 500, 400})},
    };
    for (const auto& c : cases)
    {
        storePlacement(c.type, c.bytes);
        UController controller;
        const HWND frame = controller.getFrameHandle();
        ASSERT_NE(frame, nullptr) << c.what;
        EXPECT_FALSE(IsZoomed(frame)) << c.what;
        const RECT rect = windowRect(frame);
        EXPECT_EQ(rect.left, 0) << c.what;
        EXPECT_EQ(rect.top, 0) << c.what;
        EXPECT_EQ(rect.right - rect.left, defaultWidth) << c.what;
        EXPECT_EQ(rect.bottom - rect.top, defaultHeight) << c.what;
        controller.showFrame();
        EXPECT_TRUE(IsZoomed(frame)) << c.what << ": without a readable placement the frame shows maximized";
    }
}

TEST_F(ControllerTest, ShutDownStoresTheRestoredRectangle)
{
    const struct
    {
        int command;
        int32_t maximized;
    } cases[] = {{SW_SHOWNORMAL, 0}, {SW_MINIMIZE, 0}, {SW_MAXIMIZE, 1}};
    for (const auto& c : cases)
    {
        storePlacement(REG_BINARY, placementBytes({0, 120, 90, 640, 480}));
        {
            UController controller;
            ShowWindow(controller.getFrameHandle(), c.command);
            pump();
        }
        const std::vector<int64_t> stored = storedPlacement();
        ASSERT_EQ(stored.size(), 5u) << c.command;
        EXPECT_EQ(stored[0] != 0, c.maximized != 0) << c.command;
        EXPECT_EQ(std::vector<int64_t>(stored.begin() + 1, stored.end()), (std::vector<int64_t>{120, 90, 640, 480}))
            << c.command;
    }
}

TEST_F(ControllerTest, StartingHiddenLeavesTheFrameToShowFrame)
{
    storePlacement(REG_BINARY, placementBytes({0, 120, 90, 640, 480}));
    UController::setStartHidden(true);
    UController controller;
    const HWND frame = controller.getFrameHandle();
    EXPECT_FALSE(IsWindowVisible(frame));
    controller.showFrame();
    EXPECT_TRUE(IsWindowVisible(frame));
    EXPECT_FALSE(IsZoomed(frame));
    UController::setStartHidden(false);
}

// The order of the shut-down, seen from a hook and from the frame's own destruction.
struct ShutDownSeen
{
    bool hookRan = false;
    bool frameAliveAtHook = false;
    bool menuAttachedAtHook = false;
    bool destroyed = false;
    bool menuGoneAtDestroy = false;
    bool placementWrittenAtDestroy = false;
    bool classesAtDestroy = false;
} seen;
HWND watchedFrame = nullptr;
WNDPROC frameProcedure = nullptr;

bool recordHook()
{
    seen.hookRan = true;
    seen.frameAliveAtHook = IsWindow(watchedFrame) != FALSE;
    seen.menuAttachedAtHook = GetMenu(watchedFrame) != nullptr;
    return true;
}
const FTerminator shutDownWitness(&recordHook, "ControllerTest");

LRESULT watchFrame(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY)
    {
        seen.destroyed = true;
        seen.menuGoneAtDestroy = GetMenu(window) == nullptr;
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Quenvar\\ControllerTest", 0, KEY_READ, &key) == ERROR_SUCCESS)
        {
            DWORD size = 0;
            seen.placementWrittenAtDestroy =
                RegQueryValueEx(key, "Framewindow", nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS && size == 20;
            RegCloseKey(key);
        }
        seen.classesAtDestroy = classExists(UController::kModalClass);
    }
    return CallWindowProc(frameProcedure, window, message, wParam, lParam);
}

TEST_F(ControllerTest, DestructionRunsHooksDetachesWritesDestroysAndUnregisters)
{
    // Some hooks release what draws text.
    ardevorz::testing::ensureGuiApplication();
    seen = ShutDownSeen();
    {
        UController controller;
        watchedFrame = controller.getFrameHandle();
        frameProcedure = reinterpret_cast<WNDPROC>(
            SetWindowLongPtr(watchedFrame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&watchFrame)));
        auto* menuBar = new UMenuBar;
        controller.setMenuBar(menuBar);
        EXPECT_EQ(GetMenu(watchedFrame), menuBar->getNativeMenu());
        EXPECT_TRUE(menuBar->isAttached());
    }
    if (!seen.hookRan)
        GTEST_SKIP() << "the shut-down hooks ran earlier in this process";
    EXPECT_TRUE(seen.frameAliveAtHook);
    EXPECT_TRUE(seen.menuAttachedAtHook);
    EXPECT_TRUE(seen.destroyed);
    EXPECT_TRUE(seen.menuGoneAtDestroy);
    EXPECT_TRUE(seen.placementWrittenAtDestroy);
    EXPECT_TRUE(seen.classesAtDestroy);
    EXPECT_FALSE(IsWindow(watchedFrame));
    EXPECT_FALSE(classExists(frameClassOf(application_)));
    for (const char* name : kSixClasses)
        EXPECT_FALSE(classExists(name)) << name;
    // The frame's destruction ends the main loop.
    MSG message;
    ASSERT_TRUE(PeekMessage(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(ControllerTest, SettingsFolderIsMadeInTwoLevelsUnderTheConfigurationFolder)
{
    const std::string home = TestEnvironment::makeFolder("settings-home");
    ScopedVariable homeVariable("HOME", home);
    ScopedVariable config("XDG_CONFIG_HOME", home + "/config");
    UController::setSettingsFolderName("Test Settings");
    {
        UController controller;
        const std::string maker = home + "/config/Quenvar";
        const std::string settings = maker + "/Test Settings";
        EXPECT_EQ(controller.getSettingsPath(), settings);
        for (const std::string& level : {maker, settings})
        {
            struct stat info;
            ASSERT_EQ(::stat(level.c_str(), &info), 0) << level;
            EXPECT_TRUE(S_ISDIR(info.st_mode)) << level;
            EXPECT_EQ(info.st_mode & 0777, 0700u) << level;
        }
        EXPECT_EQ(controller.getApplicationPath(), platform::programFolder());
        EXPECT_EQ(controller.getTempPath(), platform::temporaryFolder());
        EXPECT_EQ(controller.getSystemPath(), platform::systemFolder());
        const std::string program = platform::programFile();
        EXPECT_EQ(controller.getProgramName(), program.substr(program.rfind('/') + 1));
    }
    // A name that would leave the maker's folder gives the program folder.
    UController::setSettingsFolderName("..");
    UController controller;
    EXPECT_STREQ(controller.getSettingsPath(), controller.getApplicationPath());
}

TEST_F(ControllerTest, InterfaceLanguageStartsAsTheLocalesLanguage)
{
    const struct
    {
        const char* locale;
        int32_t index;
    } cases[] = {{"ja_JP.UTF-8", 3}, {"de_DE.UTF-8", 1}, {"pt_BR.UTF-8", 21}, {"C", 0}, {"tlh_XX", 0}};
    for (const auto& c : cases)
    {
        ScopedVariable locale("LC_ALL", c.locale);
        {
            UController controller;
            EXPECT_EQ(controller.getSystemLanguage(), c.index) << c.locale;
            EXPECT_EQ(UController::getLanguage(), c.index) << c.locale;
        }
        UController::setLanguage(0);
    }
    UController::setLanguage(3);
    EXPECT_EQ(UController::getLanguage(), 3);
    UController::setLanguage(50);
    EXPECT_EQ(UController::getLanguage(), 0);
}

TEST_F(ControllerTest, TicksKeysMouseAndOneLoopStep)
{
    UController controller;
    EXPECT_TRUE(UController::isApplicationActive());
    const uint32_t start = UController::getTicks();
    host.advance(250);
    EXPECT_EQ(UController::getTicks() - start, 250u);

    EXPECT_EQ(UController::updateModifiers(), 0);
    host.keyDown(VK_SHIFT);
    host.keyDown(VK_CONTROL);
    EXPECT_EQ(UController::updateModifiers(), UController::kShift | UController::kControl);
    EXPECT_EQ(controller.getModifiers(), UController::kShift | UController::kControl);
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

TEST_F(ControllerTest, DesktopHoldsFivePlanesAsLargeAsTheScreen)
{
    UController controller;
    UDesktop* desktop = controller.getDesktop();
    const URect screen(0, 0, GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN));
    EXPECT_TRUE(desktop->getScreenRect().equals(screen));
    EXPECT_TRUE(desktop->getSize().equals(screen));
    EXPECT_EQ(desktop->getNativeHandle(), nullptr);
    ASSERT_EQ(desktop->countViews(), 5);
    const UWindowPlane* planes[] = {desktop->getPopupPlane(), desktop->getModalPlane(), desktop->getPanelPlane(),
                                    desktop->getFullScreenPlane(), desktop->getDocumentPlane()};
    for (int32_t index = 0; index < 5; ++index)
    {
        EXPECT_EQ(planes[index], desktop->getView(index));
        EXPECT_TRUE(planes[index]->isKindOf("UWindowPlane"));
        EXPECT_TRUE(planes[index]->getSize().equals(screen));
    }
    EXPECT_EQ(desktop->getMonitorCount(), 1);

    // A second monitor left of the primary one: the virtual screen, at its own origin.
    host.setScreens({{QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 736), true},
                     {QRect(-800, 0, 800, 600), QRect(-800, 0, 800, 600), false}});
    EXPECT_TRUE(desktop->getScreenRect().equals(screen)) << "the count kept decides until it is read again";
    EXPECT_EQ(desktop->getMonitorCount(), 2);
    EXPECT_TRUE(desktop->getScreenRect().equals(URect(-800, 0, 1024, 768)));
}

// A later start of the same application, run as a process of its own by SecondStartHandsItsPathOver.
constexpr const char* kSecondStart = "ARDEVORZ_SECOND_START";
constexpr const char* kSecondRuntime = "ARDEVORZ_SECOND_RUNTIME";

TEST(ControllerSecondStart, HandsItsCommandLineOverAndStops)
{
    const char* commandLine = std::getenv(kSecondStart);
    const char* runtime = std::getenv(kSecondRuntime);
    if (!commandLine || !runtime)
        GTEST_SKIP() << "runs only as the second process of SecondStartHandsItsPathOver";
    ::setenv("XDG_RUNTIME_DIR", runtime, 1);
    platform::MemoryHost host;
    UController::setApplicationName("ControllerTest");
    UController::setCommandLine(commandLine);
    UController controller;
    EXPECT_TRUE(controller.isQuitting());
    EXPECT_EQ(controller.getFrameHandle(), nullptr);
}

std::vector<std::pair<WPARAM, std::string>> handedOver;
WNDPROC firstFrameProcedure = nullptr;

LRESULT receiveHandOver(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == UController::kInstanceMessage)
    {
        char name[512] = "";
        if (wParam != 0)
        {
            GlobalGetAtomNameA(ATOM(wParam), name, sizeof name);
            GlobalDeleteAtom(ATOM(wParam));
        }
        handedOver.emplace_back(wParam, name);
        return 0;
    }
    return CallWindowProc(firstFrameProcedure, window, message, wParam, lParam);
}

TEST_F(ControllerTest, SecondStartHandsItsPathOver)
{
    UController controller;
    ASSERT_FALSE(controller.isQuitting());
    const HWND frame = controller.getFrameHandle();
    firstFrameProcedure =
        reinterpret_cast<WNDPROC>(SetWindowLongPtr(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&receiveHandOver)));

    for (const std::string path : {"/home/user/Songs/Take 2.kvp", ""})
    {
        handedOver.clear();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            ::setenv(kSecondStart, path.c_str(), 1);
            ::setenv(kSecondRuntime, std::getenv("XDG_RUNTIME_DIR"), 1);
            ::execl("/proc/self/exe", "frame_tests", "--gtest_filter=ControllerSecondStart.*", nullptr);
            ::_exit(78);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the second start ended as it should: see its output above";

        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        MSG message;
        while (handedOver.empty() && std::chrono::steady_clock::now() < deadline)
            if (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessage(&message);
        ASSERT_EQ(handedOver.size(), 1u) << path;
        EXPECT_EQ(handedOver[0].second, path);
        EXPECT_EQ(handedOver[0].first == 0, path.empty()) << "an empty line comes as atom 0";
    }
    EXPECT_FALSE(controller.isQuitting());
}

} // namespace
