#include "frame/collect/btree.h"

#include "frame/collect/dictionary_rules.h"

#include <new>

FCLASS_DEFINE(CmBTree, CmContainer, 0)
FCLASS_DEFINE(CmBTreeDictionary, CmBTree, 0)

// The iterator designates keys[index] of a node; no node means done.
class CmBTreeIterator : public CmIterator
{
public:
    explicit CmBTreeIterator(const CmBTree& tree) : tree_(tree) { first(); }

    bool done() const override { return node_ == nullptr; }
    CmObject* current() const override { return node_ ? node_->keys[index_] : nullptr; }

    void first() override
    {
        node_ = tree_.root_;
        index_ = 0;
        while (node_ && !node_->isLeaf())
            node_ = node_->children[0];
    }

    void last() override
    {
        node_ = tree_.root_;
        while (node_ && !node_->isLeaf())
            node_ = node_->children[node_->keyCount];
        index_ = node_ ? node_->keyCount - 1 : 0;
    }

    CmObject* next() override
    {
        CmObject* element = current();
        if (!element)
            return nullptr;
        if (CmBTree::Node* child = node_->children[index_ + 1])
        {
            node_ = child;
            while (!node_->isLeaf())
                node_ = node_->children[0];
            index_ = 0;
        }
        else if (index_ < node_->keyCount - 1)
        {
            ++index_;
        }
        else
        {
            climb(+1);
        }
        return element;
    }

    CmObject* previous() override
    {
        CmObject* element = current();
        if (!element)
            return nullptr;
        if (CmBTree::Node* child = node_->children[index_])
        {
            node_ = child;
            while (!node_->isLeaf())
                node_ = node_->children[node_->keyCount];
            index_ = node_->keyCount - 1;
        }
        else if (index_ > 0)
        {
            --index_;
        }
        else
        {
            climb(-1);
        }
        return element;
    }

private:
    // Leaves a subtree whose keys were all visited: up to the first ancestor with a key on that side, or done.
    void climb(int direction)
    {
        for (;;)
        {
            CmBTree::Node* parent = node_->parent;
            const int32_t j = parent ? CmBTree::indexInParent(parent, node_) : -1;
            if (j < 0)
            {
                node_ = nullptr;
                return;
            }
            node_ = parent;
            if (direction > 0 && j < parent->keyCount)
            {
                index_ = j;
                return;
            }
            if (direction < 0 && j > 0)
            {
                index_ = j - 1;
                return;
            }
        }
    }

    const CmBTree& tree_;
    CmBTree::Node* node_ = nullptr;
    int32_t index_ = 0;
};

CmBTree::CmBTree(int32_t order) : order_(order < 3 ? 3 : order)
{
}

CmBTree::CmBTree(const CmBTree& other) : CmContainer(), order_(other.order_)
{
    addAll(other);
}

CmBTree::~CmBTree()
{
    CmBTree::removeAll();
}

// A node is one block: the record, then its key places, then its child places, all cleared.
CmBTree::Node* CmBTree::newNode(Node* parent) const
{
    const size_t size = sizeof(Node) + size_t(order_) * sizeof(CmObject*) + size_t(order_ + 1) * sizeof(Node*);
    void* block = ::operator new(size, std::nothrow);
    if (!block)
        return nullptr;
    auto* node = static_cast<Node*>(block);
    node->keyCount = 0;
    node->parent = parent;
    node->keys = reinterpret_cast<CmObject**>(node + 1);
    node->children = reinterpret_cast<Node**>(node->keys + order_);
    for (int32_t i = 0; i < order_; ++i)
        node->keys[i] = nullptr;
    for (int32_t i = 0; i <= order_; ++i)
        node->children[i] = nullptr;
    return node;
}

void CmBTree::freeNode(Node* node) const
{
    ::operator delete(node);
}

