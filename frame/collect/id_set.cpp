#include "frame/collect/id_set.h"

FCLASS_DEFINE(FIDSet, CmObject, 0)

int32_t FIDSet::nextID()
{
    // Widened so that a range ending at the largest int32 never overflows.
    const int64_t next = int64_t(current_) + 1;
    current_ = next >= limit_ ? first_ : int32_t(next);
    return current_;
}
