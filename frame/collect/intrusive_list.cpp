#include "frame/collect/intrusive_list.h"

#include <new>

FCLASS_DEFINE(CmIDLink, CmObject, 0)
FCLASS_DEFINE(CmILink, CmObject, 0)
FCLASS_DEFINE(CmIDLinkedList, CmContainer, 0)
FCLASS_DEFINE(CmILinkedList, CmContainer, 0)

namespace
{

template <class Link>
Link* linkAt(Link* head, int32_t count, int32_t index)
{
    if (index < 0 || index >= count)
        return nullptr;
    Link* link = head;
    for (; index > 0; --index)
        link = link->next();
    return link;
}

template <class Link>
Link* predecessorOf(Link* head, const Link* link)
{
    if (link == head)
        return nullptr;
    Link* previous = head;
    while (previous && previous->next() != link)
        previous = previous->next();
    return previous;
}

// Releases a chain of links already detached from its list, by the owner's mode.
template <class Link>
void releaseChain(const CmContainer& owner, Link* link)
{
    while (link)
    {
        Link* next = link->next();
        owner.releaseElement(link);
        link = next;
    }
}

// The iterator of both intrusive lists: the element is the link itself. A singly linked link finds its predecessor
// by walking from the head.
template <class Link>
class LinkIterator : public CmIterator
{
public:
    LinkIterator(Link* const& head, Link* const& tail) : head_(head), tail_(tail), link_(head) {}

    bool done() const override { return !link_; }
    CmObject* next() override
    {
        Link* link = link_;
        if (link)
            link_ = link->next();
        return link;
    }
    CmObject* previous() override
    {
        Link* link = link_;
        if (link)
        {
            if constexpr (requires { link->previous(); })
                link_ = link->previous();
            else
                link_ = predecessorOf(head_, link);
        }
        return link;
    }
    CmObject* current() const override { return link_; }
    void first() override { link_ = head_; }
    void last() override { link_ = tail_; }

private:
    Link* const& head_;
    Link* const& tail_;
    Link* link_;
};

// A link stands in one list at a time, so the links of another list of the same kind cannot be added as they are:
// the list takes clones of them and owns those. Elements of any other container are added as addAll adds them.
template <class List>
bool addLinksOf(List& list, const CmContainer& other)
{
    if (!dynamic_cast<const List*>(&other) || &other == &list)
        return false;
    list.setOwnership(CmContainer::kOwned);
    list.addAllFrom(other);
    return true;
}

} // namespace

// CmIDLinkedList

CmIDLinkedList::CmIDLinkedList(const CmIDLinkedList& other) : CmContainer()
{
    addAll(other);
}

CmIDLinkedList::~CmIDLinkedList()
{
    CmIDLinkedList::removeAll();
}

void CmIDLinkedList::addAll(const CmContainer& other)
{
    if (!addLinksOf(*this, other))
        CmContainer::addAll(other);
}

bool CmIDLinkedList::add(CmObject* element)
{
    return append(dynamic_cast<CmIDLink*>(element));
}

bool CmIDLinkedList::append(CmIDLink* link)
{
    if (!link)
        return false;
    if (!tail_)
        return prepend(link);
    return insertAfter(tail_, link);
}

bool CmIDLinkedList::prepend(CmIDLink* link)
{
    if (!link || link == head_)
        return false;
    link->previous_ = nullptr;
    link->next_ = head_;
    if (head_)
        head_->previous_ = link;
    else
        tail_ = link;
    head_ = link;
    ++count_;
    retainElement(link);
    return true;
}

bool CmIDLinkedList::insertAfter(CmIDLink* link, CmIDLink* newLink)
{
    if (!link || !newLink || !head_ || link == newLink)
        return false;
    newLink->previous_ = link;
    newLink->next_ = link->next_;
    if (link->next_)
        link->next_->previous_ = newLink;
    else
        tail_ = newLink;
    link->next_ = newLink;
    ++count_;
    retainElement(newLink);
    return true;
}

bool CmIDLinkedList::insertBefore(CmIDLink* link, CmIDLink* newLink)
{
    if (!link || !newLink || !head_ || link == newLink)
        return false;
    newLink->next_ = link;
    newLink->previous_ = link->previous_;
    if (link->previous_)
        link->previous_->next_ = newLink;
    else
        head_ = newLink;
    link->previous_ = newLink;
    ++count_;
    retainElement(newLink);
    return true;
}

bool CmIDLinkedList::insertAfterCurrent(const CmIterator& iterator, CmIDLink* newLink)
{
    return insertAfter(dynamic_cast<CmIDLink*>(iterator.current()), newLink);
}

bool CmIDLinkedList::insertBeforeCurrent(const CmIterator& iterator, CmIDLink* newLink)
{
    return insertBefore(dynamic_cast<CmIDLink*>(iterator.current()), newLink);
}

bool CmIDLinkedList::insertAt(int32_t index, CmIDLink* link)
{
    if (!link || index < 0 || index > count_)
        return false;
    if (index == 0)
        return prepend(link);
    if (index == count_)
        return append(link);
    return insertBefore(linkAt(head_, count_, index), link);
}

bool CmIDLinkedList::remove(CmIDLink* link)
{
    if (!link || !head_)
        return false;
    // A link in no list has no neighbours and is not the head.
    if ((link != head_ && !link->previous_) || (link != tail_ && !link->next_))
        return false;
    if (link->previous_)
        link->previous_->next_ = link->next_;
    else
        head_ = link->next_;
    if (link->next_)
        link->next_->previous_ = link->previous_;
    else
        tail_ = link->previous_;
    link->next_ = link->previous_ = nullptr;
    --count_;
    releaseElement(link);
    return true;
}