int32_t CmBTree::childIndex(const Node* node, const CmObject* key)
{
    const int32_t count = node->keyCount;
    if (count == 0 || key->compare(node->keys[0]) < 0)
        return 0;
    if (key->compare(node->keys[count - 1]) >= 0)
        return count;
    int32_t i = count - 1;
    while (i > 0 && key->compare(node->keys[i]) < 0)
        --i;
    return i + 1;
}

int32_t CmBTree::indexInParent(const Node* parent, const Node* child)
{
    for (int32_t j = 0; j <= parent->keyCount; ++j)
        if (parent->children[j] == child)
            return j;
    return -1;
}

bool CmBTree::add(CmObject* element)
{
    if (!element)
        return false;
    if (!root_)
    {
        root_ = newNode(nullptr);
        if (!root_)
            return false;
        root_->keys[0] = element;
        root_->keyCount = 1;
    }
    else
    {
        Node* leaf = root_;
        while (Node* child = leaf->children[childIndex(leaf, element)])
            leaf = child;
        if (!insertAt(leaf, childIndex(leaf, element), element, nullptr))
            return false;
    }
    ++count_;
    retainElement(element);
    return true;
}

bool CmBTree::insertAt(Node* node, int32_t slot, CmObject* key, Node* right)
{
    for (;;)
    {
        for (int32_t i = node->keyCount; i > slot; --i)
        {
            node->keys[i] = node->keys[i - 1];
            node->children[i + 1] = node->children[i];
        }
        node->keys[slot] = key;
        node->children[slot + 1] = right;
        if (right)
            right->parent = node;
        if (++node->keyCount < order_)
            return true;

        // Full: the median goes up, the keys above it move to a new right sibling.
        const int32_t middle = order_ / 2;
        Node* sibling = newNode(node->parent);
        if (!sibling)
            return false;
        for (int32_t i = middle + 1; i < order_; ++i)
        {
            sibling->keys[i - middle - 1] = node->keys[i];
            node->keys[i] = nullptr;
        }
        for (int32_t i = middle + 1; i <= order_; ++i)
        {
            if ((sibling->children[i - middle - 1] = node->children[i]))
                sibling->children[i - middle - 1]->parent = sibling;
            node->children[i] = nullptr;
        }
        sibling->keyCount = order_ - middle - 1;
        key = node->keys[middle];
        node->keys[middle] = nullptr;
        node->keyCount = middle;
        right = sibling;

        Node* parent = node->parent;
        if (!parent)
        {
            Node* top = newNode(nullptr);
            if (!top)
                return false;
            top->keys[0] = key;
            top->keyCount = 1;
            top->children[0] = node;
            top->children[1] = sibling;
            node->parent = sibling->parent = top;
            root_ = top;
            return true;
        }
        // The median goes where the split node hangs; with equal keys about, its own value could point elsewhere.
        slot = indexInParent(parent, node);
        node = parent;
    }
}

CmBTree::Node* CmBTree::searchNode(const CmObject* probe, bool identical, int32_t& index) const
{
    if (!identical)
        return searchPath([probe](const CmObject* key) { return probe->compare(key); }, index);
    for (Node* node = root_; node; node = node->children[childIndex(node, probe)])
    {
        for (int32_t i = 0; i < node->keyCount; ++i)
        {
            if (node->keys[i] == probe)
            {
                index = i;
                return node;
            }
        }
    }
    return nullptr;
}

CmObject* CmBTree::find(const CmObject* probe) const
{
    if (!probe)
        return nullptr;
    int32_t index = 0;
    Node* node = searchNode(probe, false, index);
    return node ? node->keys[index] : nullptr;
}

bool CmBTree::contains(const CmObject* probe) const
{
    return CmBTree::find(probe) != nullptr;
}

int32_t CmBTree::occurrencesOf(const CmObject* probe) const
{
    if (!probe)
        return 0;
    int32_t found = 0;
    CmBTreeIterator iterator(*this);
    while (!iterator.done())
        if (probe->compare(iterator.next()) == 0)
            ++found;
    return found;
}

CmIterator* CmBTree::newIterator() const
{
    return new (std::nothrow) CmBTreeIterator(*this);
}

