#include "frame/collect/linked_list.h"

#include <new>

FCLASS_DEFINE(CmLinkedList, CmContainer, 0)
FCLASS_DEFINE(CmStack, CmLinkedList, 0)
FCLASS_DEFINE(CmQueue, CmLinkedList, 0)
FCLASS_DEFINE(CmDLinkedList, CmContainer, 0)

struct CmLinkedList::Node
{
    Node* next;
    CmObject* element;
};

struct CmDLinkedList::Node
{
    Node* next;
    CmObject* element;
    Node* previous;
};

namespace
{

template <class Node>
Node* nodeAt(Node* head, int32_t count, int32_t index)
{
    if (index < 0 || index >= count)
        return nullptr;
    Node* node = head;
    for (; index > 0; --index)
        node = node->next;
    return node;
}

// The first node whose element answers element->isEqual(probe).
template <class Node>
Node* firstEqual(Node* head, const CmObject* probe)
{
    if (!probe)
        return nullptr;
    for (Node* node = head; node; node = node->next)
        if (node->element->isEqual(probe))
            return node;
    return nullptr;
}

template <class Node>
Node* firstHolding(Node* head, const CmObject* element)
{
    if (!element)
        return nullptr;
    for (Node* node = head; node; node = node->next)
        if (node->element == element)
            return node;
    return nullptr;
}

template <class Node>
int32_t countEqual(Node* head, const CmObject* probe)
{
    int32_t found = 0;
    if (probe)
        for (Node* node = head; node; node = node->next)
            if (node->element->isEqual(probe))
                ++found;
    return found;
}

// The node before node in a singly linked chain, null for the head.
template <class Node>
Node* predecessorOf(Node* head, const Node* node)
{
    if (node == head)
        return nullptr;
    Node* previous = head;
    while (previous && previous->next != node)
        previous = previous->next;
    return previous;
}

template <class Node>
CmObject* elementOf(const Node* node)
{
    return node ? node->element : nullptr;
}

// Frees every node of a chain already detached from its list, releasing each element by the owner's mode.
template <class Node>
void freeChain(const CmContainer& owner, Node* node)
{
    while (node)
    {
        Node* next = node->next;
        CmObject* element = node->element;
        delete node;
        owner.releaseElement(element);
        node = next;
    }
}

// The iterator of both node lists. It reads the list's head and tail where they stand; a singly linked node finds
// its predecessor by walking from the head.
template <class Node>
class NodeIterator : public CmIterator
{
public:
    NodeIterator(Node* const& head, Node* const& tail) : head_(head), tail_(tail), node_(head) {}

    bool done() const override { return !node_; }
    CmObject* next() override
    {
        CmObject* element = current();
        if (node_)
            node_ = node_->next;
        return element;
    }
    CmObject* previous() override
    {
        CmObject* element = current();
        if (node_)
            node_ = before(node_);
        return element;
    }
    CmObject* current() const override { return elementOf(node_); }
    void first() override { node_ = head_; }
    void last() override { node_ = tail_; }

private:
    Node* before(Node* node) const
    {
        if constexpr (requires { node->previous; })
            return node->previous;
        else
            return predecessorOf(head_, node);
    }

    Node* const& head_;
    Node* const& tail_;
    Node* node_;
};

} // namespace

// CmLinkedList

CmLinkedList::CmLinkedList(const CmLinkedList& other) : CmContainer()
{
    addAll(other);
}

CmLinkedList::CmLinkedList(const CmContainer& other)
{
    addAll(other);
}

CmLinkedList::~CmLinkedList()
{
    CmLinkedList::removeAll();
}

bool CmLinkedList::linkAfter(Node* previous, CmObject* element)
{
    if (!element)
        return false;
    Node* node = new (std::nothrow) Node{previous ? previous->next : head_, element};
    if (!node)
        return false;
    if (previous)
        previous->next = node;
    else
        head_ = node;
    if (previous == tail_)
        tail_ = node;
    ++count_;
    retainElement(element);
    return true;
}

void CmLinkedList::unlink(Node* previous, Node* node)
{
    if (previous)
        previous->next = node->next;
    else
        head_ = node->next;
    if (node == tail_)
        tail_ = previous;
    --count_;
    delete node;
}

bool CmLinkedList::add(CmObject* element)
{
    return append(element);
}

bool CmLinkedList::append(CmObject* element)
{
    return linkAfter(tail_, element);
}

bool CmLinkedList::prepend(CmObject* element)
{
    return linkAfter(nullptr, element);
}

bool CmLinkedList::insertAt(int32_t index, CmObject* element)
{
    if (!element || index < 0 || index > count_)
        return false;
    if (index == count_)
        return append(element);
    // Before the first node that holds the object standing at index.
    const Node* found = firstHolding(head_, at(index));
    return linkAfter(predecessorOf(head_, found), element);
}

bool CmLinkedList::addSorted(CmObject* element)
{
    if (!element)
        return false;
    if (!head_ || element->compare(tail_->element) >= 0)
        return append(element);
    if (element->compare(head_->element) <= 0)
        return prepend(element);
    Node* previous = head_;
    while (previous->next && element->compare(previous->next->element) >= 0)
        previous = previous->next;
    return linkAfter(previous, element);
}

bool CmLinkedList::insertBefore(const CmObject* probe, CmObject* element)
{
    const Node* found = element ? firstEqual(head_, probe) : nullptr;
    return found && linkAfter(predecessorOf(head_, found), element);
}

bool CmLinkedList::insertAfter(const CmObject* probe, CmObject* element)
{
    Node* found = element ? firstEqual(head_, probe) : nullptr;
    return found && linkAfter(found, element);
}

