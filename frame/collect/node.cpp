#include "frame/collect/node.h"

#include "frame/collect/array.h"
#include "frame/collect/attribute_value.h"
#include "frame/collect/attributes.h"
#include "frame/gui/skin/translator.h"

#include <cstdio>
#include <cstring>
#include <vector>

FCLASS_DEFINE(FTree, FShared, 0)
FCLASS_DEFINE(FNode, FShared, 0)
FCLASS_DEFINE(FNodeID, FMemoryStream, 0)

FNode* FTree::root() const
{
    return nullptr;
}

namespace
{

// Numbered names: "text n" up to this n, at most this many characters.
constexpr int32_t kLastNumber = 99999998;
constexpr size_t kCandidateSize = 1024;

// The tag with its four bytes reversed: how a tag written in the other byte order reads.
uint32_t reversed(uint32_t tag)
{
    return __builtin_bswap32(tag);
}

// Reads a tag and answers it in this byte order when it is "CONT" (or, with endAllowed, "END "), read either way;
// a tag known only in the other byte order flips the stream's swap flag. 0 for any other tag or none.
uint32_t readKnownTag(FStream& stream, bool endAllowed)
{
    uint32_t tag = 0;
    if (!stream.readUInt32(tag))
        return 0;
    const auto known = [endAllowed](uint32_t value)
    { return value == FNode::kNodeTag || (endAllowed && value == FNode::kEndTag); };
    if (known(tag))
        return tag;
    if (!known(reversed(tag)))
        return 0;
    stream.byteSwap = stream.byteSwap ? 0 : 1;
    return reversed(tag);
}

} // namespace

FNode::FNode(const char* name, FNode* parent) : parent_(parent)
{
    setUniqueName(name);
}

FNode::FNode(const FNode& other) : FShared(other), name_(other.name_), parent_(other.parent_)
{
}

FNode::~FNode()
{
    if (!children_)
        return;
    for (int32_t i = children_->count() - 1; i >= 0; --i)
    {
        auto* node = static_cast<FNode*>(children_->at(i));
        children_->removeAt(i);
        // A child that others still hold must not keep pointing at this node.
        node->parent_ = nullptr;
        node->release();
    }
    delete children_;
}

bool FNode::saveAttributes(FAttributes& attributes) const
{
    attributes.setString("IDString", name_.text());
    const int32_t count = childCount();
    for (int32_t i = 0; i < count; ++i)
        attributes.appendObject("Children", childAt(i));
    return true;
}

bool FNode::loadAttributes(FAttributes& attributes)
{
    // A tree read from data hands its objects over; a tree in memory lends them, and a lent node needs a reference
    // of its own before a parent holds it.
    const FStringIDAttribute* children = attributes.find("Children");
    const bool lent = children && children->objectValue() && children->objectValue()->isClass("FObjectList");
    while (CmObject* object = attributes.nextObject("Children"))
    {
        if (!object->isKindOf("FNode"))
        {
            if (!lent)
                object->release();
            continue;
        }
        auto* node = static_cast<FNode*>(object);
        if (lent)
            node->retain();
        if (!addChild(node))
            node->release();
    }
    attributes.getString("IDString", name_);
    return true;
}

bool FNode::hasSameName(const FNode* other) const
{
    return other && name_.compare(other->name_, 0) == 0;
}

const CmStringValue& FNode::name() const
{
    return name_;
}

void FNode::setUniqueName(const char* text)
{
    if (!text)
    {
        name_ = CmStringValue();
        return;
    }
    if (!parent_)
    {
        if (*text)
            name_ = text;
        return;
    }
    const FNode* holder = parent_->child(text);
    if (!holder || holder == this)
    {
        name_ = text;
        return;
    }
    char candidate[kCandidateSize] = "";
    char previous[kCandidateSize] = "";
    for (int32_t n = 2; n <= kLastNumber; ++n)
    {
        std::snprintf(candidate, sizeof candidate, "%s %d", text, n);
        // Once the number no longer fits, every further candidate reads the same: none of them is free.
        if (std::strcmp(candidate, previous) == 0)
            return;
        const FNode* carrier = parent_->child(candidate);
        if (carrier == this)
            return;
        if (!carrier)
        {
            name_ = candidate;
            return;
        }
        std::memcpy(previous, candidate, sizeof candidate);
    }
}

FNode* FNode::getParent() const
{
    return parent_;
}

int32_t FNode::childCount() const
{
    return children_ ? children_->count() : 0;
}

FNode* FNode::childAt(int32_t index) const
{
    return children_ ? static_cast<FNode*>(children_->at(index)) : nullptr;
}

bool FNode::addChild(FNode* child)
{
    return insertChild(child, -1);
}

bool FNode::insertChild(FNode* child, int32_t index)
{
    // A node held twice would be released twice; a node among its own descendants would make the tree a cycle.
    if (!child || child == this || child->isAncestorOf(this) || indexOfChild(child) >= 0)
        return false;
    if (!children_)
    {
        children_ = new (std::nothrow) CmArray(5, 5);
        if (!children_)
            return false;
    }
    const int32_t count = children_->count();
    if (index > count)
        return false;
    child->setParent(this);
    const bool added = index < 0 ? children_->add(child) : children_->insertAt(index, child);
    if (!added)
        child->parent_ = nullptr;
    return added;
}

