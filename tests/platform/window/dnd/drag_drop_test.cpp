// The drag loop on the memory host: which targets hear what and in which order, how the source ends the drag, the
// program's timers meanwhile, and targets that revoke themselves in the middle of a drag.

#include "platform/window/dnd/ole.h"
#include "tests/support/window_test.h"

#include <deque>
#include <functional>
#include <string>

using ardevorz::testing::WindowTest;

namespace
{

// Counted objects that fail the test when used after their last reference went.
struct Counted
{
    ULONG count = 1;
    bool dead = false;
    ULONG addRef() { return ++count; }
    ULONG release()
    {
        if (--count == 0)
            dead = true;
        return count;
    }
    void use() const { EXPECT_FALSE(dead) << "called after its last reference went"; }
};

struct Source : IDropSource, Counted
{
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return addRef(); }
    ULONG Release() override { return release(); }
    HRESULT QueryContinueDrag(BOOL escape, DWORD keys) override
    {
        use();
        if (escape)
            return DRAGDROP_S_CANCEL;
        return keys & (MK_LBUTTON | MK_RBUTTON) ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT GiveFeedback(DWORD effect) override
    {
        use();
        feedback.push_back(effect);
        return DRAGDROP_S_USEDEFAULTCURSORS;
    }
    std::vector<DWORD> feedback;
};

struct Data : IDataObject, Counted
{
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return addRef(); }
    ULONG Release() override { return release(); }
    HRESULT GetData(FORMATETC*, STGMEDIUM*) override { return E_UNEXPECTED; }
    HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT QueryGetData(FORMATETC*) override { return DV_E_FORMATETC; }
    HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC** out) override
    {
        *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    HRESULT DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
};

struct Target : IDropTarget, Counted
{
    Target(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return addRef(); }
    ULONG Release() override { return release(); }
    HRESULT DragEnter(IDataObject* data, DWORD, POINTL point, DWORD* effect) override
    {
        use();
        EXPECT_NE(data, nullptr);
        record("enter", point);
        *effect = answer;
        return S_OK;
    }
    HRESULT DragOver(DWORD keys, POINTL point, DWORD* effect) override
    {
        use();
        lastKeys = keys;
        record("over", point);
        *effect = answer;
        if (onOver)
            onOver();
        return S_OK;
    }
    HRESULT DragLeave() override
    {
        use();
        log.push_back(name + " leave");
        return S_OK;
    }
    HRESULT Drop(IDataObject*, DWORD, POINTL point, DWORD* effect) override
    {
        use();
        record("drop", point);
        *effect = answer;
        return S_OK;
    }
    void record(const char* what, POINTL point)
    {
        log.push_back(name + " " + what);
        lastPoint = point;
    }

    std::string name;
    std::vector<std::string>& log;
    DWORD answer = DROPEFFECT_COPY;
    DWORD lastKeys = 0;
    POINTL lastPoint;
    std::function<void()> onOver;
};

class DragDropTest : public WindowTest
{
protected:
    void SetUp() override
    {
        left = createTop(RECT{0, 0, 200, 200}, WS_POPUP | WS_VISIBLE);
        right = createTop(RECT{300, 0, 500, 200}, WS_POPUP | WS_VISIBLE);
        leftChild = createChild(left, RECT{10, 10, 100, 100});
        ASSERT_EQ(RegisterDragDrop(left, &first), S_OK);
        ASSERT_EQ(RegisterDragDrop(right, &second), S_OK);
        // Steps run one per tick of a 10 ms timer, as a user acts between the program's idle ticks.
        timer = SetTimer(nullptr, 0, 10, &DragDropTest::tick);
        current = this;
        host.moveMouse(POINT{250, 50}); // between the windows
        host.pressButton(VK_LBUTTON, POINT{250, 50});
        pump();
    }
    void TearDown() override
    {
        RevokeDragDrop(left);
        RevokeDragDrop(right);
        KillTimer(nullptr, timer);
        current = nullptr;
    }

    static void tick(HWND, UINT, UINT_PTR, DWORD)
    {
        if (!current)
            return;
        ++current->ticks;
        if (current->steps.empty())
            return;
        auto step = std::move(current->steps.front());
        current->steps.pop_front();
        step();
    }

    HRESULT drag(DWORD* effect) { return DoDragDrop(&data, &source, DROPEFFECT_COPY | DROPEFFECT_MOVE, effect); }

    static inline DragDropTest* current = nullptr;
    HWND left = nullptr, right = nullptr, leftChild = nullptr;
    std::vector<std::string> events;
    Target first{"first", events}, second{"second", events};
    Source source;
    Data data;
    std::deque<std::function<void()>> steps;
    int ticks = 0;
    UINT_PTR timer = 0;
};

