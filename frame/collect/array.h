#pragma once
// CmArray: the growable array of object pointers; CmOrderedArray: its sorted sibling, kept in the order of the
// elements' compare and searched by bisection. Both grow by a fixed step (0 = fixed capacity).

#include "frame/collect/container.h"

class CmArray : public CmContainer
{
    FCLASS_DECLARE(CmArray)
public:
    explicit CmArray(int32_t capacity = 0, int32_t growStep = 10);
    // The same grow step and capacity, then addAll.
    CmArray(const CmArray& other);
    // A fixed array (grow step 0) of exactly other's count places, filled by addAll.
    explicit CmArray(const CmContainer& other);
    ~CmArray() override;

    using CmContainer::assign;
    // Takes over other's grow step, capacity and elements (as addAll adds them).
    void assign(const CmArray& other);

    int32_t growStep() const { return growStep_; }
    // Changes the number of places; elements beyond n are released by the mode. False when no block of n places
    // can be had (the array is then unchanged).
    bool setCapacity(int32_t n);

    // size answers the capacity, count the number of elements.
    int32_t size() const override;
    int32_t count() const override;
    bool isEmpty() const override;
    // Appends, growing by the grow step when full.
    bool add(CmObject* element) override;
    bool remove(CmIterator& iterator) override;
    // Removes that very object.
    bool removePtr(CmObject* element) override;
    bool removeAt(int32_t index) override;
    // Keeps the capacity and the block.
    void removeAll() override;
    CmObject* at(int32_t index) const override;
    // These ask the element: element->isEqual(probe).
    CmObject* find(const CmObject* probe) const override;
    bool contains(const CmObject* probe) const override;
    bool containsPtr(const CmObject* element) const override;
    int32_t occurrencesOf(const CmObject* probe) const override;
    CmIterator* newIterator() const override;

    // 0 <= index <= count; index = count appends.
    bool insertAt(int32_t index, CmObject* element);
    // Before the first element it compares below; after every element it equals, except that an element equal to
    // the first one (and below the last) goes before it.
    bool insertSorted(CmObject* element);
    bool replaceAt(int32_t index, CmObject* element);
    // The first index whose element answers element->isEqual(probe), -1 if none.
    int32_t indexOf(const CmObject* probe) const;
    int32_t indexOfPtr(const CmObject* element) const;
    // Orders the elements by compare; equal elements keep no particular order.
    void sort();

    // Archive form: the grow step (int32), then the container's form. A negative grow step fails the read; a
    // growing array makes room for all elements at once, a fixed one lets go of those it has no place for.
    bool load(FArchive& archive) override;
    bool store(FArchive& archive) const override;

protected:
    bool makeRoomFor(int32_t count) override;

private:
    int32_t growStep_ = 0;
    int32_t elementCount_ = 0;
    CmObject** elements_ = nullptr; // count_ places
};

class CmOrderedArray : public CmContainer
{
    FCLASS_DECLARE(CmOrderedArray)
public:
    explicit CmOrderedArray(int32_t capacity = 0, int32_t growStep = 10);
    // The same grow step and capacity; the elements are inserted again in order.
    CmOrderedArray(const CmOrderedArray& other);
    ~CmOrderedArray() override;

    int32_t growStep() const { return growStep_; }
    bool setCapacity(int32_t n);

    int32_t size() const override;
    int32_t count() const override;
    bool isEmpty() const override;
    // Sorted insertion: after every element it compares equal to.
    bool add(CmObject* element) override;
    // Removes the iterator's element, found by identity.
    bool remove(CmIterator& iterator) override;
    // Removes the first element from the ordered search's index on that answers element->isEqual(probe).
    bool removePtr(CmObject* probe) override;
    bool removeAt(int32_t index) override;
    void removeAll() override;
    CmObject* at(int32_t index) const override;
    CmObject* find(const CmObject* probe) const override;
    bool contains(const CmObject* probe) const override;
    int32_t occurrencesOf(const CmObject* probe) const override;
    CmIterator* newIterator() const override;

    // The ordered search: below three elements the first element answering element->isEqual(probe); from three on
    // a bisection by element->compare(probe), answering the first of the elements that compare equal. -1 if none.
    int32_t indexOf(const CmObject* probe) const;
    // Removes that very object.
    bool removeIdentical(CmObject* element);

protected:
    // Loading makes room for all elements at once when the array grows.
    bool makeRoomFor(int32_t count) override;

private:
    int32_t insertionIndex(const CmObject* element) const;

    int32_t growStep_ = 0;
    int32_t elementCount_ = 0;
    CmObject** elements_ = nullptr; // count_ places
};
