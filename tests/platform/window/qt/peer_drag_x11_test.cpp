// Drag and drop with a program of another toolkit (a small GTK 3 script) on the private display, the pointer
// driven by xdotool: its files and text dropped on our target, and our drag dropped on it, byte for byte.

#include "platform/window/api.h"
#include "platform/window/clipboard/clipboard.h"
#include "platform/window/dnd/drop_files.h"
#include "platform/window/dnd/ole.h"
#include "tests/platform/window/qt/drag_doubles.h"
#include "tests/platform/window/qt/x11_session.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>

namespace ardevorz::testing
{
namespace
{

// The peer: a borderless window at a given place that is either a drag source offering a uri-list and UTF-8 text
// (both given in hex) or a drop target that takes both, one after the other. It reports on standard output.
constexpr const char* peerScript = R"(
import sys, gi
gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, Gtk

mode, x, y, width, height = sys.argv[1], *map(int, sys.argv[2:6])
offers = {"text/uri-list": bytes.fromhex(sys.argv[6]), "text/plain;charset=utf-8": bytes.fromhex(sys.argv[7])}
kinds = list(offers)
actions = {Gdk.DragAction.COPY: "copy", Gdk.DragAction.MOVE: "move", Gdk.DragAction.LINK: "link"}

def say(*words):
    print(*words, flush=True)

window = Gtk.Window(type=Gtk.WindowType.POPUP)
window.move(x, y)
window.set_default_size(width, height)
area = Gtk.EventBox()
window.add(area)
targets = [Gtk.TargetEntry.new(kind, 0, index) for index, kind in enumerate(kinds)]

if mode == "source":
    area.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, targets, Gdk.DragAction.COPY | Gdk.DragAction.MOVE)
    def data_get(widget, context, selection, info, time):
        selection.set(selection.get_target(), 8, offers[kinds[info]])
    area.connect("drag-begin", lambda widget, context: say("begin"))
    area.connect("drag-data-get", data_get)
    area.connect("drag-failed", lambda widget, context, result: say("end failed", int(result)) or False)
    area.connect("drag-end", lambda widget, context: say("end", actions.get(context.get_selected_action(), "none")))
else:
    area.drag_dest_set(Gtk.DestDefaults.MOTION, targets, Gdk.DragAction.COPY)
    motions = [0]
    wanted = []
    def motion(widget, context, px, py, time):
        motions[0] += 1
        say("over", motions[0])
        return False
    def drop(widget, context, px, py, time):
        say("offered", " ".join(sorted(target.name() for target in context.list_targets())))
        wanted[:] = kinds
        widget.drag_get_data(context, Gdk.Atom.intern(wanted.pop(0), False), time)
        return True
    def received(widget, context, px, py, selection, info, time):
        data = selection.get_data() if selection.get_length() >= 0 else None
        say("data", selection.get_target().name(), data.hex() if data is not None else "-")
        if wanted:
            widget.drag_get_data(context, Gdk.Atom.intern(wanted.pop(0), False), time)
        else:
            Gtk.drag_finish(context, True, False, time)
            say("finished")
    area.connect("drag-motion", motion)
    area.connect("drag-drop", drop)
    area.connect("drag-data-received", received)

window.connect("map-event", lambda widget, event: say("ready") or False)
window.show_all()
Gtk.main()
)";

// The interpreter the Debian bindings belong to (another python3 may come first on the PATH).
constexpr const char* python = "/usr/bin/python3";

const std::string uriList = "file:///tmp/a%20b.wav\r\nfile:///tmp/Gr%C3%BC%C3%9Fe.txt\r\n";
const std::vector<std::string> paths = {"/tmp/a b.wav", "/tmp/Grüße.txt"};
const std::string text = "Grüße ✓";

std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string result;
    for (unsigned char byte : bytes)
        result += {digits[byte >> 4], digits[byte & 15]};
    return result;
}

