#pragma once
// Counts the allocations the calling thread makes through operator new while a counter lives, so that tests can
// prove a path allocates nothing. The frame test program replaces the global operator new for this.

#include <cstdint>

namespace ardevorz::testing
{

class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    int64_t count() const { return count_; }

private:
    int64_t count_ = 0;
    int64_t* previous_;
};

} // namespace ardevorz::testing
