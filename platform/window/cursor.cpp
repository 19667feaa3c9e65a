// Cursors: shared standard cursors, cursors from images, the cursor shown and the display counter.

#include "platform/shell/resources.h"
#include "platform/window/system.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

using namespace platform;
using namespace platform::detail;

namespace
{

bool isStandard(WORD id)
{
    switch (id)
    {
        case IDC_ARROW_ID:
        case IDC_IBEAM_ID:
        case IDC_WAIT_ID:
        case IDC_CROSS_ID:
        case IDC_UPARROW_ID:
        case IDC_SIZENWSE_ID:
        case IDC_SIZENESW_ID:
        case IDC_SIZEWE_ID:
        case IDC_SIZENS_ID:
        case IDC_SIZEALL_ID:
        case IDC_NO_ID:
        case IDC_HAND_ID:
        case IDC_APPSTARTING_ID:
        case IDC_HELP_ID:
            return true;
        default:
            return false;
    }
}

uint16_t readWord(const unsigned char* bytes)
{
    return uint16_t(bytes[0] | bytes[1] << 8);
}

// A cursor file starts with a directory: reserved 0, type 2, a count, then 16-byte entries whose bytes 4..7 hold
// the hotspot.
QPoint hotspotOf(const unsigned char* bytes, size_t size)
{
    if (size < 22 || readWord(bytes) != 0 || readWord(bytes + 2) != 2 || readWord(bytes + 4) == 0)
        return {};
    return {readWord(bytes + 10), readWord(bytes + 12)};
}

uint32_t readLong(const unsigned char* bytes)
{
    return uint32_t(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t(bytes[3]) << 24);
}

// The first 32 x 32 monochrome entry of cursor-file bytes, as planes top first; null when there is none.
HCURSOR monochromeCursor(const unsigned char* bytes, size_t size)
{
    constexpr size_t side = 32;
    constexpr size_t planeBytes = side * side / 8;
    if (size < 6 || readWord(bytes) != 0 || readWord(bytes + 2) != 2)
        return nullptr;
    const size_t count = readWord(bytes + 4);
    if (count > (size - 6) / 16)
        return nullptr;
    for (size_t i = 0; i < count; ++i)
    {
        const unsigned char* entry = bytes + 6 + i * 16;
        if (entry[0] != side || entry[1] != side)
            continue;
        const uint64_t offset = readLong(entry + 12);
        if (offset + 48 + 2 * planeBytes > size || readWord(bytes + offset + 14) != 1)
            return nullptr;
        uint8_t planes[2][planeBytes];
        for (size_t plane = 0; plane < 2; ++plane)
            for (size_t row = 0; row < side; ++row)
                std::memcpy(planes[plane] + row * 4, bytes + offset + 48 + plane * planeBytes + (side - 1 - row) * 4,
                            4);
        return CreateCursor(nullptr, readWord(entry + 4), readWord(entry + 6), side, side, planes[1], planes[0]);
    }
    return nullptr;
}

HCURSOR resourceCursor(HINSTANCE instance, WORD id)
{
    HRSRC resource = FindResource(instance, id, ResourceType::Cursor);
    if (!resource)
        return nullptr;
    static std::mutex mutex;
    static std::map<HRSRC, std::unique_ptr<CursorObject>> cursors;
    std::lock_guard lock(mutex);
    std::unique_ptr<CursorObject>& cursor = cursors[resource];
    if (!cursor)
    {
        const size_t size = SizeofResource(instance, resource);
        cursor.reset(monochromeCursor(resource->begin, size));
        if (!cursor)
        {
            QImage image;
            if (!image.loadFromData(resource->begin, int(size)))
            {
                cursors.erase(resource);
                return nullptr;
            }
            cursor.reset(createCursor(image, hotspotOf(resource->begin, size)));
        }
        cursor->shared = true;
    }
    return cursor.get();
}

int& madeCursors()
{
    static int count = 0;
    return count;
}

void showCurrent()
{
    State& s = state();
    if (s.host)
        s.host->setCursor(s.cursor);
}

} // namespace

namespace platform
{

HCURSOR createCursor(const QImage& image, QPoint hotspot)
{
    auto* cursor = new CursorObject;
    cursor->image = image.convertToFormat(QImage::Format_ARGB32);
    cursor->hotspot = hotspot;
    ++madeCursors();
    return cursor;
}

int liveCursorCount()
{
    return madeCursors();
}

} // namespace platform

HCURSOR LoadCursor(HINSTANCE instance, const char* name)
{
    if (!IS_INTRESOURCE(name))
        return nullptr;
    const WORD id = WORD(reinterpret_cast<uintptr_t>(name));
    if (instance)
        return resourceCursor(instance, id);
    if (!isStandard(id))
        return nullptr;
    static std::map<WORD, CursorObject> cursors;
    CursorObject& cursor = cursors[id];
    cursor.standardId = id;
    return &cursor;
}

HCURSOR CreateCursor(HINSTANCE, int xHotspot, int yHotspot, int width, int height, const void* andPlane,
                     const void* xorPlane)
{
    if (width <= 0 || height <= 0 || width > 256 || height > 256 || !andPlane || !xorPlane)
        return nullptr;
    const size_t rowBytes = size_t((width + 15) / 16 * 2);
    const auto* andBytes = static_cast<const uint8_t*>(andPlane);
    const auto* xorBytes = static_cast<const uint8_t*>(xorPlane);
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const size_t at = size_t(y) * rowBytes + size_t(x / 8);
            const int bit = 0x80 >> (x % 8);
            const bool transparent = andBytes[at] & bit;
            const bool white = xorBytes[at] & bit;
            image.setPixel(x, y,
                           transparent && !white   ? 0x00000000u
                           : white && !transparent ? 0xFFFFFFFFu
                                                   : 0xFF000000u);
        }
    HCURSOR cursor = createCursor(image, QPoint(xHotspot, yHotspot));
    cursor->planeSize = QSize(width, height);
    cursor->andPlane.assign(andBytes, andBytes + rowBytes * size_t(height));
    cursor->xorPlane.assign(xorBytes, xorBytes + rowBytes * size_t(height));
    return cursor;
}

BOOL DestroyCursor(HCURSOR cursor)
{
    if (!cursor)
        return FALSE;
    if (cursor->standardId || cursor->shared)
        return TRUE;
    State& s = state();
    if (s.cursor == cursor)
    {
        s.cursor = nullptr;
        showCurrent();
    }
    --madeCursors();
    delete cursor;
    return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    State& s = state();
    HCURSOR previous = s.cursor;
    if (previous != cursor)
    {
        s.cursor = cursor;
        showCurrent();
    }
    return previous;
}

HCURSOR GetCursor()
{
    return state().cursor;
}

int ShowCursor(BOOL show)
{
    State& s = state();
    const bool before = s.cursorCount >= 0;
    s.cursorCount += show ? 1 : -1;
    const bool after = s.cursorCount >= 0;
    if (before != after && s.host)
        s.host->showCursor(after);
    return s.cursorCount;
}
