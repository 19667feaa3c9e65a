#pragma once
// CmHashTable: a bag of objects placed in a fixed number of buckets by the elements' own hash and found by their
// equality. It never grows by itself: the bucket count changes only through rehash.

#include "frame/collect/container.h"

class CmHashTable : public CmContainer
{
    FCLASS_DECLARE(CmHashTable)
public:
    explicit CmHashTable(int32_t bucketCount = 10);
    // The same bucket count, then addAll.
    CmHashTable(const CmHashTable& other);
    ~CmHashTable() override;

    // Moves every element into n new buckets (at least 1), in iteration order; false when the buckets cannot be
    // had (the table is then unchanged).
    bool rehash(int32_t n);

    // size answers the bucket count, count the number of elements.
    int32_t count() const override;
    bool isEmpty() const override;
    // Appends to the element's bucket; equal elements may stand side by side.
    bool add(CmObject* element) override;
    // Removes the iterator's element, found by identity.
    bool remove(CmIterator& iterator) override;
    // Removes the first element of probe's bucket answering element->isEqual(probe).
    bool removePtr(CmObject* probe) override;
    bool removeAt(int32_t index) override;
    // Keeps the buckets.
    void removeAll() override;
    // Position in iteration order: buckets in index order, each in insertion order.
    CmObject* at(int32_t index) const override;
    // The first element of probe's bucket answering element->isEqual(probe).
    CmObject* find(const CmObject* probe) const override;
    bool contains(const CmObject* probe) const override;
    // The very object, in its own hash's bucket.
    bool containsPtr(const CmObject* element) const override;
    // Over all buckets.
    int32_t occurrencesOf(const CmObject* probe) const override;
    CmIterator* newIterator() const override;

private:
    struct Node;
    struct Bucket;

    int32_t bucketOf(const CmObject* element) const;
    // Unlinks and frees the node; the caller releases its element.
    void unlink(Bucket& bucket, Node* previous, Node* node);
    bool removeIdentical(const CmObject* element);

    int32_t elementCount_ = 0;
    Bucket* buckets_ = nullptr; // count_ buckets
};
