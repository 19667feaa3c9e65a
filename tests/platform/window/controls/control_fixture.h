#pragma once
// A memory host with one top-level parent window that records what its children tell it, for the control tests.

#include "platform/window/api.h"
#include "platform/window/controls/controls.h"
#include "platform/window/memory_host.h"

#include <QColor>
#include <QRect>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace controls_test
{

struct Sent
{
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class ControlTest : public ::testing::Test
{
protected:
    ControlTest();
    ~ControlTest() override;

    // A visible child of the parent, at client coordinates of the parent.
    HWND child(const char* className, const char* text, DWORD style, QRect rect, int id = 100, DWORD exStyle = 0);
    // Dispatches everything queued, paints included, without advancing the clock.
    void pump();
    // Advances the fake clock and dispatches what became due.
    void wait(uint64_t milliseconds);

    // The pixel at a client point of a window, from its top-level raster.
    QColor pixel(HWND window, int x, int y) const;
    // The bounding box, in client coordinates, of the pixels inside `area` that differ from `background`.
    QRect ink(HWND window, QRect area, QColor background) const;
    // Client point to screen point.
    POINT screen(HWND window, int x, int y) const;

    // Messages the parent received, optionally only of one kind.
    std::vector<Sent> received(UINT message) const;
    void clearReceived() { log_.clear(); }

    // Key presses through the host, with modifiers held around them.
    void press(int virtualKey, bool shift = false, bool control = false);

    platform::MemoryHost host;
    HWND parent = nullptr;
    // Lets a test answer a parent message itself; answering nullopt falls back to DefWindowProc.
    std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> onParentMessage;

private:
    static LRESULT parentProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static ControlTest* current_;
    std::vector<Sent> log_;
};

// The monospaced font the text tests measure with, as a font handle.
HFONT testFont(int pixelSize = 12);

} // namespace controls_test
