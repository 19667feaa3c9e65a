// Drops from other programs on the X11 host: the drag events Qt delivers to a surface reach the target registered
// for the window under the point, with the offer as CF_HDROP and CF_TEXT, and the target's effect goes back.

#include "platform/window/api.h"
#include "platform/window/clipboard/clipboard.h"
#include "platform/window/dnd/drop_files.h"
#include "platform/window/dnd/offered_data.h"
#include "platform/window/dnd/ole.h"
#include "tests/platform/window/qt/drag_doubles.h"
#include "tests/platform/window/qt/x11_session.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QWindow>
#include <gtest/gtest.h>

namespace ardevorz::testing
{
namespace
{

TEST(DropX11Test, FilesDroppedFromAnotherProgramReachTheTarget)
{
    X11Session& session = X11Session::get();
    if (!session.ready())
        GTEST_SKIP() << "no X display for the tests: " << session.failure();
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = DefWindowProc;
    windowClass.lpszClassName = "DropX11TestWindow";
    RegisterClass(&windowClass);
    HWND window = CreateWindowEx(0, "DropX11TestWindow", "drop", WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, nullptr,
                                 nullptr, nullptr, nullptr);
    RecordingTarget target;
    ASSERT_EQ(RegisterDragDrop(window, &target), S_OK);
    QWindow* surface = nullptr;
    ASSERT_TRUE(pumpUntil(
        [&]
        {
            for (QWindow* candidate : QGuiApplication::topLevelWindows())
                if (candidate->winId() == session.host().nativeWindow(window) && candidate->isExposed())
                    surface = candidate;
            return surface != nullptr;
        }));

    QMimeData offer;
    offer.setData("text/uri-list", "file:///tmp/a%20b.wav\r\nfile:///tmp/two.wav\r\n");
    const QPointF inside(20, 30);
    QDragEnterEvent enter(inside.toPoint(), Qt::CopyAction | Qt::MoveAction, &offer, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(surface, &enter);
    QDragMoveEvent move(inside.toPoint(), Qt::CopyAction | Qt::MoveAction, &offer, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(surface, &move);
    EXPECT_TRUE(move.isAccepted());
    EXPECT_EQ(move.dropAction(), Qt::CopyAction);
    QDropEvent drop(inside, Qt::CopyAction | Qt::MoveAction, &offer, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(surface, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);

    EXPECT_EQ(target.events, (std::vector<std::string>{"enter", "over", "over", "drop"}));
    EXPECT_EQ(target.names, (std::vector<std::string>{"/tmp/a b.wav", "/tmp/two.wav"}));
    const QPoint global = surface->mapToGlobal(inside.toPoint());
    EXPECT_EQ(target.at.x, global.x());
    EXPECT_EQ(target.at.y, global.y());
    EXPECT_EQ(target.count, 2u); // only the registration's reference is left

    RevokeDragDrop(window);
    DestroyWindow(window);
    UnregisterClass("DropX11TestWindow", nullptr);
    pumpUntil([] { return true; });
}

std::vector<std::vector<std::string>> dragSteps;
void dragTick(HWND, UINT, UINT_PTR, DWORD)
{
    if (dragSteps.empty())
        return;
    runTool(dragSteps.front());
    dragSteps.erase(dragSteps.begin());
}

TEST(DropX11Test, ADragOfTheProgramHandsItsOwnDataToItsTargets)
{
    X11Session& session = X11Session::get();
    if (!session.ready())
        GTEST_SKIP() << "no X display for the tests: " << session.failure();
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = DefWindowProc;
    windowClass.lpszClassName = "DragX11TestWindow";
    RegisterClass(&windowClass);
    const auto make = [](int x)
    {
        return CreateWindowEx(0, "DragX11TestWindow", "drag", WS_POPUP | WS_VISIBLE, x, 100, 200, 150, nullptr, nullptr,
                              nullptr, nullptr);
    };
    HWND from = make(100), to = make(500);
    RecordingTarget target;
    ASSERT_EQ(RegisterDragDrop(to, &target), S_OK);
    ASSERT_TRUE(pumpUntil(
        [&]
        {
            int exposed = 0;
            for (QWindow* candidate : QGuiApplication::topLevelWindows())
                exposed += candidate->isExposed() && (candidate->winId() == session.host().nativeWindow(from) ||
                                                      candidate->winId() == session.host().nativeWindow(to));
            return exposed == 2;
        }));
    RECT fromRect, toRect;
    GetWindowRect(from, &fromRect);
    GetWindowRect(to, &toRect);
    const auto point = [](int x, int y) {
        return std::vector<std::string>{"xdotool", "mousemove", std::to_string(x), std::to_string(y)};
    };
    runTool(point(fromRect.left + 50, fromRect.top + 50));
    runTool({"xdotool", "mousedown", "1"});
    ASSERT_TRUE(pumpUntil([] { return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0; }));

    dragSteps = {point(fromRect.left + 70, fromRect.top + 60),
                 point(toRect.left + 40, toRect.top + 40),
                 point(toRect.left + 60, toRect.top + 50),
                 point(toRect.left + 62, toRect.top + 52),
                 {"xdotool", "mouseup", "1"}};
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, &dragTick);
    IDataObject* data = platform::newOfferedDataObject(
        {{"text/plain;charset=utf-8", "dragged"}, {"text/uri-list", "file:///tmp/x%20y.wav\r\n"}});
    ReleaseDropsSource source;
    DWORD effect = 99;
    EXPECT_EQ(DoDragDrop(data, &source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect), DRAGDROP_S_DROP);
    KillTimer(nullptr, timer);
    EXPECT_EQ(effect, DROPEFFECT_COPY);
    EXPECT_EQ(target.entered, data);
    EXPECT_EQ(target.names, (std::vector<std::string>{"/tmp/x y.wav"}));
    ASSERT_FALSE(target.events.empty());
    EXPECT_EQ(target.events.back(), "drop");
    EXPECT_GT(source.asked, 0);
    EXPECT_EQ(data->Release(), 0u);

    RevokeDragDrop(to);
    DestroyWindow(from);
    DestroyWindow(to);
    UnregisterClass("DragX11TestWindow", nullptr);
    pumpUntil([] { return true; });
}

} // namespace
} // namespace ardevorz::testing
