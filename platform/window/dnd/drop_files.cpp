// File lists: writing and checked reading.

#include "platform/window/dnd/drop_files.h"

#include <cstring>

namespace platform
{

namespace
{

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80)
        out += char(c);
    else if (c < 0x800)
    {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    else
    {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// UTF-16 names up to the empty one; false when the list is not closed inside the bytes.
bool readWide(const unsigned char* bytes, size_t size, std::vector<std::string>& names)
{
    std::string name;
    size_t i = 0;
    for (; i + 1 < size; i += 2)
    {
        char32_t unit = char32_t(bytes[i] | (bytes[i + 1] << 8));
        if (unit == 0)
        {
            if (name.empty())
                return true;
            names.push_back(std::move(name));
            name.clear();
            continue;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < size)
        {
            const char32_t low = char32_t(bytes[i + 2] | (bytes[i + 3] << 8));
            if (low >= 0xDC00 && low <= 0xDFFF)
            {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
            else
                unit = 0xFFFD;
        }
        else if (unit >= 0xD800 && unit <= 0xDFFF)
            unit = 0xFFFD;
        appendUtf8(name, unit);
    }
    return false;
}

bool readNarrow(const unsigned char* bytes, size_t size, std::vector<std::string>& names)
{
    size_t start = 0;
    for (size_t i = 0; i < size; ++i)
    {
        if (bytes[i] != 0)
            continue;
        if (i == start)
            return true;
        names.emplace_back(reinterpret_cast<const char*>(bytes + start), i - start);
        start = i + 1;
    }
    return false;
}

} // namespace

HDROP makeDropFiles(const std::vector<std::string>& paths)
{
    size_t size = sizeof(DROPFILES) + 1;
    for (const std::string& path : paths)
        size += path.size() + 1;
    HGLOBAL block = GlobalAlloc(size);
    if (!block)
        return nullptr;
    auto* bytes = static_cast<char*>(GlobalLock(block));
    const DROPFILES header;
    std::memcpy(bytes, &header, sizeof header);
    char* at = bytes + sizeof header;
    for (const std::string& path : paths)
    {
        std::memcpy(at, path.c_str(), path.size() + 1);
        at += path.size() + 1;
    }
    GlobalUnlock(block);
    return block; // the final NUL is already there: blocks start zeroed
}

std::vector<std::string> dropFileNames(HDROP drop)
{
    const size_t size = GlobalSize(drop);
    if (size < sizeof(DROPFILES))
        return {};
    const auto* bytes = static_cast<const unsigned char*>(GlobalLock(drop));
    DROPFILES header;
    std::memcpy(&header, bytes, sizeof header);
    std::vector<std::string> names;
    bool closed = false;
    if (header.pFiles >= sizeof(DROPFILES) && header.pFiles < size)
        closed = header.fWide ? readWide(bytes + header.pFiles, size - header.pFiles, names)
                              : readNarrow(bytes + header.pFiles, size - header.pFiles, names);
    GlobalUnlock(drop);
    if (!closed)
        names.clear();
    return names;
}

} // namespace platform

UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size)
{
    const std::vector<std::string> names = platform::dropFileNames(drop);
    if (index == 0xFFFFFFFFu)
        return UINT(names.size());
    if (index >= names.size())
        return 0;
    const std::string& name = names[index];
    if (!buffer)
        return UINT(name.size());
    if (size == 0)
        return 0;
    const size_t copied = std::min<size_t>(name.size(), size - 1);
    std::memcpy(buffer, name.data(), copied);
    buffer[copied] = 0;
    return UINT(copied);
}