std::vector<std::string> peerCommand(const char* mode, RECT at)
{
    return {"env",
            "NO_AT_BRIDGE=1",
            "GDK_BACKEND=x11",
            python,
            "-c",
            peerScript,
            mode,
            std::to_string(at.left),
            std::to_string(at.top),
            std::to_string(at.right - at.left),
            std::to_string(at.bottom - at.top),
            hex(uriList),
            hex(text)};
}

std::vector<std::string> moveTo(POINT point)
{
    return {"xdotool", "mousemove", std::to_string(point.x), std::to_string(point.y)};
}

POINT inside(RECT rect, int dx = 0)
{
    return POINT{(rect.left + rect.right) / 2 + dx, (rect.top + rect.bottom) / 2 + dx};
}

// The program's own data: a text block and a DROPFILES block, handed out afresh on each request.
struct BlockData : IDataObject
{
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++count; }
    ULONG Release() override { return --count; }
    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        *medium = STGMEDIUM{};
        if (format->cfFormat == CF_HDROP)
            medium->hGlobal = platform::makeDropFiles(paths);
        else if (format->cfFormat == CF_TEXT)
        {
            medium->hGlobal = GlobalAlloc(text.size() + 1);
            std::memcpy(GlobalLock(medium->hGlobal), text.data(), text.size());
            GlobalUnlock(medium->hGlobal);
        }
        else
            return DV_E_FORMATETC;
        medium->tymed = TYMED_HGLOBAL;
        return S_OK;
    }
    HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT QueryGetData(FORMATETC* format) override
    {
        return format->cfFormat == CF_HDROP || format->cfFormat == CF_TEXT ? S_OK : DV_E_FORMATETC;
    }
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

    ULONG count = 1;
};

class PeerDragX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        X11Session& session = X11Session::get();
        if (!session.ready())
            GTEST_SKIP() << "no X display for the tests: " << session.failure();
        if (runTool({python, "-c", "import gi; gi.require_version('Gtk', '3.0'); from gi.repository import Gtk"})
                .status != 0)
            GTEST_SKIP() << "python3-gi and gir1.2-gtk-3.0 are not installed (scripts/setup)";
        WNDCLASS windowClass;
        windowClass.lpfnWndProc = DefWindowProc;
        windowClass.lpszClassName = "PeerDragX11TestWindow";
        RegisterClass(&windowClass);
        window = CreateWindowEx(0, "PeerDragX11TestWindow", "ours", WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, nullptr,
                                nullptr, nullptr, nullptr);
        ASSERT_TRUE(pumpUntil(
            [&]
            {
                for (QWindow* candidate : QGuiApplication::topLevelWindows())
                    if (candidate->winId() == session.host().nativeWindow(window) && candidate->isExposed())
                        return true;
                return false;
            }));
        GetWindowRect(window, &ours);
    }
    void TearDown() override
    {
        if (!window)
            return;
        RevokeDragDrop(window);
        DestroyWindow(window);
        UnregisterClass("PeerDragX11TestWindow", nullptr);
        pumpUntil([] { return true; });
    }

    RecordingTarget target; // revoked before it goes
    HWND window = nullptr;
    RECT ours{};
    const RECT theirs{500, 100, 700, 250};
};

