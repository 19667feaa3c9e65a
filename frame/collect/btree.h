#pragma once
// CmBTree keeps objects sorted by their compare operation in a B-tree, so that lookup, insertion and removal take
// logarithmic time; CmBTreeDictionary is a B-tree of key-value associations ordered by key.

#include "frame/collect/container.h"

#include <cstdint>

class CmAssociation;
class CmBTreeIterator;

class CmBTree : public CmContainer
{
    FCLASS_DECLARE(CmBTree)
public:
    // A node holds at most order - 1 elements and order children; an order below 3 is raised to 3.
    explicit CmBTree(int32_t order = 3);
    // The other's order, then addAll (the other's ownership mode; clones when it owns its elements).
    CmBTree(const CmBTree& other);
    ~CmBTree() override;

    int32_t order() const { return order_; }
    // The fewest elements a node other than the root holds between operations.
    int32_t minimumKeys() const { return (order_ + 1) / 2 - 1; }

    // Inserts after every element that compares equal to it; false for null or when a node cannot be allocated.
    bool add(CmObject* element) override;
    // Removes the iterator's current element, located by identity along the search path of its own value.
    bool remove(CmIterator& iterator) override;
    // Removes the element find(probe) answers (equal by compare, not necessarily the probe itself).
    bool removePtr(CmObject* probe) override;
    // at(index), then as remove.
    bool removeAt(int32_t index) override;
    void removeAll() override;
    // The first element met on the search path for which probe->compare(element) is 0.
    CmObject* find(const CmObject* probe) const override;
    bool contains(const CmObject* probe) const override;
    // Elements over the whole tree for which probe->compare(element) is 0.
    int32_t occurrencesOf(const CmObject* probe) const override;
    // An iterator on the smallest element; it visits the elements in ascending order.
    CmIterator* newIterator() const override;

protected:
    // A node holds keys[0 .. keyCount - 1] in ascending order and, unless it is a leaf, children[0 .. keyCount]: every
    // element below children[i] sorts between keys[i - 1] and keys[i].
    struct Node
    {
        int32_t keyCount;
        Node* parent;
        // order places; the last holds the overflow key during an insertion.
        CmObject** keys;
        // order + 1 places, all null in a leaf.
        Node** children;

        bool isLeaf() const { return children[0] == nullptr; }
    };

    // Null for an empty tree.
    const Node* rootNode() const { return root_; }

    // The search path of find, for a probe known only to compare(key), which answers as probe->compare(key) would:
    // the node and index of the first key on the path that compares equal, or null.
    template <class Compare>
    Node* searchPath(Compare compare, int32_t& index) const
    {
        Node* node = root_;
        while (node)
        {
            // Keys ascend, so the first key above the probe ends the scan and names the child to descend into.
            int32_t i = 0;
            for (; i < node->keyCount; ++i)
            {
                const int32_t order = compare(node->keys[i]);
                if (order == 0)
                {
                    index = i;
                    return node;
                }
                if (order < 0)
                    break;
            }
            node = node->children[i];
        }
        return nullptr;
    }
    // The node and key index of the first key on the search path that probe compares equal to (or, when identical
    // is set, that is the very object); null when there is none.
    Node* searchNode(const CmObject* probe, bool identical, int32_t& index) const;
    // Takes the key at index out of the node and rebalances; the element is released by the ownership mode.
    bool removeKeyAt(Node* node, int32_t index);

private:
    friend class CmBTreeIterator;

    Node* newNode(Node* parent) const;
    void freeNode(Node* node) const;
    // Where key descends to, or is inserted at, in node: to the right of every key it compares equal to.
    static int32_t childIndex(const Node* node, const CmObject* key);
    // The position of child among parent's children, -1 when it is not there.
    static int32_t indexInParent(const Node* parent, const Node* child);
    // Puts key with its right child into node at slot and splits upward while a node overflows.
    bool insertAt(Node* node, int32_t slot, CmObject* key, Node* right);
    void emptyNode(Node* node);

    int32_t order_;
    Node* root_ = nullptr;
};

// Elements are CmAssociation objects ordered by their keys. The ownership mode governs the keys and values; the
// associations always belong to the dictionary.
class CmBTreeDictionary : public CmBTree
{
    FCLASS_DECLARE(CmBTreeDictionary)
public:
    explicit CmBTreeDictionary(int32_t order = 3);
    // The other's order and mode, with associations of its own: in the owned mode clones of the pairs, otherwise
    // pairs of the same keys and values (retained in the shared mode).
    CmBTreeDictionary(const CmBTreeDictionary& other);
    ~CmBTreeDictionary() override;

    // Accepts only a CmAssociation whose key is not present yet.
    bool add(CmObject* association) override;
    // Stores a new association (key, value); false, leaving key and value alone, when an equal key is present.
    bool put(CmObject* key, CmObject* value);
    // The stored association whose key compares equal to key, or null.
    CmAssociation* lookup(const CmObject* key) const;
    // The stored key equal to key (the dictionary's own key object), or null.
    CmObject* find(const CmObject* key) const override;
    CmObject* valueFor(const CmObject* key) const;
    bool contains(const CmObject* key) const override;
    int32_t occurrencesOf(const CmObject* key) const override;
    // Removes by key: the association is freed; key and value are released by the mode.
    bool removePtr(CmObject* key) override;
    // Remove the association at a position and free it; key and value are not released.
    bool remove(CmIterator& iterator) override;
    bool removeAt(int32_t index) override;
    // Releases the keys and values by the mode, frees every association and keeps the mode.
    void removeAll() override;

protected:
    void addFrom(CmObject* element) override;
    // A pair read from an archive whose key is present goes with its key and value.
    void dropLoaded(FArchive& archive, CmObject* element) override;
};
