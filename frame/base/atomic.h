#pragma once
// Atomic +1 and -1 on a plain int32 shared between threads (the reference counts of thread-shared objects);
// both return the value before the change.

#include <atomic>
#include <cstdint>

inline int32_t atomicIncrement(int32_t* value)
{
    return std::atomic_ref<int32_t>(*value).fetch_add(1);
}

inline int32_t atomicDecrement(int32_t* value)
{
    return std::atomic_ref<int32_t>(*value).fetch_sub(1);
}
