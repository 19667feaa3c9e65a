#pragma once
// Global memory: blocks that change hands between the program and the clipboard or drag and drop without being
// copied (a memory stream detaches its block for them). Blocks are always fixed, so locking only answers the
// address; the handle owns the block until GlobalFree.

#include <cstddef>

using HGLOBAL = struct GlobalMemoryBlock*;

// A block of size bytes, all zero; null when memory ran out.
HGLOBAL GlobalAlloc(size_t size);
// The block resized to size bytes (bytes added are zero), possibly moved: the old handle is then no longer valid.
// Null when memory ran out or the handle is null; the old block is then unchanged.
HGLOBAL GlobalReAlloc(HGLOBAL block, size_t size);
// The first byte of the block; null for a null handle.
void* GlobalLock(HGLOBAL block);
void GlobalUnlock(HGLOBAL block);
// The block's size in bytes; 0 for a null handle.
size_t GlobalSize(HGLOBAL block);
// Frees the block; answers null.
HGLOBAL GlobalFree(HGLOBAL block);