bool CmBTree::removePtr(CmObject* probe)
{
    if (!probe)
        return false;
    int32_t index = 0;
    Node* node = searchNode(probe, false, index);
    return node && removeKeyAt(node, index);
}

bool CmBTree::remove(CmIterator& iterator)
{
    const CmObject* element = iterator.current();
    if (!element)
        return false;
    int32_t index = 0;
    Node* node = searchNode(element, true, index);
    return node && removeKeyAt(node, index);
}

bool CmBTree::removeAt(int32_t index)
{
    const CmObject* element = at(index);
    if (!element)
        return false;
    int32_t position = 0;
    Node* node = searchNode(element, true, position);
    return node && removeKeyAt(node, position);
}

bool CmBTree::removeKeyAt(Node* node, int32_t index)
{
    CmObject* element = node->keys[index];
    --count_;

    // An inner key gives way to its in-order successor, which is then taken out of its leaf.
    if (!node->isLeaf())
    {
        Node* leaf = node->children[index + 1];
        while (!leaf->isLeaf())
            leaf = leaf->children[0];
        node->keys[index] = leaf->keys[0];
        node = leaf;
        index = 0;
    }
    for (int32_t i = index; i < node->keyCount - 1; ++i)
        node->keys[i] = node->keys[i + 1];
    node->keys[--node->keyCount] = nullptr;

    // The element is released last, once the tree is whole again: its release may reach back into the tree.
    bool whole = true;
    const int32_t minimum = minimumKeys();
    while (node != root_ && node->keyCount < minimum)
    {
        Node* parent = node->parent;
        const int32_t j = indexInParent(parent, node);
        if (j < 0)
        {
            whole = false;
            break;
        }
        Node* left;
        Node* right;
        int32_t separator;
        if (j < parent->keyCount)
        {
            Node* sibling = parent->children[j + 1];
            if (sibling->keyCount > minimum)
            {
                // Borrow from the right: the separator comes down, the sibling's first key goes up.
                node->keys[node->keyCount] = parent->keys[j];
                if ((node->children[node->keyCount + 1] = sibling->children[0]))
                    sibling->children[0]->parent = node;
                ++node->keyCount;
                parent->keys[j] = sibling->keys[0];
                for (int32_t i = 0; i < sibling->keyCount - 1; ++i)
                    sibling->keys[i] = sibling->keys[i + 1];
                for (int32_t i = 0; i < sibling->keyCount; ++i)
                    sibling->children[i] = sibling->children[i + 1];
                --sibling->keyCount;
                sibling->keys[sibling->keyCount] = nullptr;
                sibling->children[sibling->keyCount + 1] = nullptr;
                break;
            }
            left = node;
            right = sibling;
            separator = j;
        }
        else
        {
            Node* sibling = parent->children[j - 1];
            if (sibling->keyCount > minimum)
            {
                // Borrow from the left: the separator comes down in front, the sibling's last key goes up.
                for (int32_t i = node->keyCount; i > 0; --i)
                    node->keys[i] = node->keys[i - 1];
                for (int32_t i = node->keyCount + 1; i > 0; --i)
                    node->children[i] = node->children[i - 1];
                node->keys[0] = parent->keys[j - 1];
                if ((node->children[0] = sibling->children[sibling->keyCount]))
                    node->children[0]->parent = node;
                ++node->keyCount;
                parent->keys[j - 1] = sibling->keys[sibling->keyCount - 1];
                sibling->children[sibling->keyCount] = nullptr;
                sibling->keys[--sibling->keyCount] = nullptr;
                break;
            }
            left = sibling;
            right = node;
            separator = j - 1;
        }

        // Merge: the separator and every key of the right node join the left node; the right node goes.
        left->keys[left->keyCount] = parent->keys[separator];
        if ((left->children[left->keyCount + 1] = right->children[0]))
            right->children[0]->parent = left;
        ++left->keyCount;
        for (int32_t i = 0; i < right->keyCount; ++i)
        {
            left->keys[left->keyCount] = right->keys[i];
            if ((left->children[left->keyCount + 1] = right->children[i + 1]))
                right->children[i + 1]->parent = left;
            ++left->keyCount;
        }
        freeNode(right);
        for (int32_t i = separator; i < parent->keyCount - 1; ++i)
        {
            parent->keys[i] = parent->keys[i + 1];
            parent->children[i + 1] = parent->children[i + 2];
        }
        --parent->keyCount;
        parent->keys[parent->keyCount] = nullptr;
        parent->children[parent->keyCount + 1] = nullptr;
        node = parent;
    }

    // A root left without keys hands the tree to its only child (none when the tree is now empty).
    if (whole && root_->keyCount == 0)
    {
        Node* old = root_;
        root_ = old->children[0];
        if (root_)
            root_->parent = nullptr;
        freeNode(old);
    }
    releaseElement(element);
    return whole;
}

