#include "frame/collect/array.h"

#include "frame/base/archive.h"
#include "frame/storage/stream.h"

#include <algorithm>
#include <new>

FCLASS_DEFINE(CmArray, CmContainer, 0)
FCLASS_DEFINE(CmOrderedArray, CmContainer, 0)

namespace
{

// The block both arrays keep: capacity places, of which the first count hold the elements and the rest null.
struct Places
{
    const CmContainer& owner;
    CmObject**& elements;
    int32_t& capacity;
    int32_t& count;

    // Allocates the first block; a block that cannot be had leaves the capacity 0.
    void allocate(int32_t n)
    {
        elements = n > 0 ? new (std::nothrow) CmObject*[size_t(n)]() : nullptr;
        capacity = elements ? n : 0;
        count = 0;
    }

    bool setCapacity(int32_t n)
    {
        if (n < 0)
            return false;
        CmObject** fresh = nullptr;
        if (n > 0)
        {
            fresh = new (std::nothrow) CmObject*[size_t(n)]();
            if (!fresh)
                return false;
        }
        CmObject** old = elements;
        const int32_t oldCount = count;
        const int32_t kept = std::min(n, oldCount);
        std::copy(old, old + kept, fresh);
        elements = fresh;
        capacity = n;
        count = kept;
        // Released only once the array is consistent again, in case an element's destructor looks at it.
        for (int32_t i = kept; i < oldCount; ++i)
            owner.releaseElement(old[i]);
        delete[] old;
        return true;
    }

    // Grows by growStep when full; false when full and fixed, or when the larger block cannot be had.
    bool makeRoom(int32_t growStep)
    {
        if (count < capacity)
            return true;
        if (growStep <= 0 || capacity > INT32_MAX - growStep)
            return false;
        return setCapacity(capacity + growStep);
    }

    // Room must exist and index lie in 0..count.
    void insert(int32_t index, CmObject* element)
    {
        std::copy_backward(elements + index, elements + count, elements + count + 1);
        elements[index] = element;
        ++count;
        owner.retainElement(element);
    }

    bool removeAt(int32_t index)
    {
        if (index < 0 || index >= count)
            return false;
        CmObject* element = elements[index];
        std::copy(elements + index + 1, elements + count, elements + index);
        elements[--count] = nullptr;
        owner.releaseElement(element);
        return true;
    }

    void removeAll()
    {
        const int32_t oldCount = count;
        count = 0;
        for (int32_t i = 0; i < oldCount; ++i)
        {
            CmObject* element = elements[i];
            elements[i] = nullptr;
            owner.releaseElement(element);
        }
    }

    void free()
    {
        removeAll();
        delete[] elements;
        elements = nullptr;
        capacity = 0;
    }
};

int32_t indexOfPtrIn(CmObject* const* elements, int32_t count, const CmObject* element, int32_t from = 0)
{
    if (!element)
        return -1;
    for (int32_t i = std::max(from, 0); i < count; ++i)
        if (elements[i] == element)
            return i;
    return -1;
}

// Asks the element: element->isEqual(probe).
int32_t indexOfEqualIn(CmObject* const* elements, int32_t count, const CmObject* probe, int32_t from = 0)
{
    if (!probe)
        return -1;
    for (int32_t i = std::max(from, 0); i < count; ++i)
        if (elements[i]->isEqual(probe))
            return i;
    return -1;
}

int32_t occurrencesIn(CmObject* const* elements, int32_t count, const CmObject* probe)
{
    if (!probe)
        return 0;
    return int32_t(std::count_if(elements, elements + count, [probe](CmObject* e) { return e->isEqual(probe); }));
}

// The iterator of both arrays: a signed position, done outside 0..count-1.
template <class Array>
class PositionIterator : public CmIterator
{
public:
    explicit PositionIterator(const Array& array) : array_(array) {}

    bool done() const override { return position_ < 0 || position_ >= array_.count(); }
    CmObject* next() override { return step(1); }
    CmObject* previous() override { return step(-1); }
    CmObject* current() const override { return array_.at(position_); }
    void first() override { position_ = 0; }
    void last() override { position_ = array_.count() - 1; }

private:
    CmObject* step(int32_t by)
    {
        CmObject* element = current();
        if (element)
            position_ += by;
        return element;
    }

    const Array& array_;
    int32_t position_ = 0;
};

using CmArrayIterator = PositionIterator<CmArray>;
using CmOrderedArrayIterator = PositionIterator<CmOrderedArray>;

} // namespace

// CmArray

CmArray::CmArray(int32_t capacity, int32_t growStep) : growStep_(std::max(growStep, 0))
{
    Places{*this, elements_, count_, elementCount_}.allocate(capacity);
}

