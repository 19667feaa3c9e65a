#include "frame/gui/draw/cursor.h"

#include "frame/base/hooks.h"
#include "frame/storage/stream.h"
#include "platform/shell/resources.h"
#include "platform/window/cursor.h"

#include <array>
#include <cstring>
#include <new>
#include <vector>

FCLASS_DEFINE(UCursor, FShared, 0)

namespace
{

constexpr std::array<const char*, UCursor::kStandardCount> standardNames = {
    "arrow",         "thin-cross",       "beam",           "cross", "pointhand", "movehand", "size-horizontal",
    "size-vertical", "split-horizontal", "split-vertical", "wait",  "pencil",    "erasor",   "scissor",
    "brush",         "magnifier",        "paint",          "mute",  "speaker",
};

constexpr std::array<WORD, 11> systemShapes = {IDC_ARROW_ID,    IDC_CROSS_ID,   IDC_NO_ID,     IDC_HELP_ID,
                                               IDC_IBEAM_ID,    IDC_SIZEWE_ID,  IDC_SIZENS_ID, IDC_SIZENWSE_ID,
                                               IDC_SIZENESW_ID, IDC_SIZEALL_ID, IDC_WAIT_ID};

struct CacheEntry
{
    int32_t id;
    UResLoader* module; // null for the standard cursors
    UCursor* cursor;
};

std::vector<CacheEntry>& cache()
{
    static std::vector<CacheEntry> entries;
    return entries;
}

UCursor* cached(int32_t id, UResLoader* module, UCursor* (*make)(int32_t, UResLoader*))
{
    for (const CacheEntry& entry : cache())
        if (entry.id == id && entry.module == module)
        {
            entry.cursor->retain();
            return entry.cursor;
        }
    UCursor* cursor = make(id, module);
    if (!cursor)
        return nullptr;
    try
    {
        cache().push_back({id, module, cursor});
        cursor->retain();
    }
    catch (const std::bad_alloc&)
    {
        // Answered without being cached.
    }
    return cursor;
}

const FTerminator cursorCacheTerminator(&UCursor::releaseCache, "UCursor");

} // namespace

UCursor::UCursor() : resource_(0, 0)
{
}

UCursor::UCursor(int32_t id) : resource_(0, 0)
{
    if (id == 0)
    {
        handle_ = LoadCursor(nullptr, IDC_ARROW);
        return;
    }
    resource_ = UResourceRef(UResourceRef::kCursor, id + kResourceOffset);
    handle_ = static_cast<HCURSOR>(resource_.load());
}

UCursor::UCursor(int32_t id, UResLoader* module) : resource_(UResourceRef::kCursor, id, module)
{
    handle_ = static_cast<HCURSOR>(resource_.load());
}

UCursor::UCursor(System system) : resource_(0, 0)
{
    const auto index = size_t(system);
    if (index < systemShapes.size())
        handle_ = LoadCursor(nullptr, MAKEINTRESOURCE(systemShapes[index]));
}

UCursor::UCursor(FStream& stream) : resource_(0, 0)
{
    readCursorFile(stream);
}

UCursor::~UCursor()
{
    if (created_)
        DestroyCursor(created_);
}

void UCursor::readCursorFile(FStream& stream)
{
    constexpr int32_t side = 32;
    constexpr int32_t planeBytes = side * side / 8;
    constexpr int32_t entryBytes = 16;
    constexpr int64_t planesAt = 48; // past the bitmap header and the two colours of a monochrome picture

    stream.byteSwap = 0;
    const int64_t start = stream.tell();
    const int64_t end = stream.seek(0, 2);
    if (start < 0 || end < start || stream.seek(start, 0) != start)
        return;
    uint16_t reserved = 0;
    uint16_t type = 0;
    uint16_t count = 0;
    if (!stream.readUInt16(reserved) || !stream.readUInt16(type) || !stream.readUInt16(count) || reserved != 0 ||
        type != 2)
        return;
    if (int64_t(count) * entryBytes > end - stream.tell())
        return;
    for (uint16_t i = 0; i < count; ++i)
    {
        uint8_t size[4];
        uint16_t hotX = 0;
        uint16_t hotY = 0;
        int32_t dataSize = 0;
        int32_t dataOffset = 0;
        if (!stream.readBytes(size, 4) || !stream.readUInt16(hotX) || !stream.readUInt16(hotY) ||
            !stream.readInt32(dataSize) || !stream.readInt32(dataOffset))
            return;
        if (size[0] != side || size[1] != side)
            continue;
        const int64_t planes = start + int64_t(uint32_t(dataOffset)) + planesAt;
        if (planes + 2 * planeBytes > end || stream.seek(planes, 0) != planes)
            return;
        uint8_t colour[planeBytes];
        uint8_t transparency[planeBytes];
        if (!stream.readBytes(colour, planeBytes) || !stream.readBytes(transparency, planeBytes))
            return;
        // The file keeps rows bottom first.
        for (int32_t row = 0; row < side / 2; ++row)
            for (uint8_t* plane : {colour, transparency})
            {
                uint8_t swap[side / 8];
                std::memcpy(swap, plane + row * 4, 4);
                std::memcpy(plane + row * 4, plane + (side - 1 - row) * 4, 4);
                std::memcpy(plane + (side - 1 - row) * 4, swap, 4);
            }
        created_ = CreateCursor(GetModuleHandle(nullptr), hotX, hotY, side, side, transparency, colour);
        handle_ = created_;
        return;
    }
    if (UCursor* arrow = get(0))
    {
        handle_ = arrow->getHandle();
        arrow->release();
    }
}

UCursor* UCursor::get(int32_t id)
{
    return cached(id, nullptr, [](int32_t id, UResLoader*) { return new (std::nothrow) UCursor(id); });
}

UCursor* UCursor::getFromModule(int32_t id, UResLoader* module)
{
    return cached(id, module ? module : &UResLoader::defaultLoader(),
                  [](int32_t id, UResLoader* module) { return new (std::nothrow) UCursor(id, module); });
}

int32_t UCursor::indexOfName(const char* name)
{
    if (!name)
        return -1;
    for (size_t i = 0; i < standardNames.size(); ++i)
        if (std::strcmp(standardNames[i], name) == 0)
            return int32_t(i);
    return -1;
}

const char* UCursor::nameOf(int32_t index)
{
    return index >= 0 && index < kStandardCount ? standardNames[size_t(index)] : nullptr;
}

UCursor* UCursor::getByName(const char* name)
{
    const int32_t index = indexOfName(name);
    return index < 0 ? nullptr : get(index);
}

void UCursor::replaceStandard(int32_t id, UCursor* cursor)
{
    std::vector<CacheEntry>& entries = cache();
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (it->id == id && it->module == nullptr)
        {
            UCursor* old = it->cursor;
            entries.erase(it);
            old->release();
            break;
        }
    if (!cursor)
        return;
    cursor->retain();
    entries.push_back({id, nullptr, cursor});
}

bool UCursor::releaseCache()
{
    std::vector<CacheEntry> entries;
    entries.swap(cache());
    for (const CacheEntry& entry : entries)
        entry.cursor->release();
    return true;
}
