#include "frame/gui/draw/bitmap.h"
#include "frame/gui/draw/scheme.h"
#include "frame/gui/view/controller.h"
#include "frame/gui/view/window.h"
#include "platform/shell/atoms.h"
#include "platform/window/menus/menu.h"
#include "platform/window/owner_draw.h"
#include "tests/frame/gui/view/controller_fixture.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

using ardevorz::testing::ControllerFixture;
using ardevorz::testing::MessageRecorder;

class ControllerKeyboardTest : public ControllerFixture
{
protected:
    ControllerKeyboardTest() : ControllerFixture("KeyboardTest") {}
    ~ControllerKeyboardTest() override { UController::setCharacterSwitch(true); }

    // Takes the key messages the host queued, so a test starts from a held key.
    void dropKeyMessages()
    {
        MSG message;
        while (PeekMessage(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE))
        {
        }
    }
};

constexpr LPARAM kExtended = KF_EXTENDED_BIT;

TEST(KeyTranslation, KeysGiveTheirCharacterAndCode)
{
    const struct
    {
        int virtualKey;
        LPARAM lParam;
        bool result;
        short character;
        short code;
    } cases[] = {
        {'A', 0, true, 'a', 0},
        {'1', 0, true, '1', 0},
        {VK_CLEAR, 0, true, 0, 29},
        {VK_NUMPAD5, 0, true, 0, 29},
        {VK_NUMPAD0, 0, true, 0, 24},
        {VK_DECIMAL, 0, true, 0, 38},
        {VK_DELETE, kExtended, true, -1, 22},
        {VK_DELETE, 0, true, 0, 38},
        {VK_RETURN, 0, true, '\r', 4},
        {VK_RETURN, kExtended, true, '\r', 19},
        {VK_HOME, kExtended, true, -1, 10},
        {VK_HOME, 0, true, 0, 31},
        {VK_F12, 0, true, -1, 51},
        {VK_SHIFT, 0, true, 0, 54},
        {VK_RCONTROL, 0, true, 0, 55},
        {VK_APPS, kExtended, true, 0, 58},
        {VK_CAPITAL, 0, false, 0, 0},
    };
    platform::MemoryHost host;
    for (const auto& test : cases)
    {
        short character = -7;
        short code = -7;
        EXPECT_EQ(UController::translateKey(test.lParam, test.virtualKey, &character, &code), test.result)
            << test.virtualKey;
        if (!test.result)
            continue;
        if (test.character >= 0)
        {
            EXPECT_EQ(character, test.character) << test.virtualKey;
        }
        EXPECT_EQ(code, test.code) << test.virtualKey;
    }
}

TEST_F(ControllerKeyboardTest, ModifiersDoNotChangeTheCharacterAndTextEditsTakeCodesOnly)
{
    host.keyDown(VK_SHIFT);
    short character = 0;
    short code = -1;
    ASSERT_TRUE(UController::translateKey(0, 'A', &character, &code));
    EXPECT_EQ(character, 'a');
    EXPECT_EQ(code, 0);
    EXPECT_EQ(UController::updateModifiers(), UController::kShift);
    ASSERT_TRUE(UController::translateKey(0, '1', &character, &code));
    EXPECT_EQ(character, '1') << "Shift+1 gives 1";
    host.keyDown(VK_CONTROL);
    ASSERT_TRUE(UController::translateKey(0, 'A', &character, &code));
    EXPECT_EQ(character, 'a');
    EXPECT_EQ(UController::updateModifiers(), UController::kShift | UController::kControl);

    UController::setCharacterSwitch(false);
    EXPECT_FALSE(UController::translateKey(0, 'A', &character, &code));
    ASSERT_TRUE(UController::translateKey(0, VK_TAB, &character, &code));
    EXPECT_EQ(character, 0);
    EXPECT_EQ(code, 2);
}

