// Cursors: shared standard cursors, cursors from images, the cursor shown and the display counter.

#include "platform/shell/resources.h"
#include "platform/window/system.h"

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
        QImage image;
        if (!image.loadFromData(resource->begin, int(size)))
        {
            cursors.erase(resource);
            return nullptr;
        }
        cursor.reset(createCursor(image, hotspotOf(resource->begin, size)));
        cursor->shared = true;
    }
    return cursor.get();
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
    return cursor;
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
