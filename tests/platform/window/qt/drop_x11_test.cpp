// Drops from other programs on the X11 host: the drag events Qt delivers to a surface reach the target registered
// for the window under the point, with the offer as CF_HDROP and CF_TEXT, and the target's effect goes back.

#include "platform/window/api.h"
#include "platform/window/clipboard/clipboard.h"
#include "platform/window/dnd/drop_files.h"
#include "platform/window/dnd/ole.h"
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

struct RecordingTarget : IDropTarget
{
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++count; }
    ULONG Release() override { return --count; }
    HRESULT DragEnter(IDataObject* data, DWORD, POINTL point, DWORD* effect) override
    {
        events.push_back("enter");
        FORMATETC files{CF_HDROP};
        STGMEDIUM medium;
        if (data->GetData(&files, &medium) == S_OK)
        {
            char name[64];
            for (UINT i = 0; i < DragQueryFile(medium.hGlobal, 0xFFFFFFFF, nullptr, 0); ++i)
                if (DragQueryFile(medium.hGlobal, i, name, sizeof name))
                    names.emplace_back(name);
            ReleaseStgMedium(&medium);
        }
        at = point;
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT DragOver(DWORD, POINTL, DWORD* effect) override
    {
        events.push_back("over");
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT DragLeave() override
    {
        events.push_back("leave");
        return S_OK;
    }
    HRESULT Drop(IDataObject*, DWORD, POINTL, DWORD* effect) override
    {
        events.push_back("drop");
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }

    ULONG count = 1;
    std::vector<std::string> events;
    std::vector<std::string> names;
    POINTL at;
};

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

} // namespace
} // namespace ardevorz::testing
