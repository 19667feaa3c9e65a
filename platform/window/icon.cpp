// Icons: a record per handle, and a register of the live ones so that a stale handle is refused. Like the other
// objects of the window system they belong to the thread that owns the queue.

#include "platform/window/icon.h"

#include <memory>
#include <unordered_map>

namespace
{

struct Icons
{
    std::unordered_map<HICON, std::unique_ptr<QImage>> live;
    uintptr_t next = 0;
};

Icons& icons()
{
    static Icons instance;
    return instance;
}

} // namespace

namespace platform
{

HICON createIcon(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    Icons& all = icons();
    // Handles are counters, never addresses, so a destroyed handle does not name a later icon.
    const HICON handle = reinterpret_cast<HICON>(++all.next);
    all.live[handle] = std::make_unique<QImage>(image.convertToFormat(QImage::Format_ARGB32));
    return handle;
}

const QImage* iconImage(HICON icon)
{
    Icons& all = icons();
    const auto found = all.live.find(icon);
    return found == all.live.end() ? nullptr : found->second.get();
}

} // namespace platform

BOOL DestroyIcon(HICON icon)
{
    Icons& all = icons();
    return all.live.erase(icon) ? TRUE : FALSE;
}
