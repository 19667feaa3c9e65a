#pragma once
// Linked lists of objects with one node per element: CmLinkedList (singly linked) with its adapters CmStack and
// CmQueue, and CmDLinkedList (doubly linked, the base of the dictionary). Insertion at either end is constant time.

#include "frame/collect/container.h"

class CmLinkedList : public CmContainer
{
    FCLASS_DECLARE(CmLinkedList)
public:
    CmLinkedList() = default;
    CmLinkedList(const CmLinkedList& other);
    // An empty list, then addAll with other.
    explicit CmLinkedList(const CmContainer& other);
    ~CmLinkedList() override;

    // add appends. Searches ask the element: element->isEqual(probe).
    bool add(CmObject* element) override;
    bool remove(CmIterator& iterator) override;
    // Remove the first node holding that very object (removeAt: the object found at index).
    bool removePtr(CmObject* element) override;
    bool removeAt(int32_t index) override;
    void removeAll() override;
    CmObject* at(int32_t index) const override;
    CmObject* find(const CmObject* probe) const override;
    bool contains(const CmObject* probe) const override;
    bool containsPtr(const CmObject* element) const override;
    int32_t occurrencesOf(const CmObject* probe) const override;
    CmIterator* newIterator() const override;

    // False when no node can be allocated.
    bool append(CmObject* element);
    bool prepend(CmObject* element);
    // 0 <= index <= count: index = count appends, 0 prepends; otherwise before the first node holding the object
    // that stands at index.
    bool insertAt(int32_t index, CmObject* element);
    // After every element it compares equal to, except that one equal to the head and below the tail goes first.
    bool addSorted(CmObject* element);
    // Before or after the first node whose element answers element->isEqual(probe); false when there is none.
    bool insertBefore(const CmObject* probe, CmObject* element);
    bool insertAfter(const CmObject* probe, CmObject* element);
    bool replaceAt(int32_t index, CmObject* element);
    // Unlink the head or the tail and hand its element to the caller unreleased; null when empty.
    CmObject* removeFirst();
    CmObject* removeLast();
    // Unlinks the first node holding that very object and releases it by the mode.
    bool removeNode(CmObject* element);
    // The first position whose element answers element->isEqual(probe), -1 if none.
    int32_t indexOf(const CmObject* probe) const;
    // Adds other's elements as they are, keeping this list's mode.
    bool appendAll(const CmContainer& other);

private:
    struct Node;

    // Links a new node after previous (null: at the head); false when no node can be allocated.
    bool linkAfter(Node* previous, CmObject* element);
    void unlink(Node* previous, Node* node);

    Node* head_ = nullptr;
    Node* tail_ = nullptr;
};

// A stack: push and top work at the head; removeFirst pops. add still appends at the bottom.
class CmStack : public CmLinkedList
{
    FCLASS_DECLARE(CmStack)
public:
    CmStack() = default;
    CmStack(const CmStack& other) : CmLinkedList(other) {}

    bool push(CmObject* element) { return prepend(element); }
    // The head element or null.
    CmObject* top() const { return at(0); }
};

// A queue: add puts at the tail, get takes from the head (unreleased).
class CmQueue : public CmLinkedList
{
    FCLASS_DECLARE(CmQueue)
public:
    CmQueue() = default;
    CmQueue(const CmQueue& other) : CmLinkedList(other) {}

    CmObject* get() { return removeFirst(); }
};

class CmDLinkedList : public CmContainer
{
    FCLASS_DECLARE(CmDLinkedList)
public:
    CmDLinkedList() = default;
    CmDLinkedList(const CmDLinkedList& other);
    ~CmDLinkedList() override;

    // add appends. Searches ask the element: element->isEqual(probe).
    bool add(CmObject* element) override;
    bool remove(CmIterator& iterator) override;
    // Unlinks the first node holding that very object (removeAt: the object found at index).
    bool removePtr(CmObject* element) override;
    bool removeAt(int32_t index) override;
    void removeAll() override;
    CmObject* at(int32_t index) const override;
    CmObject* find(const CmObject* probe) const override;
    bool contains(const CmObject* probe) const override;
    int32_t occurrencesOf(const CmObject* probe) const override;
    CmIterator* newIterator() const override;

    bool prepend(CmObject* element);
    // After the first node whose element answers element->isEqual(probe); false when there is none.
    bool insertAfter(const CmObject* probe, CmObject* element);
    // The head's element, unreleased; null when empty.
    CmObject* removeFirst();

private:
    struct Node;

    // Links a new node after previous (null: at the head); false when no node can be allocated.
    bool linkAfter(Node* previous, CmObject* element);
    void unlink(Node* node);

    Node* head_ = nullptr;
    Node* tail_ = nullptr;
};