TEST_F(DragDropTest, TargetsAreEnteredAndLeftInTurnAndDropEndsWithoutLeave)
{
    steps.push_back([&] { host.moveMouse(POINT{50, 50}); }); // over the child: its parent's target
    steps.push_back([&] { host.moveMouse(POINT{150, 150}); });
    steps.push_back([&] { host.keyDown(VK_SHIFT); });
    steps.push_back([&] { host.moveMouse(POINT{350, 60}); });
    steps.push_back([&] { host.moveMouse(POINT{360, 70}); });
    steps.push_back([&] { host.releaseButton(VK_LBUTTON, POINT{360, 70}); });
    DWORD effect = 99;
    EXPECT_EQ(drag(&effect), DRAGDROP_S_DROP);
    EXPECT_EQ(effect, DROPEFFECT_COPY);
    EXPECT_EQ(events, (std::vector<std::string>{"first enter", "first over", "first over", "first leave",
                                                "second enter", "second over", "second drop"}));
    EXPECT_EQ(first.lastKeys, MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(second.lastPoint.x, 360);
    EXPECT_EQ(second.lastPoint.y, 70);
    EXPECT_EQ(source.feedback.front(), DROPEFFECT_NONE); // started over no target
    // Every reference the drag took was given back.
    EXPECT_EQ(first.count, 2u);
    EXPECT_EQ(second.count, 2u);
    EXPECT_EQ(data.count, 1u);
    EXPECT_EQ(source.count, 1u);
    host.keyUp(VK_SHIFT);
}

TEST_F(DragDropTest, EscapeCancelsAndTimersGoOn)
{
    steps.push_back([&] { host.moveMouse(POINT{50, 50}); });
    for (int i = 0; i < 5; ++i)
        steps.push_back([] {});
    steps.push_back([&] { host.pressKey(VK_ESCAPE); });
    const int before = ticks;
    DWORD effect = 99;
    EXPECT_EQ(drag(&effect), DRAGDROP_S_CANCEL);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    EXPECT_GE(ticks - before, 7);
    EXPECT_EQ(events, (std::vector<std::string>{"first enter", "first leave"}));
    EXPECT_EQ(first.count, 2u);
    host.releaseButton(VK_LBUTTON, POINT{50, 50});
}

TEST_F(DragDropTest, ReleaseOverARefusingTargetDropsNothing)
{
    first.answer = DROPEFFECT_NONE;
    steps.push_back([&] { host.moveMouse(POINT{50, 50}); });
    steps.push_back([&] { host.releaseButton(VK_LBUTTON, POINT{50, 50}); });
    DWORD effect = 99;
    EXPECT_EQ(drag(&effect), DRAGDROP_S_DROP);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    EXPECT_EQ(events, (std::vector<std::string>{"first enter", "first leave"}));
}

TEST_F(DragDropTest, TargetRevokedDuringDragOverIsLeftSafely)
{
    first.onOver = [&]
    {
        RevokeDragDrop(left);
        first.onOver = nullptr;
    };
    first.Release(); // the window's registration holds the only reference now
    steps.push_back([&] { host.moveMouse(POINT{50, 50}); });
    steps.push_back([&] { host.moveMouse(POINT{60, 60}); });
    steps.push_back([&] { host.moveMouse(POINT{70, 70}); });
    steps.push_back([&] { host.releaseButton(VK_LBUTTON, POINT{70, 70}); });
    DWORD effect = 99;
    EXPECT_EQ(drag(&effect), DRAGDROP_S_DROP);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    EXPECT_EQ(events, (std::vector<std::string>{"first enter", "first over", "first leave"}));
    EXPECT_EQ(first.count, 0u); // the last reference went with the drag's own
}

TEST_F(DragDropTest, RegistrationIsCheckedAndCounted)
{
    EXPECT_EQ(RegisterDragDrop(left, &second), DRAGDROP_E_ALREADYREGISTERED);
    EXPECT_EQ(RegisterDragDrop(reinterpret_cast<HWND>(uintptr_t(0x7777)), &second), DRAGDROP_E_INVALIDHWND);
    EXPECT_EQ(RevokeDragDrop(leftChild), DRAGDROP_E_NOTREGISTERED);
    EXPECT_EQ(first.count, 2u);
    EXPECT_EQ(RevokeDragDrop(left), S_OK);
    EXPECT_EQ(first.count, 1u);
    DWORD effect = 0;
    EXPECT_EQ(DoDragDrop(nullptr, &source, DROPEFFECT_COPY, &effect), E_INVALIDARG);
}

} // namespace