TEST(KeyTranslation, ApplicationCommandsTakeControlAndShiftFromTheKeyState)
{
    const struct
    {
        int command;
        int32_t code;
    } commands[] = {{APPCOMMAND_MEDIA_PLAY_PAUSE, 59},    {APPCOMMAND_MEDIA_STOP, 60},
                    {APPCOMMAND_MEDIA_PREVIOUSTRACK, 61}, {APPCOMMAND_MEDIA_NEXTTRACK, 62},
                    {APPCOMMAND_VOLUME_UP, 63},           {APPCOMMAND_VOLUME_DOWN, 64}};
    for (const auto& command : commands)
    {
        UKeyCode key;
        ASSERT_TRUE(UController::translateAppCommand(command.command, 0, 0, &key));
        EXPECT_EQ(key.code, command.code);
        EXPECT_EQ(key.modifiers, 0);
    }
    UKeyCode key;
    ASSERT_TRUE(UController::translateAppCommand(APPCOMMAND_MEDIA_STOP, 0, MK_CONTROL | MK_SHIFT, &key));
    EXPECT_EQ(key.modifiers, UKeyCode::kControl | UKeyCode::kShift);
    UKeyCode other;
    ASSERT_TRUE(UController::translateAppCommand(APPCOMMAND_VOLUME_UP, 0, MK_SHIFT | MK_LBUTTON, &other));
    EXPECT_EQ(other.modifiers, UKeyCode::kShift);
    UKeyCode none;
    EXPECT_FALSE(UController::translateAppCommand(8 /* volume mute */, 0, MK_SHIFT, &none));
    EXPECT_EQ(none.code, 0);
    EXPECT_EQ(none.modifiers, 0);
}

TEST(ModifierNames, TextAndParsing)
{
    EXPECT_STREQ(UController::modifierText(0xF), "Shift+Ctrl+Alt+Meta");
    EXPECT_STREQ(UController::modifierText(0x6), "Ctrl+Alt");
    EXPECT_STREQ(UController::modifierText(0), "");
    const struct
    {
        const char* text;
        int32_t modifiers;
    } cases[] = {{"Ctrl+Alt", 0x6}, {"Control", 0x8},  {"Shift+Option+Command", 0x7},
                 {"Meta", 0x8},     {"shift+ctrl", 0}, {"", 0}};
    for (const auto& test : cases)
        EXPECT_EQ(UController::parseModifiers(test.text), test.modifiers) << test.text;
    EXPECT_EQ(UController::parseModifiers(nullptr), 0);
}

TEST_F(ControllerKeyboardTest, WaitingForAKeysReleaseDropsItsRepeats)
{
    stopFrameTimer();
    host.keyDown('A');
    dropKeyMessages();
    host.keyDown('A');
    host.keyDown('A');
    MessageRecorder releaser;
    releaser.action = [&](FMessage&)
    {
        if (releaser.ids.size() == 3)
            host.keyUp('A');
    };
    controller->addIdleTask(&releaser);
    UKeyCode key;
    key.character = 'a';
    EXPECT_TRUE(controller->waitKeyRelease(key));
    controller->removeIdleTask(&releaser);
    EXPECT_EQ(releaser.ids.size(), 3u);
    MSG message;
    EXPECT_FALSE(PeekMessage(&message, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE)) << "the repeats are gone";
    EXPECT_TRUE(PeekMessage(&message, nullptr, WM_KEYUP, WM_KEYUP, PM_NOREMOVE));

    UKeyCode left;
    left.code = 11;
    EXPECT_FALSE(controller->waitKeyRelease(left)) << "no key of the code is held";
}

