#include "frame/collect/hash_table.h"

#include <new>

FCLASS_DEFINE(CmHashTable, CmContainer, 0)

struct CmHashTable::Node
{
    Node* next;
    CmObject* element;
};

struct CmHashTable::Bucket
{
    int32_t entries = 0;
    Node* first = nullptr;
    Node* last = nullptr;

    void append(Node* node)
    {
        node->next = nullptr;
        if (last)
            last->next = node;
        else
            first = node;
        last = node;
        ++entries;
    }
};

namespace
{

// Buckets in index order, skipping empty ones; within a bucket the order of insertion. It reads the table's buckets
// where they stand.
template <class Bucket>
class BucketIterator : public CmIterator
{
    using NodePointer = decltype(Bucket::first);

public:
    BucketIterator(Bucket* const& buckets, const int32_t& bucketCount) : buckets_(buckets), bucketCount_(bucketCount)
    {
        first();
    }

    bool done() const override { return !node_; }
    CmObject* next() override
    {
        CmObject* element = current();
        if (node_)
        {
            node_ = node_->next;
            if (!node_)
                enterBucket(index_ + 1, 1);
        }
        return element;
    }
    CmObject* previous() override
    {
        CmObject* element = current();
        if (node_)
        {
            NodePointer start = buckets_[index_].first;
            if (node_ == start)
                enterBucket(index_ - 1, -1);
            else
            {
                while (start->next != node_)
                    start = start->next;
                node_ = start;
            }
        }
        return element;
    }
    CmObject* current() const override { return node_ ? node_->element : nullptr; }
    void first() override { enterBucket(0, 1); }
    void last() override { enterBucket(bucketCount_ - 1, -1); }

private:
    // Stands on the first node (going forward) or the last node (going back) of the nearest non-empty bucket from
    // index on; done when there is none.
    void enterBucket(int32_t index, int32_t step)
    {
        node_ = nullptr;
        for (; index >= 0 && index < bucketCount_; index += step)
        {
            if (buckets_[index].entries > 0)
            {
                index_ = index;
                node_ = step > 0 ? buckets_[index].first : buckets_[index].last;
                return;
            }
        }
    }

    Bucket* const& buckets_;
    const int32_t& bucketCount_;
    int32_t index_ = 0;
    NodePointer node_ = nullptr;
};

} // namespace

CmHashTable::CmHashTable(int32_t bucketCount)
{
    const int32_t n = bucketCount < 1 ? 1 : bucketCount;
    buckets_ = new (std::nothrow) Bucket[size_t(n)];
    count_ = buckets_ ? n : 0;
}

CmHashTable::CmHashTable(const CmHashTable& other) : CmHashTable(other.count_)
{
    addAll(other);
}

CmHashTable::~CmHashTable()
{
    CmHashTable::removeAll();
    delete[] buckets_;
}

int32_t CmHashTable::bucketOf(const CmObject* element) const
{
    const int32_t index = element->hash(count_);
    // Every hash answers 0..size-1; one that does not is brought into range rather than trusted.
    if (index >= 0 && index < count_)
        return index;
    return int32_t(uint32_t(index) % uint32_t(count_));
}

bool CmHashTable::rehash(int32_t n)
{
    if (n < 1)
        n = 1;
    Bucket* fresh = new (std::nothrow) Bucket[size_t(n)];
    if (!fresh)
        return false;
    Bucket* old = buckets_;
    const int32_t oldCount = count_;
    buckets_ = fresh;
    count_ = n;
    int32_t moved = 0;
    // The nodes move over in iteration order, so nothing is allocated and nothing can fail half way.
    for (int32_t i = 0; i < oldCount; ++i)
    {
        for (Node* node = old[i].first; node;)
        {
            Node* next = node->next;
            buckets_[bucketOf(node->element)].append(node);
            ++moved;
            node = next;
        }
    }
    delete[] old;
    elementCount_ = moved;
    return true;
}

