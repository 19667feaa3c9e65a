#pragma once
// Intrusive lists, whose elements are themselves the links and so allocate nothing per element: CmIDLinkedList of
// CmIDLink (doubly linked) and CmILinkedList of CmILink (singly linked). A link belongs to one list at a time;
// inserting it rewrites its link fields.

#include "frame/collect/container.h"

class CmIDLink : public CmObject
{
    FCLASS_DECLARE(CmIDLink)
public:
    CmIDLink() = default;
    // A copy takes the link fields along.
    CmIDLink(const CmIDLink&) = default;

    CmIDLink* next() const { return next_; }
    CmIDLink* previous() const { return previous_; }

private:
    friend class CmIDLinkedList;

    CmIDLink* next_ = nullptr;
    CmIDLink* previous_ = nullptr;
};

class CmILink : public CmObject
{
    FCLASS_DECLARE(CmILink)
public:
    CmILink() = default;
    CmILink(const CmILink&) = default;

    CmILink* next() const { return next_; }

private:
    friend class CmILinkedList;

    CmILink* next_ = nullptr;
};

class CmIDLinkedList : public CmContainer
{
    FCLASS_DECLARE(CmIDLinkedList)
public:
    CmIDLinkedList() = default;
    CmIDLinkedList(const CmIDLinkedList& other);
    ~CmIDLinkedList() override;

    // add appends; an element that is not a CmIDLink is refused.
    bool add(CmObject* element) override;
    bool remove(CmIterator& iterator) override;
    // Removes a member link (found by identity).
    bool removePtr(CmObject* element) override;
    bool removeAt(int32_t index) override;
    // Releases the links by the mode and empties the list; the links' own fields are left as they are.
    void removeAll() override;
    CmObject* at(int32_t index) const override;
    // Links are found by position or identity only: null, false and 0.
    CmObject* find(const CmObject* probe) const override;
    bool contains(const CmObject* probe) const override;
    int32_t occurrencesOf(const CmObject* probe) const override;
    CmIterator* newIterator() const override;
    // The links of another CmIDLinkedList are added as clones, owned by this list.
    void addAll(const CmContainer& other) override;

    bool append(CmIDLink* link);
    bool prepend(CmIDLink* link);
    // Link newLink next to link, which must be in this list; false when either is null or the list is empty.
    bool insertAfter(CmIDLink* link, CmIDLink* newLink);
    bool insertBefore(CmIDLink* link, CmIDLink* newLink);
    bool insertAfterCurrent(const CmIterator& iterator, CmIDLink* newLink);
    bool insertBeforeCurrent(const CmIterator& iterator, CmIDLink* newLink);
    // 0 prepends, count appends, otherwise before the link at index.
    bool insertAt(int32_t index, CmIDLink* link);
    // Unlinks a link of this list in constant time, clears its fields and releases it by the mode. A link whose
    // fields show it in no list is refused.
    bool remove(CmIDLink* link);
    // remove, when some element answers element->isEqual(link).
    bool removeIfEqual(CmIDLink* link);
    // Unlink the head or the tail and hand it over unreleased; its own fields are left as they were.
    CmIDLink* removeFirst();
    CmIDLink* removeLast();
    // Empties this list, then takes other's mode and links; other is left empty without any release.
    bool takeOver(CmIDLinkedList& other);

private:
    CmIDLink* head_ = nullptr;
    CmIDLink* tail_ = nullptr;
};

class CmILinkedList : public CmContainer
{
    FCLASS_DECLARE(CmILinkedList)
public:
    CmILinkedList() = default;
    CmILinkedList(const CmILinkedList& other);
    ~CmILinkedList() override;

    // add appends; an element that is not a CmILink is refused.
    bool add(CmObject* element) override;
    bool remove(CmIterator& iterator) override;
    bool removePtr(CmObject* element) override;
    bool removeAt(int32_t index) override;
    void removeAll() override;
    CmObject* at(int32_t index) const override;
    // Links are found by position or identity only: null, false and 0.
    CmObject* find(const CmObject* probe) const override;
    bool contains(const CmObject* probe) const override;
    int32_t occurrencesOf(const CmObject* probe) const override;
    CmIterator* newIterator() const override;
    // The links of another CmILinkedList are added as clones, owned by this list.
    void addAll(const CmContainer& other) override;

    // Clears the link's next field and makes it the tail.
    bool append(CmILink* link);
    // Finds the link by identity, unlinks it and releases it by the mode; its next field is left as it was.
    bool remove(CmILink* link);
    // Unlink the head or the tail and hand it over unreleased.
    CmILink* removeFirst();
    CmILink* removeLast();

private:
    void unlink(CmILink* previous, CmILink* link);

    CmILink* head_ = nullptr;
    CmILink* tail_ = nullptr;
};