TEST_F(PeerDragX11Test, FilesAndTextDraggedFromTheOtherToolkitDropOnOurTarget)
{
    ASSERT_EQ(RegisterDragDrop(window, &target), S_OK);
    PeerProcess peer(peerCommand("source", theirs));
    ASSERT_TRUE(peer.waitForLine("ready"));

    runTool(moveTo(inside(theirs)));
    runTool({"xdotool", "mousedown", "1"});
    runTool(moveTo(inside(theirs, 20))); // past the drag threshold
    ASSERT_TRUE(peer.waitForLine("begin"));
    runTool(moveTo(inside(ours)));
    ASSERT_TRUE(pumpUntil([&] { return !target.events.empty(); }));
    // A second position is sent only after our answer to the first reached the peer.
    const size_t seen = target.events.size();
    runTool(moveTo(inside(ours, 3)));
    ASSERT_TRUE(pumpUntil([&] { return target.events.size() > seen; }));
    runTool({"xdotool", "mouseup", "1"});
    ASSERT_TRUE(pumpUntil([&] { return target.events.back() == "drop"; }));

    EXPECT_EQ(peer.waitForLine("end"), "end copy"); // the target's DROPEFFECT_COPY
    EXPECT_EQ(target.events.front(), "enter");
    EXPECT_EQ(std::count(target.events.begin(), target.events.end(), "leave"), 0);
    EXPECT_EQ(target.names, paths);
    EXPECT_EQ(target.text, text + '\0');
    EXPECT_EQ(target.count, 2u); // only the registration's reference is left
}

// The drag out runs in the layer's loop: each tick of a timer takes one step once the peer shows it is ready for it.
struct DragOutSteps
{
    PeerProcess* peer = nullptr;
    POINT from{}, to{};
    int step = 0;
    int ticks = 0;
};
DragOutSteps dragOut;

void dragOutTick(HWND, UINT, UINT_PTR, DWORD)
{
    DragOutSteps& d = dragOut;
    if (!d.peer || d.step > 3)
        return;
    d.peer->read();
    const auto overs = std::count_if(d.peer->lines().begin(), d.peer->lines().end(),
                                     [](const std::string& line) { return line.rfind("over ", 0) == 0; });
    if (++d.ticks > 1500) // a bound, not a pace: the peer never answered
    {
        ADD_FAILURE() << "the peer saw " << overs << " positions";
        runTool({"xdotool", "mouseup", "1"});
        d.step = 4;
        return;
    }
    if (d.step == 0)
        runTool(moveTo(POINT{d.from.x + 10, d.from.y + 10}));
    else if (d.step == 1)
        runTool(moveTo(d.to));
    else if (d.step == 2 && overs >= 1)
        runTool(moveTo(POINT{d.to.x + 3, d.to.y + 3})); // sent only after the peer's answer to the first
    else if (d.step == 3 && overs >= 2)
        runTool({"xdotool", "mouseup", "1"});
    else
        return;
    ++d.step;
}

TEST_F(PeerDragX11Test, OurDragDeliversFilesAndTextToTheOtherToolkit)
{
    PeerProcess peer(peerCommand("target", theirs));
    ASSERT_TRUE(peer.waitForLine("ready"));
    runTool(moveTo(inside(ours)));
    runTool({"xdotool", "mousedown", "1"});
    ASSERT_TRUE(pumpUntil([] { return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0; }));

    dragOut = DragOutSteps{&peer, inside(ours), inside(theirs)};
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, &dragOutTick);
    BlockData data;
    ReleaseDropsSource source;
    DWORD effect = 99;
    EXPECT_EQ(DoDragDrop(&data, &source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect), DRAGDROP_S_DROP);
    KillTimer(nullptr, timer);
    dragOut = DragOutSteps{};
    EXPECT_EQ(effect, DROPEFFECT_COPY);
    EXPECT_EQ(data.count, 1u);
    // The peer reads the data after the drop; deletions the program's loop would carry out meanwhile take nothing
    // it still needs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const std::optional<std::string> offered = peer.waitForLine("offered ");
    ASSERT_TRUE(offered);
    EXPECT_NE(offered->find(" text/uri-list"), std::string::npos) << *offered;
    EXPECT_EQ(peer.waitForLine("data text/uri-list "), "data text/uri-list " + hex(uriList));
    EXPECT_EQ(peer.waitForLine("data text/plain;charset=utf-8 "), "data text/plain;charset=utf-8 " + hex(text));
    EXPECT_TRUE(peer.waitForLine("finished"));
    if (HasFailure())
        for (const std::string& line : peer.lines())
            std::printf("peer: %s\n", line.c_str());
}

} // namespace
} // namespace ardevorz::testing