bool FNode::removeChild(FNode* child)
{
    if (!child || !children_ || !children_->removePtr(child))
        return false;
    child->parent_ = nullptr;
    return true;
}

int32_t FNode::indexOfChild(const FNode* child) const
{
    return children_ && child ? children_->indexOf(child) : -1;
}

FNode* FNode::child(const char* text) const
{
    const int32_t count = childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        FNode* node = childAt(i);
        if (node->name_.compare(text, 0) == 0)
            return node;
    }
    return nullptr;
}

FNode* FNode::readChildName(FStream& stream) const
{
    CmStringValue text;
    if (!text.readFrom(stream))
        return nullptr;
    if (FNode* found = child(text.text()))
        return found;
    const char* key = UTranslator::instance().findKey(text.text());
    return key ? child(key) : nullptr;
}

bool FNode::writeName(FStream& stream) const
{
    return stream.writeCString(name_.text());
}

bool FNode::setParent(FNode* parent)
{
    parent_ = parent;
    if (parent)
    {
        const FNode* holder = parent->child(name_.text());
        if (holder && holder != this)
            setUniqueName(name_.text());
    }
    return true;
}

bool FNode::isAncestorOf(const FNode* node) const
{
    for (const FNode* up = node ? node->parent_ : nullptr; up; up = up->parent_)
        if (up == this)
            return true;
    return false;
}

void FNode::collectNodes(CmContainer& container, bool recursive, bool includeSelf) const
{
    if (includeSelf)
        container.add(const_cast<FNode*>(this));
    const int32_t count = childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        FNode* node = childAt(i);
        if (recursive)
            node->collectNodes(container, true, false);
        container.add(node);
    }
}

bool FNode::writePath(FStream& stream, const FNode* stopNode) const
{
    // Top-down: the ancestors below the stop node first.
    std::vector<const FNode*> path;
    for (const FNode* node = this;; node = node->parent_)
    {
        path.push_back(node);
        if (!node->parent_ || node->parent_ == stopNode)
            break;
    }
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        if (!stream.writeUInt32(kNodeTag) || !(*it)->writeName(stream))
            return false;
    return true;
}

bool FNode::writeNodeId(FStream& stream, const FNode* stopNode) const
{
    stream.byteSwap = 1;
    stream.rewind();
    if (!writePath(stream, stopNode) || !stream.writeUInt32(kEndTag))
        return false;
    // The id is the whole stream: bytes of a longer id written before must not trail it.
    if (auto* memory = dynamic_cast<FMemoryStream*>(&stream))
        memory->truncate();
    return true;
}

FNode* FNode::readPath(FStream& stream) const
{
    const FNode* node = this;
    for (;;)
    {
        // A name without such child is a tag that reads "CONT" in neither order.
        const uint32_t tag = readKnownTag(stream, true);
        if (tag == kEndTag)
            return const_cast<FNode*>(node);
        if (tag != kNodeTag)
            return nullptr;
        node = node->readChildName(stream);
        if (!node)
            return nullptr;
    }
}

FNode* FNode::findByNodeId(FStream& stream, bool relative) const
{
    stream.rewind();
    if (!relative)
    {
        if (readKnownTag(stream, false) != kNodeTag)
            return nullptr;
        CmStringValue top;
        if (!top.readFrom(stream) || name_.compare(top, 0) != 0)
            return nullptr;
    }
    return readPath(stream);
}

FNode* FNode::readDetachedPath(FStream& stream)
{
    stream.rewind();
    if (readKnownTag(stream, false) != kNodeTag)
        return nullptr;
    CmStringValue text;
    if (!text.readFrom(stream))
        return nullptr;
    auto* top = new (std::nothrow) FNode(text.text(), nullptr);
    if (!top)
        return nullptr;
    FNode* last = top;
    // Later tags are read in the byte order the first one settled.
    uint32_t tag = 0;
    for (int32_t depth = 1; stream.readUInt32(tag) && tag == kNodeTag; ++depth)
    {
        if (depth >= kMaxDetachedDepth)
        {
            top->release();
            return nullptr;
        }
        if (!text.readFrom(stream))
            break;
        auto* node = new (std::nothrow) FNode(text.text(), last);
        if (!node)
            break;
        if (!last->addChild(node))
        {
            node->release();
            break;
        }
        last = node;
    }
    return top;
}

FNodeID::FNodeID()
{
    byteSwap = 1;
}

FNodeID::FNodeID(const FNodeID& other) : FMemoryStream(other)
{
    rewind();
}

bool FNodeID::hasSameBytes(const FNodeID& other) const
{
    if (size() != other.size())
        return false;
    return size() == 0 || std::memcmp(data(), other.data(), size_t(size())) == 0;
}
