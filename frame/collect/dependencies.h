#pragma once
// FDependencies: the process-wide table of (object, dependent) pairs behind CmObject's change notification. Changes
// are announced at once on the announcing thread, or deferred: queued once per object and delivered on the main
// thread when the main loop flushes.

#include "frame/base/class.h"
#include "frame/base/lock.h"

#include <atomic>
#include <cstdint>
#include <unordered_map>
#include <vector>

class FDependencies : public CmObject
{
    FCLASS_DECLARE(FDependencies)
public:
    // Objects spread over the buckets by address bits 12 to 19, their 4 KB page.
    static constexpr int32_t kBucketCount = 256;
    // One change reaches at most this many dependents of an object, the first ones added.
    static constexpr int32_t kMaxNotified = 500;

    // An empty table; only instance() makes the process-wide one.
    FDependencies();
    FDependencies(const FDependencies&) = delete;
    FDependencies& operator=(const FDependencies&) = delete;
    // Frees the pairs and the deferred entries without touching any object.
    ~FDependencies() override;

    // The process-wide table, made on first use; null once it was destroyed at process exit.
    static FDependencies* instance();

    // The table's own operations; these stay reachable as CmObject's for the table object itself.
    using CmObject::addDependent;
    using CmObject::changed;
    using CmObject::deferChanged;
    using CmObject::removeDependent;

    // False when either is null (or memory ran out). The same pair added twice is stored twice.
    bool addDependent(CmObject* object, CmObject* dependent);
    // False when both are null. Both given: removes every pair of the two, and purges the object's deferred entries
    // when it has no pair left. Object alone: removes all its pairs and purges its entries. Dependent alone: removes
    // every pair naming it, leaving the deferred entries alone.
    bool removeDependent(CmObject* object, CmObject* dependent);
    // Calls update(object, code) on the object's dependents, in the order they were added, on this thread and
    // without the lock held. True when at least one was called. Never allocates.
    bool changed(CmObject* object, int32_t code);
    // Queues (object, code) unless the object is queued already (the first code stays); an object without
    // dependents gets its changedHook called at once instead.
    void deferChanged(CmObject* object, int32_t code);
    void purgeDeferred(CmObject* object);
    // Delivers the deferred change of object, or (null) of every object in queue order, each followed by the
    // object's changedHook when a dependent was reached. Changes deferred meanwhile are delivered in the same flush.
    void flushDeferred(CmObject* object);

    static int32_t bucketOf(const CmObject* object)
    {
        return int32_t((reinterpret_cast<uintptr_t>(object) >> 12) & 0xFF);
    }

private:
    struct ProcessWide
    {
    };
    explicit FDependencies(ProcessWide);

    struct Pair
    {
        CmObject* object;
        CmObject* dependent;
    };
    // A queued change, linked in queue order; it lives in the index, one per object.
    struct Deferred
    {
        CmObject* object;
        int32_t code;
        Deferred* previous;
        Deferred* next;
    };
    // Sorted by the unsigned object address; pairs of one object in the order they were added.
    using Bucket = std::vector<Pair>;

    // The index of the object's first pair in its bucket, or -1.
    static int32_t firstPair(const Bucket& bucket, const CmObject* object);
    // Under the lock.
    void purgeLocked(CmObject* object);
    // Under the lock: takes the object's entry (or, for null, the head entry) out of the queue; false when none.
    bool takeDeferred(CmObject* object, CmObject*& taken, int32_t& code);

    FLock lock_;
    Bucket buckets_[kBucketCount];
    std::unordered_map<CmObject*, Deferred> deferred_;
    Deferred* head_ = nullptr;
    Deferred* tail_ = nullptr;
    // The queue's length, read without the lock by the flush of all objects.
    std::atomic<int32_t> deferredCount_{0};
};
