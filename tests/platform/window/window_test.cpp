// Windows and classes: creation and destruction messages, destruction from inside a procedure, subclassing, long
// values and classes.

#include "tests/support/window_test.h"

using ardevorz::testing::LoggedMessage;
using ardevorz::testing::WindowTest;

namespace
{

TEST_F(WindowTest, CreationSendsItsMessagesInOrder)
{
    HWND window = createTop(RECT{10, 20, 310, 220}, WS_OVERLAPPEDWINDOW);
    ASSERT_TRUE(IsWindow(window));
    const std::vector<UINT> expected{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE};
    EXPECT_EQ(messagesOf(window), expected);
    char text[16];
    EXPECT_EQ(GetWindowText(window, text, sizeof text), 3);
    EXPECT_STREQ(text, "top");
    RECT rect;
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect, (RECT{10, 20, 310, 220}));
    // The client area lies inside the frame the style asks for.
    RECT client;
    GetClientRect(window, &client);
    RECT adjusted = client;
    AdjustWindowRectEx(&adjusted, WS_OVERLAPPEDWINDOW, FALSE, 0);
    EXPECT_EQ(adjusted.right - adjusted.left, 300);
    EXPECT_EQ(adjusted.bottom - adjusted.top, 200);
    EXPECT_FALSE(IsWindowVisible(window));
}

TEST_F(WindowTest, CreationCanBeRefused)
{
    for (UINT refusing : {WM_NCCREATE, WM_CREATE})
    {
        handler = [refusing](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
        {
            if (message == refusing)
                return refusing == WM_NCCREATE ? 0 : -1;
            return std::nullopt;
        };
        log.clear();
        EXPECT_EQ(createTop(RECT{0, 0, 10, 10}), nullptr);
        ASSERT_FALSE(log.empty());
        EXPECT_FALSE(IsWindow(log.front().window));
    }
    handler = nullptr;
    EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
    EXPECT_EQ(createChild(nullptr, RECT{0, 0, 1, 1}), nullptr);
}

TEST_F(WindowTest, DestructionGoesParentFirstThenChildrenFirst)
{
    HWND top = createTop(RECT{0, 0, 200, 200});
    HWND child = createChild(top, RECT{0, 0, 50, 50});
    HWND grandchild = createChild(child, RECT{0, 0, 10, 10});
    log.clear();
    ASSERT_TRUE(DestroyWindow(top));
    const std::vector<std::pair<HWND, UINT>> expected{{top, WM_DESTROY},        {child, WM_DESTROY},
                                                      {grandchild, WM_DESTROY}, {grandchild, WM_NCDESTROY},
                                                      {child, WM_NCDESTROY},    {top, WM_NCDESTROY}};
    EXPECT_EQ(sequence({WM_DESTROY, WM_NCDESTROY}), expected);
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(IsWindow(grandchild));
}

TEST_F(WindowTest, ChildrenTellTheirParentsOfCreationDestructionAndPresses)
{
    HWND top = createTop(RECT{0, 0, 200, 200});
    HWND child = createChild(top, RECT{10, 10, 60, 60}, WS_CHILD | WS_VISIBLE, 42);
    ShowWindow(top, SW_SHOW);
    pump();
    const LoggedMessage* created = last(top, WM_PARENTNOTIFY);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->wParam, MAKEWPARAM(WM_CREATE, 42));
    EXPECT_EQ(reinterpret_cast<HWND>(created->lParam), child);

    POINT point{5, 5};
    ClientToScreen(child, &point);
    host.click(point);
    const LoggedMessage* pressed = last(top, WM_PARENTNOTIFY);
    EXPECT_EQ(LOWORD(pressed->wParam), WM_LBUTTONDOWN);
    EXPECT_EQ(pressed->lParam, MAKELPARAM(15, 15));

    DestroyWindow(child);
    EXPECT_EQ(last(top, WM_PARENTNOTIFY)->wParam, MAKEWPARAM(WM_DESTROY, 42));
}