int32_t CmHashTable::count() const
{
    return elementCount_;
}

bool CmHashTable::isEmpty() const
{
    return elementCount_ == 0;
}

bool CmHashTable::add(CmObject* element)
{
    if (!element || count_ == 0)
        return false;
    Node* node = new (std::nothrow) Node{nullptr, element};
    if (!node)
        return false;
    buckets_[bucketOf(element)].append(node);
    ++elementCount_;
    retainElement(element);
    return true;
}

void CmHashTable::unlink(Bucket& bucket, Node* previous, Node* node)
{
    if (previous)
        previous->next = node->next;
    else
        bucket.first = node->next;
    if (node == bucket.last)
        bucket.last = previous;
    --bucket.entries;
    --elementCount_;
    delete node;
}

bool CmHashTable::removePtr(CmObject* probe)
{
    if (!probe || count_ == 0)
        return false;
    Bucket& bucket = buckets_[bucketOf(probe)];
    for (Node *previous = nullptr, *node = bucket.first; node; previous = node, node = node->next)
    {
        if (node->element->isEqual(probe))
        {
            CmObject* element = node->element;
            unlink(bucket, previous, node);
            releaseElement(element);
            return true;
        }
    }
    return false;
}

bool CmHashTable::removeIdentical(const CmObject* element)
{
    if (!element)
        return false;
    for (int32_t i = 0; i < count_; ++i)
    {
        for (Node *previous = nullptr, *node = buckets_[i].first; node; previous = node, node = node->next)
        {
            if (node->element == element)
            {
                CmObject* found = node->element;
                unlink(buckets_[i], previous, node);
                releaseElement(found);
                return true;
            }
        }
    }
    return false;
}

bool CmHashTable::remove(CmIterator& iterator)
{
    return removeIdentical(iterator.current());
}

bool CmHashTable::removeAt(int32_t index)
{
    return removeIdentical(at(index));
}

void CmHashTable::removeAll()
{
    elementCount_ = 0;
    for (int32_t i = 0; i < count_; ++i)
    {
        Node* node = buckets_[i].first;
        buckets_[i] = Bucket();
        while (node)
        {
            Node* next = node->next;
            CmObject* element = node->element;
            delete node;
            releaseElement(element);
            node = next;
        }
    }
}

CmObject* CmHashTable::at(int32_t index) const
{
    if (index < 0 || index >= elementCount_)
        return nullptr;
    for (int32_t i = 0; i < count_; ++i)
    {
        if (index >= buckets_[i].entries)
        {
            index -= buckets_[i].entries;
            continue;
        }
        Node* node = buckets_[i].first;
        for (; index > 0; --index)
            node = node->next;
        return node->element;
    }
    return nullptr;
}

CmObject* CmHashTable::find(const CmObject* probe) const
{
    if (!probe || count_ == 0)
        return nullptr;
    for (Node* node = buckets_[bucketOf(probe)].first; node; node = node->next)
        if (node->element->isEqual(probe))
            return node->element;
    return nullptr;
}

bool CmHashTable::contains(const CmObject* probe) const
{
    return CmHashTable::find(probe) != nullptr;
}

bool CmHashTable::containsPtr(const CmObject* element) const
{
    if (!element || count_ == 0)
        return false;
    for (Node* node = buckets_[bucketOf(element)].first; node; node = node->next)
        if (node->element == element)
            return true;
    return false;
}

int32_t CmHashTable::occurrencesOf(const CmObject* probe) const
{
    int32_t found = 0;
    if (probe)
        for (int32_t i = 0; i < count_; ++i)
            for (Node* node = buckets_[i].first; node; node = node->next)
                if (node->element->isEqual(probe))
                    ++found;
    return found;
}

CmIterator* CmHashTable::newIterator() const
{
    return new (std::nothrow) BucketIterator<Bucket>(buckets_, count_);
}
