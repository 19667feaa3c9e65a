#pragma once
// Reference-counted objects: FShared with a plain count for objects used by one thread at a time, FThreadShared with
// an atomic count for objects handed between threads. The creator holds the first reference; the last release
// deletes the object.

#include "frame/base/class.h"

#include <atomic>
#include <cstdint>

class FShared : public CmObject
{
    FCLASS_DECLARE(FShared)
public:
    FShared() = default;
    // A copy starts with its own single reference; the count is never copied.
    FShared(const FShared& other) : CmObject(other) {}
    FShared& operator=(const FShared&) { return *this; }

    void release() override;
    void retain() override;
    int32_t refCount() const override { return refCount_; }

private:
    int32_t refCount_ = 1;
};

class FThreadShared : public CmObject
{
    FCLASS_DECLARE(FThreadShared)
public:
    FThreadShared() = default;
    FThreadShared(const FThreadShared& other) : CmObject(other) {}
    FThreadShared& operator=(const FThreadShared&) { return *this; }

    // Safe from any thread: exactly one releaser sees the last reference go and deletes the object.
    void release() override;
    void retain() override;
    int32_t refCount() const override { return refCount_.load(std::memory_order_relaxed); }

private:
    std::atomic<int32_t> refCount_{1};
};
