#pragma once
// FIDSet: hands out running integer identifiers from a range and starts again at its beginning when it reaches the
// end. It does not check for identifiers that are still in use.

#include "frame/base/class.h"

#include <cstdint>

class FIDSet : public CmObject
{
    FCLASS_DECLARE(FIDSet)
public:
    // Identifiers first + 1 ... limit - 1, then first, first + 1, ...
    explicit FIDSet(int32_t first = 0, int32_t limit = INT32_MAX) : first_(first), limit_(limit), current_(first) {}

    int32_t nextID();

private:
    int32_t first_;
    int32_t limit_;   // exclusive
    int32_t current_; // the identifier handed out last
};
