// The clipboard: this program's blocks per format, offered to other programs through the host, and blocks made
// from what another program offers.

#include "platform/window/clipboard/clipboard.h"

#include "platform/window/clipboard/transfer.h"
#include "platform/window/dnd/drop_files.h"
#include "platform/window/host.h"

#include <cstring>
#include <map>

namespace
{

struct State
{
    bool open = false;
    HWND opener = nullptr;
    HWND owner = nullptr;
    std::map<UINT, HGLOBAL> ours;   // what this program set since it last emptied the clipboard
    std::map<UINT, HGLOBAL> readIn; // blocks made from another program's data, freed on close or empty
};

State& state()
{
    static State s;
    return s;
}

void freeAll(std::map<UINT, HGLOBAL>& blocks)
{
    for (auto& [format, block] : blocks)
        GlobalFree(block);
    blocks.clear();
}

std::string textOfBlock(HGLOBAL block)
{
    const size_t size = GlobalSize(block);
    const auto* bytes = static_cast<const char*>(GlobalLock(block));
    const std::string text(bytes, strnlen(bytes, size));
    GlobalUnlock(block);
    return text;
}

HGLOBAL blockOfText(const std::string& text)
{
    HGLOBAL block = GlobalAlloc(text.size() + 1);
    if (block)
    {
        std::memcpy(GlobalLock(block), text.data(), text.size());
        GlobalUnlock(block);
    }
    return block;
}

// Offers this program's text and file list to other programs.
void publish(State& s)
{
    platform::Host* host = platform::currentHost();
    if (!host)
        return;
    std::vector<std::pair<std::string, std::string>> offers;
    if (auto text = s.ours.find(CF_TEXT); text != s.ours.end())
        offers.emplace_back(platform::textMimeType, textOfBlock(text->second));
    if (auto files = s.ours.find(CF_HDROP); files != s.ours.end())
        offers.emplace_back(platform::uriListMimeType,
                            platform::uriListFromPaths(platform::dropFileNames(files->second)));
    host->setClipboardOffers(offers);
}

// This program's own block of a format while the host still offers it as this program's.
HGLOBAL ownBlock(State& s, UINT format)
{
    platform::Host* host = platform::currentHost();
    auto found = s.ours.find(format);
    if (found == s.ours.end() || (host && !host->ownsClipboard()))
        return nullptr;
    return found->second;
}

// A block made from what the host offers (another program's data, or text copied through the host's text slot).
HGLOBAL readOffered(UINT format)
{
    platform::Host* host = platform::currentHost();
    if (!host)
        return nullptr;
    if (format == CF_TEXT)
    {
        std::optional<std::string> text = host->clipboardData(platform::textMimeType);
        return text ? blockOfText(platform::validUtf8(*text)) : nullptr;
    }
    if (format == CF_HDROP)
    {
        std::optional<std::string> list = host->clipboardData(platform::uriListMimeType);
        if (!list)
            return nullptr;
        const std::vector<std::string> paths = platform::pathsFromUriList(*list);
        return paths.empty() ? nullptr : platform::makeDropFiles(paths);
    }
    return nullptr;
}

} // namespace

BOOL OpenClipboard(HWND owner)
{
    State& s = state();
    if (s.open)
        return FALSE;
    s.open = true;
    s.opener = owner;
    return TRUE;
}

BOOL CloseClipboard()
{
    State& s = state();
    if (!s.open)
        return FALSE;
    freeAll(s.readIn);
    s.open = false;
    s.opener = nullptr;
    return TRUE;
}

BOOL EmptyClipboard()
{
    State& s = state();
    if (!s.open)
        return FALSE;
    freeAll(s.ours);
    freeAll(s.readIn);
    if (platform::Host* host = platform::currentHost(); host && host->ownsClipboard())
        host->releaseClipboard();
    s.owner = s.opener;
    return TRUE;
}

HGLOBAL SetClipboardData(UINT format, HGLOBAL block)
{
    State& s = state();
    if (!s.open || !block)
    {
        GlobalFree(block);
        return nullptr;
    }
    if (auto old = s.ours.find(format); old != s.ours.end())
        GlobalFree(old->second);
    s.ours[format] = block;
    s.owner = s.opener;
    if (format == CF_TEXT || format == CF_HDROP)
        publish(s);
    return block;
}

HGLOBAL GetClipboardData(UINT format)
{
    State& s = state();
    if (!s.open)
        return nullptr;
    if (HGLOBAL own = ownBlock(s, format))
        return own;
    if (auto cached = s.readIn.find(format); cached != s.readIn.end())
        return cached->second;
    HGLOBAL block = readOffered(format);
    if (block)
        s.readIn[format] = block;
    return block;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    State& s = state();
    if (ownBlock(s, format))
        return TRUE;
    platform::Host* host = platform::currentHost();
    if (!host)
        return FALSE;
    const std::vector<std::string> types = host->clipboardTypes();
    const auto offered = [&](std::string_view prefix)
    {
        for (const std::string& type : types)
            if (type.compare(0, prefix.size(), prefix) == 0)
                return true;
        return false;
    };
    if (format == CF_TEXT)
        return offered("text/plain") ? TRUE : FALSE;
    if (format == CF_HDROP)
        return offered(platform::uriListMimeType) ? TRUE : FALSE;
    return FALSE;
}

HWND GetClipboardOwner()
{
    platform::Host* host = platform::currentHost();
    return host && !host->ownsClipboard() ? nullptr : state().owner;
}

namespace platform
{

void forgetClipboard()
{
    State& s = state();
    freeAll(s.ours);
    freeAll(s.readIn);
    s = State{};
}

} // namespace platform
