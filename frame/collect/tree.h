#pragma once
// CmTree: the container interface for elements arranged as a rooted tree (one root, under every element an ordered
// list of children), iterated depth-first in pre-order. CmLinkedTree implements it with linked nodes.

#include "frame/collect/container.h"

#include <memory>
#include <vector>

class CmTree : public CmContainer
{
    FCLASS_DECLARE(CmTree)
public:
    // Adds element under parent, or as the root when parent is null; false for a null element, a parent not in the
    // tree or a second root.
    virtual bool addChild(CmObject* element, CmObject* parent) = 0;
    // Null for the root and for an element not in the tree.
    virtual CmObject* parentOf(const CmObject* element) const = 0;
    // Adds each child of element, in order, to out (with its add); true.
    virtual bool collectChildren(CmContainer& out, const CmObject* element) const = 0;
    virtual int32_t childCount(const CmObject* element) const = 0;
    // Null outside 0 .. childCount - 1.
    virtual CmObject* childAt(const CmObject* element, int32_t index) const = 0;

    // Adds element under parent and then its node children (element must be an FNode) recursively; true only when
    // every addition succeeded.
    bool addSubtree(CmObject* element, CmObject* parent);
};

class CmLinkedTree : public CmTree
{
    FCLASS_DECLARE(CmLinkedTree)
public:
    CmLinkedTree() = default;
    ~CmLinkedTree() override;

    bool addChild(CmObject* element, CmObject* parent) override;
    CmObject* parentOf(const CmObject* element) const override;
    bool collectChildren(CmContainer& out, const CmObject* element) const override;
    int32_t childCount(const CmObject* element) const override;
    CmObject* childAt(const CmObject* element, int32_t index) const override;

    // Appends element as the last child of the parent of the last node in pre-order (of the root when that is the
    // root); the root of an empty tree.
    bool add(CmObject* element) override;
    bool remove(CmIterator& iterator) override;
    // Removes the element's whole subtree (the whole tree for the root), releasing the elements by the tree's mode.
    bool removePtr(CmObject* element) override;
    bool removeAt(int32_t index) override;
    void removeAll() override;
    CmIterator* newIterator() const override;
    // Trees are not written to object archives.
    bool load(FArchive& archive) override;
    bool store(FArchive& archive) const override;

    struct Node;

private:
    Node* findNode(const CmObject* element) const;

    std::unique_ptr<Node> root_;
};

struct CmLinkedTree::Node
{
    Node(const CmLinkedTree& tree, CmObject* element, Node* parent);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Position among the parent's children; -1 for the root.
    int32_t position() const;
    int32_t subtreeSize() const;

    Node* parent;
    std::vector<std::unique_ptr<Node>> children;
    const CmLinkedTree& tree;
    CmObject* element;
};