CmArray::CmArray(const CmArray& other) : CmContainer(), growStep_(other.growStep_)
{
    Places{*this, elements_, count_, elementCount_}.allocate(other.count_);
    addAll(other);
}

CmArray::CmArray(const CmContainer& other) : CmContainer(), growStep_(0)
{
    Places{*this, elements_, count_, elementCount_}.allocate(other.count());
    addAll(other);
}

CmArray::~CmArray()
{
    Places{*this, elements_, count_, elementCount_}.free();
}

void CmArray::assign(const CmArray& other)
{
    if (&other == this)
        return;
    Places places{*this, elements_, count_, elementCount_};
    places.free();
    growStep_ = other.growStep_;
    places.allocate(other.count_);
    addAll(other);
}

bool CmArray::setCapacity(int32_t n)
{
    return Places{*this, elements_, count_, elementCount_}.setCapacity(n);
}

int32_t CmArray::size() const
{
    return count_;
}

int32_t CmArray::count() const
{
    return elementCount_;
}

bool CmArray::isEmpty() const
{
    return elementCount_ == 0;
}

bool CmArray::add(CmObject* element)
{
    return insertAt(elementCount_, element);
}

bool CmArray::insertAt(int32_t index, CmObject* element)
{
    if (!element || index < 0 || index > elementCount_)
        return false;
    Places places{*this, elements_, count_, elementCount_};
    if (!places.makeRoom(growStep_))
        return false;
    places.insert(index, element);
    return true;
}

bool CmArray::insertSorted(CmObject* element)
{
    if (!element)
        return false;
    if (elementCount_ == 0)
        return add(element);
    if (element->compare(elements_[elementCount_ - 1]) >= 0)
        return insertAt(elementCount_, element);
    if (element->compare(elements_[0]) <= 0)
        return insertAt(0, element);
    int32_t index = 1;
    while (index < elementCount_ && element->compare(elements_[index]) >= 0)
        ++index;
    return insertAt(index, element);
}

bool CmArray::replaceAt(int32_t index, CmObject* element)
{
    if (!element || index < 0 || index >= elementCount_)
        return false;
    CmObject* old = elements_[index];
    // Replacing an element with itself changes nothing; releasing it first could destroy it.
    if (old == element)
        return true;
    elements_[index] = element;
    retainElement(element);
    releaseElement(old);
    return true;
}

bool CmArray::remove(CmIterator& iterator)
{
    return removePtr(iterator.current());
}

bool CmArray::removePtr(CmObject* element)
{
    return removeAt(indexOfPtr(element));
}

bool CmArray::removeAt(int32_t index)
{
    return Places{*this, elements_, count_, elementCount_}.removeAt(index);
}

void CmArray::removeAll()
{
    Places{*this, elements_, count_, elementCount_}.removeAll();
}

CmObject* CmArray::at(int32_t index) const
{
    return index >= 0 && index < elementCount_ ? elements_[index] : nullptr;
}

CmObject* CmArray::find(const CmObject* probe) const
{
    return at(indexOf(probe));
}

bool CmArray::contains(const CmObject* probe) const
{
    return indexOf(probe) >= 0;
}

bool CmArray::containsPtr(const CmObject* element) const
{
    return indexOfPtr(element) >= 0;
}

int32_t CmArray::occurrencesOf(const CmObject* probe) const
{
    return occurrencesIn(elements_, elementCount_, probe);
}

CmIterator* CmArray::newIterator() const
{
    return new (std::nothrow) CmArrayIterator(*this);
}

int32_t CmArray::indexOf(const CmObject* probe) const
{
    return indexOfEqualIn(elements_, elementCount_, probe);
}

int32_t CmArray::indexOfPtr(const CmObject* element) const
{
    return indexOfPtrIn(elements_, elementCount_, element);
}

void CmArray::sort()
{
    // A merge sort: it stays inside the block even when an element's compare is not a consistent order.
    std::stable_sort(elements_, elements_ + elementCount_,
                     [](const CmObject* a, const CmObject* b) { return a->compare(b) < 0; });
}

// CmOrderedArray

CmOrderedArray::CmOrderedArray(int32_t capacity, int32_t growStep) : growStep_(std::max(growStep, 0))
{
    Places{*this, elements_, count_, elementCount_}.allocate(capacity);
}

CmOrderedArray::CmOrderedArray(const CmOrderedArray& other) : CmContainer(), growStep_(other.growStep_)
{
    Places{*this, elements_, count_, elementCount_}.allocate(other.count_);
    addAll(other);
}