bool CmLinkedList::replaceAt(int32_t index, CmObject* element)
{
    Node* node = element ? nodeAt(head_, count_, index) : nullptr;
    if (!node)
        return false;
    CmObject* old = node->element;
    // Replacing an element with itself changes nothing; releasing it first could destroy it.
    if (old == element)
        return true;
    node->element = element;
    retainElement(element);
    releaseElement(old);
    return true;
}

CmObject* CmLinkedList::removeFirst()
{
    if (!head_)
        return nullptr;
    CmObject* element = head_->element;
    unlink(nullptr, head_);
    return element;
}

CmObject* CmLinkedList::removeLast()
{
    if (!tail_)
        return nullptr;
    CmObject* element = tail_->element;
    unlink(predecessorOf(head_, tail_), tail_);
    return element;
}

bool CmLinkedList::removeNode(CmObject* element)
{
    Node* node = firstHolding(head_, element);
    if (!node)
        return false;
    unlink(predecessorOf(head_, node), node);
    releaseElement(element);
    return true;
}

bool CmLinkedList::remove(CmIterator& iterator)
{
    return removeNode(iterator.current());
}

bool CmLinkedList::removePtr(CmObject* element)
{
    return removeNode(element);
}

bool CmLinkedList::removeAt(int32_t index)
{
    return removeNode(at(index));
}

void CmLinkedList::removeAll()
{
    Node* chain = head_;
    head_ = tail_ = nullptr;
    count_ = 0;
    freeChain(*this, chain);
}

CmObject* CmLinkedList::at(int32_t index) const
{
    return elementOf(nodeAt(head_, count_, index));
}

CmObject* CmLinkedList::find(const CmObject* probe) const
{
    return elementOf(firstEqual(head_, probe));
}

bool CmLinkedList::contains(const CmObject* probe) const
{
    return firstEqual(head_, probe) != nullptr;
}

bool CmLinkedList::containsPtr(const CmObject* element) const
{
    return firstHolding(head_, element) != nullptr;
}

int32_t CmLinkedList::occurrencesOf(const CmObject* probe) const
{
    return countEqual(head_, probe);
}

int32_t CmLinkedList::indexOf(const CmObject* probe) const
{
    if (!probe)
        return -1;
    int32_t index = 0;
    for (const Node* node = head_; node; node = node->next, ++index)
        if (node->element->isEqual(probe))
            return index;
    return -1;
}

bool CmLinkedList::appendAll(const CmContainer& other)
{
    // Appending a list to itself while iterating it would never end.
    if (&other == this)
        return true;
    CmAutoPtr<CmIterator> iterator(other.newIterator());
    while (iterator && !iterator->done())
        add(iterator->next());
    return true;
}

CmIterator* CmLinkedList::newIterator() const
{
    return new (std::nothrow) NodeIterator<Node>(head_, tail_);
}

// CmDLinkedList

CmDLinkedList::CmDLinkedList(const CmDLinkedList& other) : CmContainer()
{
    addAll(other);
}

CmDLinkedList::~CmDLinkedList()
{
    CmDLinkedList::removeAll();
}

bool CmDLinkedList::linkAfter(Node* previous, CmObject* element)
{
    if (!element)
        return false;
    Node* next = previous ? previous->next : head_;
    Node* node = new (std::nothrow) Node{next, element, previous};
    if (!node)
        return false;
    if (next)
        next->previous = node;
    else
        tail_ = node;
    if (previous)
        previous->next = node;
    else
        head_ = node;
    ++count_;
    retainElement(element);
    return true;
}

void CmDLinkedList::unlink(Node* node)
{
    if (node->previous)
        node->previous->next = node->next;
    else
        head_ = node->next;
    if (node->next)
        node->next->previous = node->previous;
    else
        tail_ = node->previous;
    --count_;
    delete node;
}

bool CmDLinkedList::add(CmObject* element)
{
    return linkAfter(tail_, element);
}

bool CmDLinkedList::prepend(CmObject* element)
{
    return linkAfter(nullptr, element);
}

bool CmDLinkedList::insertAfter(const CmObject* probe, CmObject* element)
{
    Node* found = element ? firstEqual(head_, probe) : nullptr;
    return found && linkAfter(found, element);
}

CmObject* CmDLinkedList::removeFirst()
{
    if (!head_)
        return nullptr;
    CmObject* element = head_->element;
    unlink(head_);
    return element;
}

bool CmDLinkedList::remove(CmIterator& iterator)
{
    return CmDLinkedList::removePtr(iterator.current());
}

bool CmDLinkedList::removePtr(CmObject* element)
{
    Node* node = firstHolding(head_, element);
    if (!node)
        return false;
    unlink(node);
    releaseElement(element);
    return true;
}

bool CmDLinkedList::removeAt(int32_t index)
{
    return CmDLinkedList::removePtr(at(index));
}

void CmDLinkedList::removeAll()
{
    Node* chain = head_;
    head_ = tail_ = nullptr;
    count_ = 0;
    freeChain(*this, chain);
}

CmObject* CmDLinkedList::at(int32_t index) const
{
    return elementOf(nodeAt(head_, count_, index));
}

CmObject* CmDLinkedList::find(const CmObject* probe) const
{
    return elementOf(firstEqual(head_, probe));
}

bool CmDLinkedList::contains(const CmObject* probe) const
{
    return firstEqual(head_, probe) != nullptr;
}

int32_t CmDLinkedList::occurrencesOf(const CmObject* probe) const
{
    return countEqual(head_, probe);
}

CmIterator* CmDLinkedList::newIterator() const
{
    return new (std::nothrow) NodeIterator<Node>(head_, tail_);
}
