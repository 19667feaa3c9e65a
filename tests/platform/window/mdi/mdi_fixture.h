#pragma once
// A frame window with an MDI client on the memory host, for the MDI tests: the frame's procedure passes to
// DefFrameProc and the documents' to DefMDIChildProc, both logging every message into the WindowTest log and
// letting the test answer chosen ones.

#include "platform/window/mdi/mdi.h"
#include "tests/support/window_test.h"

#include <QColor>

namespace mdi_test
{

class MdiTest : public ardevorz::testing::WindowTest
{
public:
    static constexpr const char* frameClass = "TestMdiFrame";
    static constexpr const char* documentClass = "TestMdiDocument";

    MdiTest();
    ~MdiTest() override;

    // Sizes the frame so that the client's client area is width x height (with its scroll bars hidden).
    void setClientSize(int width, int height);
    // A document at `rect` of the client.
    HWND document(RECT rect, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, const char* title = "document",
                  DWORD exStyle = 0);
    HWND active() const;
    // A window's rectangle in the client's coordinates.
    RECT placeOf(HWND window) const;
    // A point of a window in screen coordinates, from its top-left corner.
    POINT at(HWND window, int x, int y) const;
    // Presses at `from`, moves to `to`, releases there, and dispatches it all.
    void drag(POINT from, POINT to);
    // A pixel of a window's raster at a point from the window's top-left corner (frame included).
    QColor windowPixel(HWND window, int x, int y) const;

    HWND frame = nullptr;
    HWND client = nullptr;

private:
    static MdiTest*& self();
    static LRESULT frameProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT documentProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

// The frame metrics the tests compute with.
constexpr int border = 4;   // SM_CXFRAME
constexpr int caption = 19; // SM_CYCAPTION

bool near(const QColor& color, COLORREF expected, int tolerance = 3);

} // namespace mdi_test