TEST_F(ControllerKeyboardTest, AnotherKeyEndsTheWaitAndStaysQueued)
{
    stopFrameTimer();
    host.keyDown(VK_LEFT, true);
    dropKeyMessages();
    host.keyDown(VK_LEFT, true);
    host.keyDown('B');
    UKeyCode key;
    key.code = 11;
    EXPECT_TRUE(controller->waitKeyRelease(key));
    MSG message;
    ASSERT_TRUE(PeekMessage(&message, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    EXPECT_EQ(message.wParam, WPARAM('B'));
    EXPECT_FALSE(PeekMessage(&message, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
    EXPECT_TRUE(GetAsyncKeyState(VK_LEFT) & 0x8000);
}

TEST_F(ControllerKeyboardTest, CloseAndQuitOnlyAskToQuit)
{
    for (UINT message : {WM_CLOSE, WM_QUIT})
    {
        controller->setQuitting(false);
        EXPECT_EQ(SendMessage(frame(), message, 0, 0), 1);
        EXPECT_TRUE(controller->isQuitting());
        EXPECT_TRUE(IsWindow(frame()));
    }
}

TEST_F(ControllerKeyboardTest, TheSessionEndAsksTheApplicationFirst)
{
    services.mayQuit = false;
    EXPECT_EQ(SendMessage(frame(), WM_QUERYENDSESSION, 0, 0), 0);
    EXPECT_FALSE(controller->isQuitting());

    // The windows cannot all close while a popup is tracked.
    services.mayQuit = true;
    UWindow popup(URect(0, 0, 10, 10), 0);
    controller->setTrackedPopup(&popup);
    EXPECT_EQ(SendMessage(frame(), WM_QUERYENDSESSION, 0, 0), 0);
    EXPECT_FALSE(controller->isQuitting());
    controller->setTrackedPopup(nullptr);

    EXPECT_EQ(SendMessage(frame(), WM_QUERYENDSESSION, 0, 0), 1);
    EXPECT_TRUE(controller->isQuitting());
}

TEST_F(ControllerKeyboardTest, AHandedOverCommandLineGoesToTheApplication)
{
    const std::string path = "/tmp/a folder/" + std::string(3000, 'x') + ".song";
    const ATOM atom = GlobalAddAtomA(path.c_str());
    ASSERT_NE(atom, 0);
    EXPECT_EQ(SendMessage(frame(), UController::kInstanceMessage, atom, 0), 0);
    ASSERT_EQ(services.commandLines.size(), 1u);
    EXPECT_EQ(services.commandLines[0], path) << "the whole name, as sent";
    EXPECT_EQ(services.applicationMessages, std::vector<int32_t>{1004});
    char buffer[16];
    EXPECT_EQ(GlobalGetAtomNameA(atom, buffer, sizeof buffer), 0u) << "the atom is deleted";

    SendMessage(frame(), UController::kInstanceMessage, 0, 0);
    SendMessage(frame(), UController::kInstanceMessage, atom, 0);
    EXPECT_EQ(services.applicationMessages.size(), 1u) << "zero and unreadable atoms do nothing";
}

TEST_F(ControllerKeyboardTest, MenuCharactersMatchTheItemsMnemonics)
{
    UMenuItem open("&Open");
    UMenuItem exit("E&xit");
    UMenuItem plain("Plain");
    const HMENU menu = CreatePopupMenu();
    UMenuItem* items[] = {&open, &plain, &exit};
    for (int i = 0; i < 3; ++i)
    {
        MENUITEMINFO info;
        info.fMask = MIIM_DATA | MIIM_STRING;
        info.dwItemData = reinterpret_cast<ULONG_PTR>(static_cast<CmObject*>(items[i]));
        std::string title = items[i]->getTitle();
        info.dwTypeData = title.data();
        ASSERT_TRUE(InsertMenuItem(menu, UINT(i), TRUE, &info));
    }
    const auto menuChar = [&](char typed, WORD flags)
    { return SendMessage(frame(), WM_MENUCHAR, MAKEWPARAM(WORD(typed), flags), reinterpret_cast<LPARAM>(menu)); };
    EXPECT_EQ(menuChar('x', MF_POPUP), LRESULT(MAKELONG(2, MNC_EXECUTE)));
    EXPECT_EQ(menuChar('O', MF_POPUP), LRESULT(MAKELONG(0, MNC_EXECUTE)));
    EXPECT_EQ(HIWORD(uintptr_t(menuChar('q', MF_POPUP))), MNC_IGNORE);
    EXPECT_EQ(HIWORD(uintptr_t(menuChar('x', MF_POPUP | MF_SYSMENU))), MNC_IGNORE) << "not in the system menu";
    DestroyMenu(menu);
}

TEST(MenuItemDrawing, StatesBecomeTheDrawingFlags)
{
    const struct
    {
        UINT state;
        int32_t flags;
    } cases[] = {{ODS_CHECKED, 0x1},
                 {ODS_DEFAULT, 0x2},
                 {ODS_DISABLED, 0x4},
                 {ODS_GRAYED, 0x8},
                 {ODS_SELECTED, 0x10},
                 {ODS_FOCUS, 0},
                 {ODS_CHECKED | ODS_SELECTED | ODS_GRAYED, 0x19}};
    for (const auto& test : cases)
        EXPECT_EQ(UController::menuItemFlags(test.state), test.flags) << test.state;
}

TEST_F(ControllerKeyboardTest, BitmapItemsAreFilledWithTheButtonFace)
{
    const HWND window = createTop(RECT{0, 0, 200, 100});
    pump();
    UBitmap bitmap(UPoint(8, 8));
    const auto drawItem = [&](UINT state)
    {
        const HDC dc = GetDC(window);
        DRAWITEMSTRUCT draw;
        draw.CtlType = ODT_MENU;
        draw.itemState = state;
        draw.hDC = dc;
        draw.rcItem = RECT{20, 20, 60, 40};
        draw.itemData = reinterpret_cast<ULONG_PTR>(static_cast<CmObject*>(&bitmap));
        SendMessage(frame(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
        ReleaseDC(window, dc);
    };
    UColor face;
    face.setEncoded(GetSysColor(COLOR_BTNFACE));
    UColor highlight;
    highlight.setEncoded(GetSysColor(COLOR_HIGHLIGHT));
    const UColor blended(face, highlight, 0.25f);
    EXPECT_EQ(UController::menuBitmapBackground(false).getRGB(), face.getRGB());
    EXPECT_EQ(UController::menuBitmapBackground(true).getRGB(), blended.getRGB());

    drawItem(0);
    // The fill reaches one pixel beyond the item on the left and right, moved one pixel left.
    EXPECT_EQ(pixel(window, 18, 30), face.getRGB());
    EXPECT_EQ(pixel(window, 50, 39), face.getRGB());
    EXPECT_NE(pixel(window, 60, 30), face.getRGB());
    drawItem(ODS_SELECTED);
    EXPECT_EQ(pixel(window, 50, 39), blended.getRGB());
}

TEST_F(ControllerKeyboardTest, SystemColourChangesReplaceTheFrameBrush)
{
    const auto brush = [&] { return GetClassLongPtr(frame(), GCLP_HBRBACKGROUND); };
    const ULONG_PTR before = brush();
    SendMessage(frame(), WM_SYSCOLORCHANGE, 0, 0);
    const ULONG_PTR first = brush();
    EXPECT_NE(first, before);
    SendMessage(frame(), WM_SYSCOLORCHANGE, 0, 0);
    EXPECT_NE(brush(), first);
    EXPECT_EQ(SendMessage(frame(), WM_SETTINGCHANGE, 0, 0), 0);
}

TEST_F(ControllerKeyboardTest, TheClientBackgroundIsPaintedInTheColourGiven)
{
    const HWND client = controller->getClientHandle();
    ASSERT_TRUE(client);
    ASSERT_TRUE(controller->setClientBackground(UColor::fromRGB(0x204060)));
    pump();
    RECT rect;
    GetClientRect(client, &rect);
    ASSERT_GT(rect.right, 10);
    EXPECT_EQ(pixel(client, 5, 5), 0x204060u);
    EXPECT_EQ(pixel(client, rect.right - 2, rect.bottom - 2), 0x204060u);
}

TEST_F(ControllerKeyboardTest, MenuLoopFlagFollowsTheFrame)
{
    SendMessage(frame(), WM_ENTERMENULOOP, 0, 0);
    EXPECT_TRUE(controller->isInMenuLoop());
    SendMessage(frame(), WM_EXITMENULOOP, 0, 0);
    EXPECT_FALSE(controller->isInMenuLoop());
}

} // namespace
