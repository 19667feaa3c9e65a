#pragma once
// The element class of the container tests: Counted tallies the retains, releases, clones and destructions of its
// objects, and orders and hashes them by an integer key while keeping identity equality.

#include "frame/base/class.h"
#include "frame/base/shared.h"
#include "frame/collect/container.h"

#include <cstdint>
#include <vector>

struct Tally
{
    int retains = 0;
    int releases = 0;
    int clones = 0;
    int destroyed = 0;
};

class Counted : public FShared
{
public:
    explicit Counted(Tally& tally, int32_t key = 0) : tally_(&tally), key(key) {}
    Counted(const Counted& other) : FShared(other), tally_(other.tally_), key(other.key) { ++tally_->clones; }
    ~Counted() override { ++tally_->destroyed; }

    CmObject* clone() const override { return new Counted(*this); }
    void retain() override
    {
        ++tally_->retains;
        FShared::retain();
    }
    void release() override
    {
        ++tally_->releases;
        FShared::release();
    }
    // Ordered and hashed by key; equality stays identity.
    int32_t compare(const CmObject* other) const override
    {
        const int32_t otherKey = static_cast<const Counted*>(other)->key;
        return key < otherKey ? -1 : key > otherKey ? 1 : 0;
    }
    int32_t hash(int32_t tableSize) const override { return tableSize > 0 ? key % tableSize : 0; }

private:
    Tally* tally_;

public:
    int32_t key;
};

// The keys of a container of Counted objects, in iteration order.
inline std::vector<int32_t> keysOf(const CmContainer& container)
{
    std::vector<int32_t> keys;
    CmAutoPtr<CmIterator> iterator(container.newIterator());
    while (!iterator->done())
        keys.push_back(static_cast<Counted*>(iterator->next())->key);
    return keys;
}
