#pragma once
// The layer's global atom table: short-lived names handed between parts of the program by a 16-bit number, as the
// single-instance hand-over does with message 1066.

#include <cstddef>
#include <cstdint>

using ATOM = std::uint16_t;

namespace platform
{
// The longest atom name in bytes; it carries a hand-over of up to one path of that length.
constexpr size_t kMaxAtomName = 4096;
// The most atoms alive at once; adding beyond it fails.
constexpr size_t kMaxAtoms = 1024;
} // namespace platform

// Adds one reference to the atom of the name, making it when missing. 0 for an empty or too long name, a null name
// or a full table. Names compare exactly (case matters, as it does in paths).
ATOM GlobalAddAtomA(const char* name);

// The atom of the name, or 0 when there is none.
ATOM GlobalFindAtomA(const char* name);

// Drops one reference; the atom goes with its last one. 0 on success, the atom itself when it does not exist.
ATOM GlobalDeleteAtom(ATOM atom);

// Copies the atom's name with its terminating zero and answers its length. A name that does not fit whole is not
// cut: the answer is then 0 and the buffer holds an empty text.
unsigned GlobalGetAtomNameA(ATOM atom, char* buffer, int size);