TEST_F(WindowTest, DestroyingFromTheOwnProcedureIsSafe)
{
    HWND top = createTop(RECT{0, 0, 200, 200});
    HWND child = createChild(top, RECT{0, 0, 50, 50});
    handler = [&](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
    {
        if (message == WM_USER)
        {
            EXPECT_TRUE(DestroyWindow(window));
            EXPECT_FALSE(IsWindow(window));
            // Calls naming the window now fail quietly.
            EXPECT_EQ(DefWindowProc(window, WM_GETTEXTLENGTH, 0, 0), 0);
            EXPECT_FALSE(SetWindowText(window, "gone"));
            return 7;
        }
        if (message == WM_DESTROY && window == top)
            DestroyWindow(window); // again, while being destroyed
        return std::nullopt;
    };
    EXPECT_EQ(SendMessage(top, WM_USER, 0, 0), 7);
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(child));
    PostMessage(nullptr, WM_NULL, 0, 0);
    pump();
}

TEST_F(WindowTest, SubclassingChainsThroughTheOldProcedure)
{
    HWND window = createTop(RECT{0, 0, 100, 100});
    static WNDPROC previous = nullptr;
    static std::vector<UINT> seen;
    seen.clear();
    const WNDPROC subclass = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT
    {
        seen.push_back(message);
        if (message == WM_USER)
            return 99;
        return CallWindowProc(previous, hwnd, message, wParam, lParam);
    };
    previous = reinterpret_cast<WNDPROC>(SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclass)));
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(GetWindowLongPtr(window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(subclass));
    log.clear();
    EXPECT_EQ(SendMessage(window, WM_USER, 0, 0), 99);
    EXPECT_EQ(SendMessage(window, WM_USER + 1, 0, 0), 0);
    EXPECT_EQ(seen, (std::vector<UINT>{WM_USER, WM_USER + 1}));
    EXPECT_EQ(messagesOf(window), std::vector<UINT>{WM_USER + 1}); // reached the class procedure

    // User data and extra values are pointer-sized.
    const LONG_PTR big = LONG_PTR(0x7EDCBA9876543210ll);
    SetWindowLongPtr(window, GWLP_USERDATA, big);
    EXPECT_EQ(GetWindowLongPtr(window, GWLP_USERDATA), big);
}

TEST_F(WindowTest, ClassesAreFoundWithoutRegardToCaseAndStayWhileUsed)
{
    WNDCLASS info;
    ASSERT_TRUE(GetClassInfo(nullptr, "testwindow", &info));
    EXPECT_EQ(info.style, 0u);
    WNDCLASS duplicate;
    duplicate.lpfnWndProc = DefWindowProc;
    duplicate.lpszClassName = "TESTWINDOW";
    EXPECT_EQ(RegisterClass(&duplicate), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);

    HWND window = createTop(RECT{0, 0, 10, 10});
    EXPECT_FALSE(UnregisterClass(plainClass, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    SetClassLongPtr(window, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(brush));
    EXPECT_EQ(GetClassLongPtr(window, GCLP_HBRBACKGROUND), reinterpret_cast<ULONG_PTR>(brush));
    char name[32];
    EXPECT_EQ(GetClassName(window, name, sizeof name), 10);
    EXPECT_STREQ(name, plainClass);
    EXPECT_EQ(FindWindow("TESTwindow", "top"), window);
    DestroyWindow(window);
    EXPECT_TRUE(UnregisterClass(plainClass, nullptr));
    DeleteObject(brush);
}

TEST_F(WindowTest, TextTravelsWholeAndIsCutOnlyAtCharacterBoundaries)
{
    HWND window = createTop(RECT{0, 0, 10, 10});
    const std::string longText(1000, 'x');
    SetWindowText(window, longText.c_str());
    EXPECT_EQ(GetWindowTextLength(window), 1000);
    std::string buffer(2000, '\0');
    EXPECT_EQ(GetWindowText(window, buffer.data(), int(buffer.size())), 1000);
    SetWindowText(window, "a\xC3\xA9");
    char small[3];
    EXPECT_EQ(GetWindowText(window, small, sizeof small), 1); // "a" and no half of the two-byte "é"
    EXPECT_STREQ(small, "a");
    EXPECT_EQ(host.surface(window)->desc.title, "a\xC3\xA9");
}

} // namespace
