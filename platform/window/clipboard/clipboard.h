#pragma once
// The clipboard shared with other programs: opened by one window at a time, filled with global memory blocks per
// format, read back as blocks that stay the clipboard's. Text (CF_TEXT, UTF-8 with one NUL) and file lists
// (CF_HDROP) cross to other programs through the host; other formats stay inside the program.

#include "platform/memory/global_memory.h"
#include "platform/window/types.h"

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_HDROP = 15;

// Fails while the clipboard is open.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Frees what this program put there and gives up its ownership; data another program owns stays. The opener then
// owns the (empty) clipboard.
BOOL EmptyClipboard();
// The clipboard takes over the block (also when the call fails); answers it, or null when the clipboard is not
// open or the format cannot be held.
HGLOBAL SetClipboardData(UINT format, HGLOBAL block);
// A block the caller must not free, valid until the clipboard is closed or emptied; null without that format.
HGLOBAL GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
HWND GetClipboardOwner();

namespace platform
{
// Frees every block the clipboard holds and forgets its opener and owner; uninstalling the host does it, since the
// windows and the host's offers go with it.
void forgetClipboard();
} // namespace platform
