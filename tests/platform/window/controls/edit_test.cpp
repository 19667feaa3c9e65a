#include "tests/platform/window/controls/control_fixture.h"

#include <QFontMetricsF>
#include <string>

namespace
{

using controls_test::ControlTest;

class EditTest : public ControlTest
{
protected:
    // A field in the test font with no margins.
    HWND edit(const char* text, DWORD style = 0, QRect rect = QRect(10, 10, 200, 20), int id = 100, DWORD exStyle = 0)
    {
        HWND window = child(EDIT_CLASS, text, style, rect, id, exStyle);
        SendMessage(window, WM_SETFONT, reinterpret_cast<WPARAM>(controls_test::testFont()), TRUE);
        SendMessage(window, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
        pump();
        return window;
    }

    static std::string textOf(HWND window)
    {
        std::string text(size_t(SendMessage(window, WM_GETTEXTLENGTH, 0, 0)) + 1, '\0');
        text.resize(size_t(SendMessage(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
        return text;
    }

    static std::pair<DWORD, DWORD> selection(HWND window)
    {
        DWORD start = 0, end = 0;
        SendMessage(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }

    static void select(HWND window, int anchor, int caret) { SendMessage(window, EM_SETSEL, WPARAM(anchor), caret); }

    static qreal charWidth() { return QFontMetricsF(controls_test::testFont()->font).horizontalAdvance('a'); }
    static int lineHeight() { return int(std::ceil(QFontMetricsF(controls_test::testFont()->font).height())); }

    void focus(HWND window)
    {
        SetFocus(window);
        pump();
    }

    int countColour(HWND window, QRect area, int colourIndex) const
    {
        const QRgb wanted = QColor(GetRValue(GetSysColor(colourIndex)), GetGValue(GetSysColor(colourIndex)),
                                   GetBValue(GetSysColor(colourIndex)))
                                .rgb();
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += pixel(window, x, y).rgb() == wanted;
        return count;
    }
};

TEST_F(EditTest, TypedCharactersGoInAtTheCaret)
{
    HWND e = edit("abc");
    focus(e);
    select(e, 1, 1);
    host.typeText("XY");
    pump();
    EXPECT_EQ(textOf(e), "aXYbc");
    EXPECT_EQ(selection(e), std::make_pair(DWORD(3), DWORD(3)));

    // WM_CHAR carries a code point; the text comes back as UTF-8.
    SendMessage(e, WM_CHAR, 0x1F3B5, 0);
    EXPECT_EQ(textOf(e), "aXY\xF0\x9F\x8E\xB5"
                         "bc");
    EXPECT_EQ(selection(e), std::make_pair(DWORD(4), DWORD(4)));
    press(VK_BACK);
    EXPECT_EQ(textOf(e), "aXYbc");
    // Control characters other than the editing ones are not text.
    SendMessage(e, WM_CHAR, 0x07, 0);
    SendMessage(e, WM_CHAR, 0xD800, 0);
    EXPECT_EQ(textOf(e), "aXYbc");
}

TEST_F(EditTest, KeysMoveAndSelect)
{
    struct Case
    {
        int anchor, caret;
        int key;
        bool shift, control;
        DWORD start, end;
    } cases[] = {
        {13, 13, VK_LEFT, true, false, 12, 13}, {13, 13, VK_HOME, true, false, 0, 13},
        {0, 0, VK_END, true, false, 0, 13},     {0, 0, VK_RIGHT, true, true, 0, 4},
        {13, 13, VK_LEFT, true, true, 8, 13},   {4, 4, VK_RIGHT, false, true, 8, 8},
        {0, 13, VK_LEFT, false, false, 0, 0},   {0, 13, VK_RIGHT, false, false, 13, 13},
        {5, 5, VK_DELETE, false, false, 5, 5},
    };
    HWND e = edit("");
    focus(e);
    for (const Case& c : cases)
    {
        SetWindowText(e, "one two three");
        select(e, c.anchor, c.caret);
        press(c.key, c.shift, c.control);
        EXPECT_EQ(selection(e), std::make_pair(c.start, c.end)) << "key " << c.key << " from " << c.caret;
    }
    EXPECT_EQ(textOf(e), "one to three");
}

TEST_F(EditTest, MouseDragAndDoubleClickSelect)
{
    HWND e = edit("one two three");
    const qreal w = charWidth();
    host.pressButton(VK_LBUTTON, screen(e, int(0.2 * w), 10));
    pump();
    host.moveMouse(screen(e, int(5.3 * w), 10));
    host.releaseButton(VK_LBUTTON, screen(e, int(5.3 * w), 10));
    pump();
    EXPECT_EQ(GetFocus(), e);
    EXPECT_EQ(selection(e), std::make_pair(DWORD(0), DWORD(5)));

    host.click(screen(e, int(9.4 * w), 10));
    host.click(screen(e, int(9.4 * w), 10));
    pump();
    EXPECT_EQ(selection(e), std::make_pair(DWORD(8), DWORD(13)));
}

TEST_F(EditTest, ClipboardKeysAndOneUndo)
{
    HWND e = edit("hello world");
    focus(e);
    struct Step
    {
        int anchor, caret; // -2: keep the selection
        int key;
        bool shift, control;
        const char* text;
        const char* clipboard;
    } steps[] = {
        {0, 5, 'C', false, true, "hello world", "hello"},        {6, 11, 'X', false, true, "hello ", "world"},
        {-2, 0, 'V', false, true, "hello world", "world"},       {-2, 0, 'Z', false, true, "hello ", "world"},
        {-2, 0, 'Z', false, true, "hello world", "world"},       {0, 5, VK_DELETE, true, false, " world", "hello"},
        {-2, 0, VK_INSERT, true, false, "hello world", "hello"}, {0, 1, VK_INSERT, false, true, "hello world", "h"},
    };
    for (const Step& s : steps)
    {
        if (s.anchor != -2)
            select(e, s.anchor, s.caret);
        press(s.key, s.shift, s.control);
        EXPECT_EQ(textOf(e), s.text) << "key " << s.key;
        EXPECT_EQ(host.clipboard, s.clipboard) << "key " << s.key;
    }
    EXPECT_EQ(SendMessage(e, EM_CANUNDO, 0, 0), TRUE);
    SetWindowText(e, "new");
    EXPECT_EQ(SendMessage(e, EM_CANUNDO, 0, 0), FALSE);
}

// A subclassing procedure sees the clipboard messages the keys turn into, and cuts a paste to its own limit as the
// text edit cell does.
WNDPROC editClassProcedure = nullptr;
std::vector<UINT> seenBySubclass;

LRESULT limitingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PASTE || message == WM_COPY || message == WM_CUT)
        seenBySubclass.push_back(message);
    const LRESULT result = CallWindowProc(editClassProcedure, window, message, wParam, lParam);
    if (message == WM_PASTE)
    {
        char text[16] = {};
        SendMessage(window, WM_GETTEXT, 6, reinterpret_cast<LPARAM>(text));
        SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    }
    return result;
}

TEST_F(EditTest, PasteReachesTheSubclassFirst)
{
    HWND e = edit("");
    seenBySubclass.clear();
    editClassProcedure =
        reinterpret_cast<WNDPROC>(SetWindowLongPtr(e, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(limitingProcedure)));
    focus(e);
    host.clipboard = "abcdefgh";
    press('V', false, true);
    EXPECT_EQ(textOf(e), "abcde");
    select(e, 0, 2);
    press('C', false, true);
    press('X', false, true);
    EXPECT_EQ(seenBySubclass, (std::vector<UINT>{WM_PASTE, WM_COPY, WM_CUT}));
}

TEST_F(EditTest, TextHasNoLengthCutAndIsNeverSplitInsideACharacter)
{
    const std::string text = std::string(1000, 'x') + "\xC3\xA9";
    HWND e = edit(text.c_str());
    EXPECT_EQ(SendMessage(e, WM_GETTEXTLENGTH, 0, 0), 1002);
    EXPECT_EQ(textOf(e), text);
    std::string buffer(1002, '?');
    EXPECT_EQ(SendMessage(e, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data())), 1000);
    EXPECT_EQ(buffer[1000], '\0');

    select(e, 0, -1);
    EXPECT_EQ(selection(e), std::make_pair(DWORD(0), DWORD(1001)));
    select(e, -1, 0);
    EXPECT_EQ(selection(e), std::make_pair(DWORD(1001), DWORD(1001)));
}

TEST_F(EditTest, AlignmentPlacesTheText)
{
    const QColor white(255, 255, 255);
    HWND left = edit("abc", ES_LEFT, QRect(10, 10, 200, 20), 1);
    HWND centre = edit("abc", ES_CENTER, QRect(10, 40, 200, 20), 2);
    HWND right = edit("abc", ES_RIGHT, QRect(10, 70, 200, 20), 3);
    const QRect all(0, 0, 200, 20);
    const qreal width = 3 * charWidth();
    EXPECT_LE(ink(left, all, white).left(), 1);
    EXPECT_GE(ink(right, all, white).right(), 196);
    EXPECT_NEAR(ink(centre, all, white).center().x(), 100, 2 + width / 6);
    EXPECT_LT(ink(centre, all, white).right(), ink(right, all, white).left() + width);
}

TEST_F(EditTest, AutoHorizontalScrollKeepsTheCaretInView)
{
    const std::string text = "0123456789abcdefghijklmnopqrstuvwxyz";
    HWND scrolling = edit(text.c_str(), ES_AUTOHSCROLL, QRect(10, 10, 100, 20), 1);
    HWND fixed = edit(text.c_str(), ES_LEFT, QRect(10, 40, 100, 20), 2);
    for (HWND e : {scrolling, fixed})
    {
        focus(e);
        press(VK_END);
    }
    const LRESULT firstShown = SendMessage(scrolling, EM_GETFIRSTVISIBLELINE, 0, 0);
    EXPECT_GT(firstShown, 36 - 100 / charWidth() - 1);
    EXPECT_EQ(SendMessage(fixed, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    // The caret line at the end of the text is inside the field.
    focus(scrolling);
    EXPECT_GE(ink(scrolling, QRect(0, 0, 100, 20), QColor(255, 255, 255)).right(), 90);
    press(VK_HOME);
    EXPECT_EQ(SendMessage(scrolling, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

TEST_F(EditTest, MarginsAndFontsAreHonoured)
{
    const QColor white(255, 255, 255);
    const QRect all(0, 0, 200, 30);
    HWND e = edit("abc", 0, QRect(10, 10, 200, 30));
    const QRect plain = ink(e, all, white);
    SendMessage(e, EM_SETMARGINS, EC_LEFTMARGIN, MAKELPARAM(10, 0));
    pump();
    EXPECT_EQ(ink(e, all, white).left(), plain.left() + 10);
    EXPECT_EQ(SendMessage(e, EM_GETMARGINS, 0, 0), MAKELRESULT(10, 0));

    const QRect before = ink(e, all, white);
    SendMessage(e, WM_SETFONT, reinterpret_cast<WPARAM>(controls_test::testFont(24)), FALSE);
    pump();
    EXPECT_EQ(ink(e, all, white), before);
    SendMessage(e, WM_SETFONT, reinterpret_cast<WPARAM>(controls_test::testFont(24)), TRUE);
    pump();
    EXPECT_GT(ink(e, all, white).height(), before.height());
    EXPECT_EQ(SendMessage(e, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(controls_test::testFont(24)));
}

TEST_F(EditTest, PasswordShowsStarsAndKeepsTheTextOffTheClipboard)
{
    HWND secret = edit("abc", ES_PASSWORD, QRect(10, 10, 100, 20), 1);
    HWND stars = edit("***", 0, QRect(10, 40, 100, 20), 2);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(pixel(secret, x, y), pixel(stars, x, y)) << x << "," << y;

    focus(secret);
    select(secret, 0, -1);
    host.clipboard = "kept";
    press('C', false, true);
    press('X', false, true);
    EXPECT_EQ(host.clipboard, "kept");
    EXPECT_EQ(textOf(secret), "abc");
}

TEST_F(EditTest, ColoursComeFromTheParent)
{
    HBRUSH field = CreateSolidBrush(RGB(0, 128, 0));
    HBRUSH disabled = CreateSolidBrush(RGB(128, 0, 0));
    onParentMessage = [&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT>
    {
        if (message == WM_CTLCOLOREDIT)
        {
            SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 255));
            SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 0));
            return reinterpret_cast<LRESULT>(field);
        }
        if (message == WM_CTLCOLORSTATIC)
            return reinterpret_cast<LRESULT>(disabled);
        return std::nullopt;
    };
    HWND e = edit("WWW");
    EXPECT_EQ(pixel(e, 190, 10), QColor(0, 128, 0));
    int text = 0, cell = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < int(3 * charWidth()); ++x)
        {
            text += pixel(e, x, y) == QColor(0, 0, 255);
            cell += pixel(e, x, y) == QColor(255, 255, 0);
        }
    EXPECT_GT(text, 0);
    EXPECT_GT(cell, 0);

    clearReceived();
    EnableWindow(e, FALSE);
    pump();
    EXPECT_FALSE(received(WM_CTLCOLORSTATIC).empty());
    EXPECT_TRUE(received(WM_CTLCOLOREDIT).empty());
    EXPECT_EQ(pixel(e, 190, 10), QColor(128, 0, 0));
    DestroyWindow(e);
    DeleteObject(field);
    DeleteObject(disabled);
}

TEST_F(EditTest, MultiLineTextUsesCrLf)
{
    HWND m = edit("", ES_MULTILINE, QRect(10, 10, 200, 100));
    SetWindowText(m, "a\nb\r\nc");
    EXPECT_EQ(textOf(m), "a\r\nb\r\nc");
    EXPECT_EQ(SendMessage(m, EM_GETLINECOUNT, 0, 0), 3);
    focus(m);
    select(m, 1, 1);
    press(VK_RETURN);
    EXPECT_EQ(textOf(m), "a\r\n\r\nb\r\nc");
    EXPECT_EQ(selection(m), std::make_pair(DWORD(3), DWORD(3)));
    press(VK_BACK);
    EXPECT_EQ(textOf(m), "a\r\nb\r\nc");
    press(VK_DOWN);
    EXPECT_EQ(selection(m), std::make_pair(DWORD(4), DWORD(4)));
}

TEST_F(EditTest, MultiLineWrapsAtWordsUnlessScrollingSideways)
{
    const int width = int(std::ceil(10.5 * charWidth()));
    HWND wrapping = edit("aaaa bbbb cccc dddd", ES_MULTILINE, QRect(10, 10, width, 100), 1);
    HWND sideways = edit("aaaa bbbb cccc dddd", ES_MULTILINE | ES_AUTOHSCROLL, QRect(10, 120, width, 100), 2);
    EXPECT_EQ(SendMessage(wrapping, EM_GETLINECOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessage(sideways, EM_GETLINECOUNT, 0, 0), 1);
    // A word longer than a row is broken between characters.
    SetWindowText(wrapping, "abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(SendMessage(wrapping, EM_GETLINECOUNT, 0, 0), 3);
}

TEST_F(EditTest, VerticalScrollBarScrollsByLines)
{
    const int rows = 5;
    HWND m = edit("", ES_MULTILINE | ES_NOHIDESEL | WS_VSCROLL, QRect(10, 10, 200, rows * lineHeight()));
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "line " + std::to_string(i) + "\n";
    text.pop_back();
    SetWindowText(m, text.c_str());
    pump();
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(m, SB_VERT, &info));
    EXPECT_EQ(info.nMax, 19);
    EXPECT_EQ(info.nPage, UINT(rows));

    struct Case
    {
        WORD code;
        LRESULT first;
    } cases[] = {{SB_LINEDOWN, 1}, {SB_PAGEDOWN, 6}, {SB_LINEUP, 5}, {SB_BOTTOM, 15}, {SB_PAGEDOWN, 15}, {SB_TOP, 0}};
    for (const Case& c : cases)
    {
        SendMessage(m, WM_VSCROLL, MAKEWPARAM(c.code, 0), 0);
        EXPECT_EQ(SendMessage(m, EM_GETFIRSTVISIBLELINE, 0, 0), c.first) << c.code;
    }

    // The bar beside the client area: a press on its down arrow scrolls one line.
    RECT client;
    GetClientRect(m, &client);
    const POINT arrow = screen(m, client.right + GetSystemMetrics(SM_CXVSCROLL) / 2, client.bottom - 4);
    host.pressButton(VK_LBUTTON, arrow);
    pump();
    pump();
    host.releaseButton(VK_LBUTTON, arrow);
    pump();
    EXPECT_EQ(SendMessage(m, EM_GETFIRSTVISIBLELINE, 0, 0), 1);
    focus(m);
    host.wheel(-WHEEL_DELTA, screen(m, 5, 5));
    pump();
    EXPECT_EQ(SendMessage(m, EM_GETFIRSTVISIBLELINE, 0, 0), 4);
}

TEST_F(EditTest, NoHideSelectionKeepsTheSelectionShown)
{
    HWND kept = edit("selected text", ES_MULTILINE | ES_NOHIDESEL, QRect(10, 10, 200, 40), 1);
    HWND hidden = edit("selected text", ES_MULTILINE, QRect(10, 60, 200, 40), 2);
    select(kept, 0, 8);
    select(hidden, 0, 8);
    SetFocus(parent);
    pump();
    const QRect area(0, 0, 200, 40);
    EXPECT_GT(countColour(kept, area, COLOR_HIGHLIGHT), 0);
    EXPECT_EQ(countColour(hidden, area, COLOR_HIGHLIGHT), 0);
    focus(hidden);
    EXPECT_GT(countColour(hidden, area, COLOR_HIGHLIGHT), 0);
}

// The text editor's field: style 0x50200104 with a client edge.
TEST_F(EditTest, CaretSetBySelectionSurvivesNewText)
{
    HWND m = edit("", ES_MULTILINE | ES_NOHIDESEL | WS_VSCROLL, QRect(10, 10, 200, 100), 100, WS_EX_CLIENTEDGE);
    EXPECT_EQ(DWORD(GetWindowLongPtr(m, GWL_STYLE)), 0x50200104u);
    SetWindowText(m, "line one\r\nline two");
    select(m, 12, 12);
    EXPECT_EQ(selection(m), std::make_pair(DWORD(12), DWORD(12)));
    SetWindowText(m, "line one\r\nline two");
    EXPECT_EQ(selection(m), std::make_pair(DWORD(12), DWORD(12)));
    SetWindowText(m, "short");
    EXPECT_EQ(selection(m), std::make_pair(DWORD(5), DWORD(5)));
}

TEST_F(EditTest, PastedTextIsCleanedAndLimited)
{
    HWND e = edit("");
    focus(e);
    host.clipboard = std::string("a\xFF"
                                 "b\0c",
                                 5);
    press('V', false, true);
    EXPECT_EQ(textOf(e), "a\xEF\xBF\xBD"
                         "b");
    host.clipboard = "first\r\nsecond";
    SetWindowText(e, "");
    press('V', false, true);
    EXPECT_EQ(textOf(e), "first");

    EXPECT_EQ(SendMessage(e, EM_GETLIMITTEXT, 0, 0), 32767);
    SendMessage(e, EM_LIMITTEXT, 5, 0);
    SetWindowText(e, "abc");
    select(e, 3, 3);
    host.typeText("defg");
    pump();
    EXPECT_EQ(textOf(e), "abcde");
    EXPECT_FALSE(received(WM_COMMAND).empty());
    bool maxText = false;
    for (const auto& sent : received(WM_COMMAND))
        maxText |= HIWORD(sent.wParam) == EN_MAXTEXT;
    EXPECT_TRUE(maxText);
    host.clipboard = "123456";
    select(e, 1, 3);
    press('V', false, true);
    EXPECT_EQ(textOf(e), "a12de");
}

TEST_F(EditTest, LargeTextIsTakenWholeButTypingStopsAtTheLimit)
{
    const std::string large(1 << 20, 'a');
    HWND e = edit("");
    SetWindowText(e, large.c_str());
    EXPECT_EQ(SendMessage(e, WM_GETTEXTLENGTH, 0, 0), 1 << 20);
    focus(e);
    press(VK_END);
    host.typeText("x");
    pump();
    EXPECT_EQ(SendMessage(e, WM_GETTEXTLENGTH, 0, 0), 1 << 20);

    std::string lines;
    for (int i = 0; i < (1 << 20) / 8; ++i)
        lines += "line of\n";
    HWND m = edit("", ES_MULTILINE | WS_VSCROLL, QRect(10, 40, 200, 100), 2);
    SetWindowText(m, lines.c_str());
    EXPECT_EQ(SendMessage(m, WM_GETTEXTLENGTH, 0, 0), LRESULT(lines.size() + lines.size() / 8));
    EXPECT_EQ(SendMessage(m, EM_GETLINECOUNT, 0, 0), (1 << 20) / 8 + 1);
}

TEST_F(EditTest, AFieldDestroyedWhileItNotifiesIsLeftAlone)
{
    HWND e = edit("");
    onParentMessage = [](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT>
    {
        if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE)
            DestroyWindow(reinterpret_cast<HWND>(lParam));
        return std::nullopt;
    };
    focus(e);
    host.clipboard = "pasted";
    press('V', false, true);
    EXPECT_FALSE(IsWindow(e));
    host.typeText("more");
    pump();
}

TEST_F(EditTest, MessagesToADestroyedFieldAreDropped)
{
    HWND e = edit("text");
    DestroyWindow(e);
    EXPECT_EQ(SendMessage(e, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("x")), 0);
    EXPECT_EQ(SendMessage(e, WM_GETTEXTLENGTH, 0, 0), 0);
    EXPECT_FALSE(PostMessage(e, WM_CHAR, 'x', 0));
    pump();
}

} // namespace