CmOrderedArray::~CmOrderedArray()
{
    Places{*this, elements_, count_, elementCount_}.free();
}

bool CmOrderedArray::setCapacity(int32_t n)
{
    return Places{*this, elements_, count_, elementCount_}.setCapacity(n);
}

int32_t CmOrderedArray::size() const
{
    return count_;
}

int32_t CmOrderedArray::count() const
{
    return elementCount_;
}

bool CmOrderedArray::isEmpty() const
{
    return elementCount_ == 0;
}

int32_t CmOrderedArray::insertionIndex(const CmObject* element) const
{
    if (elementCount_ == 0 || element->compare(elements_[0]) < 0)
        return 0;
    if (element->compare(elements_[elementCount_ - 1]) >= 0)
        return elementCount_;
    int32_t lo = 0;
    int32_t hi = elementCount_ - 1;
    int32_t mid = (lo + hi) >> 1;
    while (lo <= hi)
    {
        const int32_t order = elements_[mid]->compare(element);
        if (order == 0)
            break;
        if (order > 0)
            hi = mid - 1;
        else
            lo = mid + 1;
        mid = (lo + hi) >> 1; // rounds toward minus infinity
    }
    // An element whose compare is not a consistent order can leave the search before the first place.
    int32_t index = std::max(mid, 0);
    while (index < elementCount_ && element->compare(elements_[index]) >= 0)
        ++index;
    return index;
}

bool CmOrderedArray::add(CmObject* element)
{
    if (!element)
        return false;
    Places places{*this, elements_, count_, elementCount_};
    if (!places.makeRoom(growStep_))
        return false;
    places.insert(insertionIndex(element), element);
    return true;
}

int32_t CmOrderedArray::indexOf(const CmObject* probe) const
{
    if (!probe || elementCount_ == 0)
        return -1;
    if (elementCount_ < 3)
        return indexOfEqualIn(elements_, elementCount_, probe);
    int32_t lo = 0;
    int32_t hi = elementCount_ - 1;
    while (lo <= hi)
    {
        int32_t mid = (lo + hi) >> 1;
        const int32_t order = elements_[mid]->compare(probe);
        if (order == 0)
        {
            while (mid > 0 && elements_[mid - 1]->compare(probe) == 0)
                --mid;
            return mid;
        }
        if (order > 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return -1;
}

CmObject* CmOrderedArray::find(const CmObject* probe) const
{
    return at(indexOf(probe));
}

bool CmOrderedArray::contains(const CmObject* probe) const
{
    return indexOf(probe) >= 0;
}

bool CmOrderedArray::remove(CmIterator& iterator)
{
    return removeAt(indexOfPtrIn(elements_, elementCount_, iterator.current()));
}

bool CmOrderedArray::removePtr(CmObject* probe)
{
    const int32_t start = indexOf(probe);
    if (start < 0)
        return false;
    return removeAt(indexOfEqualIn(elements_, elementCount_, probe, start));
}

bool CmOrderedArray::removeIdentical(CmObject* element)
{
    const int32_t start = indexOf(element);
    if (start < 0)
        return false;
    return removeAt(indexOfPtrIn(elements_, elementCount_, element, start));
}

bool CmOrderedArray::removeAt(int32_t index)
{
    return Places{*this, elements_, count_, elementCount_}.removeAt(index);
}

void CmOrderedArray::removeAll()
{
    Places{*this, elements_, count_, elementCount_}.removeAll();
}

CmObject* CmOrderedArray::at(int32_t index) const
{
    return index >= 0 && index < elementCount_ ? elements_[index] : nullptr;
}

int32_t CmOrderedArray::occurrencesOf(const CmObject* probe) const
{
    return occurrencesIn(elements_, elementCount_, probe);
}

CmIterator* CmOrderedArray::newIterator() const
{
    return new (std::nothrow) CmOrderedArrayIterator(*this);
}

bool CmArray::store(FArchive& archive) const
{
    return archive.stream().writeInt32(growStep_) && CmContainer::store(archive);
}

bool CmArray::load(FArchive& archive)
{
    int32_t growStep = 0;
    if (!archive.stream().readInt32(growStep) || growStep < 0)
        return false;
    growStep_ = growStep;
    return CmContainer::load(archive);
}

// A stored grow step, however large, never sizes a block: the count read is bounded by the data.
bool CmArray::makeRoomFor(int32_t count)
{
    return growStep_ <= 0 || count <= count_ - elementCount_ || setCapacity(elementCount_ + count);
}

bool CmOrderedArray::makeRoomFor(int32_t count)
{
    return growStep_ <= 0 || count <= count_ - elementCount_ || setCapacity(elementCount_ + count);
}
