#include "frame/base/shared.h"

FCLASS_DEFINE(FShared, CmObject, 0)
FCLASS_DEFINE(FThreadShared, CmObject, 0)

void FShared::release()
{
    if (--refCount_ == 0)
        delete this;
}

void FShared::retain()
{
    ++refCount_;
}

void FThreadShared::release()
{
    // Release ordering publishes this holder's writes; the acquire on the last decrement makes them visible to the
    // destructor.
    if (refCount_.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void FThreadShared::retain()
{
    refCount_.fetch_add(1, std::memory_order_relaxed);
}
