#pragma once
// File lists in global memory (CF_HDROP): a 20-byte header, then each name with its NUL, then one more NUL. The
// program writes UTF-8 names with the wide flag 0; lists with wide names are read too.

#include "platform/memory/global_memory.h"
#include "platform/window/types.h"

#include <cstdint>
#include <string>
#include <vector>

using HDROP = HGLOBAL;

struct DROPFILES
{
    uint32_t pFiles = sizeof(DROPFILES); // offset of the first name
    int32_t x = 0;                       // the drop point
    int32_t y = 0;
    BOOL fNC = FALSE;   // the point is in the non-client area
    BOOL fWide = FALSE; // names are UTF-16
};
static_assert(sizeof(DROPFILES) == 20);

// index 0xFFFFFFFF: the number of names. A null buffer: the length of the name at the index without its NUL.
// Otherwise copies at most size - 1 bytes of the name and a NUL and answers the bytes copied. A list whose header
// or names run past the block, or that misses its final NUL, holds no names.
UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size);

namespace platform
{

// A new file list of the paths; null when memory ran out.
HDROP makeDropFiles(const std::vector<std::string>& paths);
// Every name of a file list (none when the list is damaged).
std::vector<std::string> dropFileNames(HDROP drop);

} // namespace platform
