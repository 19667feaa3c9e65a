#include "frame/collect/dependencies.h"

#include <algorithm>
#include <mutex>
#include <new>

FCLASS_DEFINE_NOT_FROM_DATA(FDependencies, CmObject, 0)

namespace
{

// Constant-initialised, so that objects built or destroyed around the table's own lifetime find it cleared.
constinit std::atomic<FDependencies*> processTable{nullptr};

uintptr_t addressOf(const CmObject* object)
{
    return reinterpret_cast<uintptr_t>(object);
}

} // namespace

FDependencies::FDependencies() = default;

FDependencies::FDependencies(ProcessWide)
{
    processTable.store(this, std::memory_order_release);
}

FDependencies::~FDependencies()
{
    FDependencies* self = this;
    processTable.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

FDependencies* FDependencies::instance()
{
    // Made on first use, so that objects set up before this file's static data still reach a built table.
    static FDependencies table{ProcessWide{}};
    return processTable.load(std::memory_order_acquire);
}

int32_t FDependencies::firstPair(const Bucket& bucket, const CmObject* object)
{
    const uintptr_t address = addressOf(object);
    const auto found = std::lower_bound(bucket.begin(), bucket.end(), address,
                                        [](const Pair& pair, uintptr_t key) { return addressOf(pair.object) < key; });
    if (found == bucket.end() || found->object != object)
        return -1;
    return int32_t(found - bucket.begin());
}

bool FDependencies::addDependent(CmObject* object, CmObject* dependent)
{
    if (!object || !dependent)
        return false;
    std::lock_guard guard(lock_);
    Bucket& bucket = buckets_[bucketOf(object)];
    // After every pair of an object at the same or a lower address, so that an object's pairs keep their order.
    const uintptr_t address = addressOf(object);
    const auto position =
        std::upper_bound(bucket.begin(), bucket.end(), address,
                         [](uintptr_t key, const Pair& pair) { return key < addressOf(pair.object); });
    try
    {
        bucket.insert(position, Pair{object, dependent});
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return true;
}

bool FDependencies::removeDependent(CmObject* object, CmObject* dependent)
{
    if (!object && !dependent)
        return false;
    std::lock_guard guard(lock_);
    if (!object)
    {
        for (Bucket& bucket : buckets_)
            std::erase_if(bucket, [dependent](const Pair& pair) { return pair.dependent == dependent; });
        return true;
    }
    Bucket& bucket = buckets_[bucketOf(object)];
    const int32_t first = firstPair(bucket, object);
    if (first >= 0)
    {
        const auto begin = bucket.begin() + first;
        const auto end =
            std::find_if(begin, bucket.end(), [object](const Pair& pair) { return pair.object != object; });
        const auto kept =
            dependent
                ? std::remove_if(begin, end, [dependent](const Pair& pair) { return pair.dependent == dependent; })
                : begin;
        bucket.erase(kept, end);
    }
    if (firstPair(bucket, object) < 0)
        purgeLocked(object);
    return true;
}

bool FDependencies::changed(CmObject* object, int32_t code)
{
    if (!object)
        return false;
    // A fixed snapshot: no allocation, and the lock is free again before any update runs.
    CmObject* dependents[kMaxNotified];
    int32_t count = 0;
    {
        std::lock_guard guard(lock_);
        const Bucket& bucket = buckets_[bucketOf(object)];
        const int32_t first = firstPair(bucket, object);
        if (first >= 0)
            for (size_t i = size_t(first); i < bucket.size() && bucket[i].object == object && count < kMaxNotified; ++i)
                dependents[count++] = bucket[i].dependent;
    }
    for (int32_t i = 0; i < count; ++i)
        dependents[i]->update(object, code);
    return count > 0;
}

void FDependencies::deferChanged(CmObject* object, int32_t code)
{
    if (!object)
        return;
    {
        std::lock_guard guard(lock_);
        if (firstPair(buckets_[bucketOf(object)], object) >= 0)
        {
            try
            {
                const auto [found, added] = deferred_.try_emplace(object, Deferred{object, code, tail_, nullptr});
                if (!added)
                    return;
                Deferred* entry = &found->second;
                (tail_ ? tail_->next : head_) = entry;
                tail_ = entry;
            }
            catch (const std::bad_alloc&)
            {
                return;
            }
            deferredCount_.fetch_add(1, std::memory_order_release);
            return;
        }
    }
    object->changedHook();
}

void FDependencies::purgeDeferred(CmObject* object)
{
    if (!object)
        return;
    std::lock_guard guard(lock_);
    purgeLocked(object);
}

void FDependencies::purgeLocked(CmObject* object)
{
    CmObject* taken;
    int32_t code;
    takeDeferred(object, taken, code);
}

bool FDependencies::takeDeferred(CmObject* object, CmObject*& taken, int32_t& code)
{
    const auto found = object ? deferred_.find(object) : head_ ? deferred_.find(head_->object) : deferred_.end();
    if (found == deferred_.end())
        return false;
    Deferred& entry = found->second;
    (entry.previous ? entry.previous->next : head_) = entry.next;
    (entry.next ? entry.next->previous : tail_) = entry.previous;
    taken = entry.object;
    code = entry.code;
    deferred_.erase(found);
    deferredCount_.fetch_sub(1, std::memory_order_relaxed);
    return true;
}

void FDependencies::flushDeferred(CmObject* object)
{
    for (;;)
    {
        // The main loop flushes after every message: an empty queue is answered without the lock.
        if (!object && deferredCount_.load(std::memory_order_acquire) == 0)
            return;
        CmObject* taken;
        int32_t code;
        {
            std::lock_guard guard(lock_);
            if (!takeDeferred(object, taken, code))
                return;
        }
        if (changed(taken, code))
            taken->changedHook();
    }
}
