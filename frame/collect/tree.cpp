#include "frame/collect/tree.h"

#include "frame/collect/node.h"

#include <new>

FCLASS_DEFINE_NO_FACTORY(CmTree, CmContainer, 0)
FCLASS_DEFINE(CmLinkedTree, CmTree, 0)

bool CmTree::addSubtree(CmObject* element, CmObject* parent)
{
    if (!addChild(element, parent))
        return false;
    auto* node = dynamic_cast<FNode*>(element);
    if (!node)
        return false;
    bool ok = true;
    for (int32_t i = 0; i < node->childCount(); ++i)
    {
        FNode* child = node->childAt(i);
        if (!child || !addSubtree(child, element))
            ok = false;
    }
    return ok;
}

CmLinkedTree::Node::Node(const CmLinkedTree& tree, CmObject* element, Node* parent)
    : parent(parent), tree(tree), element(element)
{
    tree.retainElement(element);
}

CmLinkedTree::Node::~Node()
{
    tree.releaseElement(element);
    children.clear();
}

int32_t CmLinkedTree::Node::position() const
{
    if (!parent)
        return -1;
    for (size_t i = 0; i < parent->children.size(); ++i)
        if (parent->children[i].get() == this)
            return int32_t(i);
    return -1;
}

int32_t CmLinkedTree::Node::subtreeSize() const
{
    int32_t size = 1;
    for (const auto& child : children)
        size += child->subtreeSize();
    return size;
}

namespace
{
using Node = CmLinkedTree::Node;

Node* lastDescendant(Node* node)
{
    while (node && !node->children.empty())
        node = node->children.back().get();
    return node;
}

// The node after node in pre-order, or null.
Node* following(Node* node)
{
    if (!node->children.empty())
        return node->children.front().get();
    for (; node->parent; node = node->parent)
    {
        const size_t next = size_t(node->position()) + 1;
        if (next < node->parent->children.size())
            return node->parent->children[next].get();
    }
    return nullptr;
}

Node* preceding(Node* node)
{
    if (!node->parent)
        return nullptr;
    const int32_t position = node->position();
    if (position > 0)
        return lastDescendant(node->parent->children[size_t(position) - 1].get());
    return node->parent;
}

class TreeIterator : public CmIterator
{
public:
    explicit TreeIterator(Node* root) : root_(root), current_(root) {}
    bool done() const override { return !current_; }
    CmObject* next() override { return step(following); }
    CmObject* previous() override { return step(preceding); }
    CmObject* current() const override { return current_ ? current_->element : nullptr; }
    void first() override { current_ = root_; }
    void last() override { current_ = lastDescendant(root_); }

private:
    CmObject* step(Node* (*move)(Node*))
    {
        if (!current_)
            return nullptr;
        CmObject* element = current_->element;
        current_ = move(current_);
        return element;
    }

    Node* root_;
    Node* current_;
};
} // namespace

CmLinkedTree::~CmLinkedTree()
{
    removeAll();
}

CmLinkedTree::Node* CmLinkedTree::findNode(const CmObject* element) const
{
    if (!element)
        return nullptr;
    for (Node* node = root_.get(); node; node = following(node))
        if (node->element == element)
            return node;
    return nullptr;
}

bool CmLinkedTree::addChild(CmObject* element, CmObject* parent)
{
    if (!element)
        return false;
    Node* parentNode = findNode(parent);
    if (!parentNode)
    {
        if (root_)
            return false;
        root_.reset(new (std::nothrow) Node(*this, element, nullptr));
        if (!root_)
            return false;
        count_ = 1;
        return true;
    }
    std::unique_ptr<Node> node(new (std::nothrow) Node(*this, element, parentNode));
    if (!node)
        return false;
    try
    {
        parentNode->children.push_back(std::move(node));
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    ++count_;
    return true;
}

CmObject* CmLinkedTree::parentOf(const CmObject* element) const
{
    Node* node = findNode(element);
    return node && node->parent ? node->parent->element : nullptr;
}

bool CmLinkedTree::collectChildren(CmContainer& out, const CmObject* element) const
{
    if (Node* node = findNode(element))
        for (const auto& child : node->children)
            out.add(child->element);
    return true;
}

int32_t CmLinkedTree::childCount(const CmObject* element) const
{
    Node* node = findNode(element);
    return node ? int32_t(node->children.size()) : 0;
}

CmObject* CmLinkedTree::childAt(const CmObject* element, int32_t index) const
{
    Node* node = findNode(element);
    if (!node || index < 0 || size_t(index) >= node->children.size())
        return nullptr;
    return node->children[size_t(index)]->element;
}

bool CmLinkedTree::add(CmObject* element)
{
    if (!element)
        return false;
    Node* last = lastDescendant(root_.get());
    if (!last)
        return addChild(element, nullptr);
    return addChild(element, last->parent ? last->parent->element : last->element);
}

bool CmLinkedTree::remove(CmIterator& iterator)
{
    return removePtr(iterator.current());
}

bool CmLinkedTree::removePtr(CmObject* element)
{
    Node* node = findNode(element);
    if (!node)
        return false;
    if (!node->parent)
    {
        removeAll();
        return true;
    }
    count_ -= node->subtreeSize();
    auto& siblings = node->parent->children;
    siblings.erase(siblings.begin() + node->position());
    return true;
}

bool CmLinkedTree::removeAt(int32_t index)
{
    CmObject* element = at(index);
    return element && removePtr(element);
}

void CmLinkedTree::removeAll()
{
    root_.reset();
    count_ = 0;
}

CmIterator* CmLinkedTree::newIterator() const
{
    return new (std::nothrow) TreeIterator(root_.get());
}

bool CmLinkedTree::load(FArchive&)
{
    return false;
}

bool CmLinkedTree::store(FArchive&) const
{
    return false;
}