void CmBTree::removeAll()
{
    Node* root = root_;
    root_ = nullptr;
    count_ = 0;
    if (root)
        emptyNode(root);
}

void CmBTree::emptyNode(Node* node)
{
    // Owned elements are released like every other container's (a retained one stays with its other holders);
    // shared ones only when they are counted, so that plain objects that were never retained stay alive.
    const int16_t mode = ownership();
    for (int32_t i = 0; i < node->keyCount; ++i)
    {
        CmObject* element = node->keys[i];
        if (mode == kOwned || (mode == kShared && (element->isKindOf("FShared") || element->isKindOf("FThreadShared"))))
            element->release();
    }
    for (int32_t i = 0; i <= node->keyCount; ++i)
        if (node->children[i])
            emptyNode(node->children[i]);
    freeNode(node);
}

// Dictionary.

CmBTreeDictionary::CmBTreeDictionary(int32_t order) : CmBTree(order)
{
}

CmBTreeDictionary::CmBTreeDictionary(const CmBTreeDictionary& other) : CmBTree(other.order())
{
    // Through this class's addFrom, which the base's copy constructor could not reach yet.
    addAll(other);
}

CmBTreeDictionary::~CmBTreeDictionary()
{
    CmBTreeDictionary::removeAll();
}

bool CmBTreeDictionary::add(CmObject* association)
{
    return dictionary_rules::addAssociation<CmBTree>(*this, association);
}

bool CmBTreeDictionary::put(CmObject* key, CmObject* value)
{
    return dictionary_rules::addPair<CmBTree>(*this, key, value);
}

CmAssociation* CmBTreeDictionary::lookup(const CmObject* key) const
{
    return dictionary_rules::findPair<CmBTree>(*this, key);
}

CmObject* CmBTreeDictionary::find(const CmObject* key) const
{
    return dictionary_rules::keyOf(lookup(key));
}

CmObject* CmBTreeDictionary::valueFor(const CmObject* key) const
{
    return dictionary_rules::valueOf(lookup(key));
}

bool CmBTreeDictionary::contains(const CmObject* key) const
{
    return lookup(key) != nullptr;
}

int32_t CmBTreeDictionary::occurrencesOf(const CmObject* key) const
{
    return dictionary_rules::pairsOf<CmBTree>(*this, key);
}

bool CmBTreeDictionary::removePtr(CmObject* key)
{
    return dictionary_rules::removePair<CmBTree>(*this, key);
}

bool CmBTreeDictionary::remove(CmIterator& iterator)
{
    return dictionary_rules::removeTakenOut<CmBTree>(*this, iterator);
}

bool CmBTreeDictionary::removeAt(int32_t index)
{
    return dictionary_rules::removeTakenOutAt<CmBTree>(*this, index);
}

void CmBTreeDictionary::removeAll()
{
    dictionary_rules::removeAllPairs<CmBTree>(*this);
}

void CmBTreeDictionary::addFrom(CmObject* element)
{
    dictionary_rules::addPairFrom<CmBTree>(*this, element);
}

void CmBTreeDictionary::dropLoaded(FArchive& archive, CmObject* element)
{
    dictionary_rules::dropLoadedPair(archive, element);
}