bool CmIDLinkedList::removeIfEqual(CmIDLink* link)
{
    if (!link)
        return false;
    for (CmIDLink* element = head_; element; element = element->next_)
        if (element->isEqual(link))
            return remove(link);
    return false;
}

CmIDLink* CmIDLinkedList::removeFirst()
{
    CmIDLink* link = head_;
    if (!link)
        return nullptr;
    head_ = link->next_;
    if (head_)
        head_->previous_ = nullptr;
    else
        tail_ = nullptr;
    --count_;
    return link;
}

CmIDLink* CmIDLinkedList::removeLast()
{
    CmIDLink* link = tail_;
    if (!link)
        return nullptr;
    tail_ = link->previous_;
    if (tail_)
        tail_->next_ = nullptr;
    else
        head_ = nullptr;
    --count_;
    return link;
}

bool CmIDLinkedList::remove(CmIterator& iterator)
{
    return remove(dynamic_cast<CmIDLink*>(iterator.current()));
}

bool CmIDLinkedList::removePtr(CmObject* element)
{
    // Only a member: remove alone trusts the link's fields, which could belong to another list.
    auto* link = dynamic_cast<CmIDLink*>(element);
    return link && containsPtr(link) && remove(link);
}

bool CmIDLinkedList::removeAt(int32_t index)
{
    return remove(linkAt(head_, count_, index));
}

void CmIDLinkedList::removeAll()
{
    CmIDLink* chain = head_;
    head_ = tail_ = nullptr;
    count_ = 0;
    releaseChain(*this, chain);
}

bool CmIDLinkedList::takeOver(CmIDLinkedList& other)
{
    if (&other == this)
        return false;
    removeAll();
    setOwnership(other.ownership());
    head_ = other.head_;
    tail_ = other.tail_;
    count_ = other.count_;
    other.head_ = other.tail_ = nullptr;
    other.count_ = 0;
    return true;
}

CmObject* CmIDLinkedList::at(int32_t index) const
{
    return linkAt(head_, count_, index);
}

CmObject* CmIDLinkedList::find(const CmObject*) const
{
    return nullptr;
}

bool CmIDLinkedList::contains(const CmObject*) const
{
    return false;
}

int32_t CmIDLinkedList::occurrencesOf(const CmObject*) const
{
    return 0;
}

CmIterator* CmIDLinkedList::newIterator() const
{
    return new (std::nothrow) LinkIterator<CmIDLink>(head_, tail_);
}

// CmILinkedList

CmILinkedList::CmILinkedList(const CmILinkedList& other) : CmContainer()
{
    addAll(other);
}

CmILinkedList::~CmILinkedList()
{
    CmILinkedList::removeAll();
}

void CmILinkedList::addAll(const CmContainer& other)
{
    if (!addLinksOf(*this, other))
        CmContainer::addAll(other);
}

bool CmILinkedList::add(CmObject* element)
{
    return append(dynamic_cast<CmILink*>(element));
}

bool CmILinkedList::append(CmILink* link)
{
    if (!link)
        return false;
    link->next_ = nullptr;
    if (tail_)
        tail_->next_ = link;
    else
        head_ = link;
    tail_ = link;
    ++count_;
    retainElement(link);
    return true;
}

void CmILinkedList::unlink(CmILink* previous, CmILink* link)
{
    if (previous)
        previous->next_ = link->next_;
    else
        head_ = link->next_;
    if (link == tail_)
        tail_ = previous;
    --count_;
}

bool CmILinkedList::remove(CmILink* link)
{
    if (!link)
        return false;
    CmILink* previous = nullptr;
    for (CmILink* member = head_; member; previous = member, member = member->next_)
    {
        if (member == link)
        {
            unlink(previous, link);
            releaseElement(link);
            return true;
        }
    }
    return false;
}

CmILink* CmILinkedList::removeFirst()
{
    CmILink* link = head_;
    if (link)
        unlink(nullptr, link);
    return link;
}

CmILink* CmILinkedList::removeLast()
{
    CmILink* link = tail_;
    if (link)
        unlink(predecessorOf(head_, link), link);
    return link;
}

bool CmILinkedList::remove(CmIterator& iterator)
{
    return remove(dynamic_cast<CmILink*>(iterator.current()));
}

bool CmILinkedList::removePtr(CmObject* element)
{
    return remove(dynamic_cast<CmILink*>(element));
}

bool CmILinkedList::removeAt(int32_t index)
{
    return remove(linkAt(head_, count_, index));
}

void CmILinkedList::removeAll()
{
    CmILink* chain = head_;
    head_ = tail_ = nullptr;
    count_ = 0;
    releaseChain(*this, chain);
}

CmObject* CmILinkedList::at(int32_t index) const
{
    return linkAt(head_, count_, index);
}

CmObject* CmILinkedList::find(const CmObject*) const
{
    return nullptr;
}

bool CmILinkedList::contains(const CmObject*) const
{
    return false;
}

int32_t CmILinkedList::occurrencesOf(const CmObject*) const
{
    return 0;
}

CmIterator* CmILinkedList::newIterator() const
{
    return new (std::nothrow) LinkIterator<CmILink>(head_, tail_);
}
