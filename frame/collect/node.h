#pragma once
// Trees of named nodes: FNode, a node whose name is unique among its siblings, FTree, the owner of such a hierarchy,
// and FNodeID, the big-endian byte stream holding the path of names that other objects store to find a node again.

#include "frame/base/shared.h"
#include "frame/base/string.h"
#include "frame/storage/memory_stream.h"

#include <cstdint>

class CmArray;
class CmContainer;
class FNode;

class FTree : public FShared
{
    FCLASS_DECLARE(FTree)
public:
    // The top node of the hierarchy; null here, each concrete tree answers its own.
    virtual FNode* root() const;
};

class FNode : public FShared
{
    FCLASS_DECLARE(FNode)
public:
    // Tags of the node id format, written as big-endian int32 values.
    static constexpr uint32_t kNodeTag = 0x434F4E54; // "CONT"
    static constexpr uint32_t kEndTag = 0x454E4420;  // "END "
    // Detached paths longer than this are refused: a stored id names a node a few levels down.
    static constexpr int32_t kMaxDetachedDepth = 1000;

    // Empty name, no parent, no children.
    FNode() = default;
    // Sets the parent (without joining its children), then setUniqueName(name).
    FNode(const char* name, FNode* parent);
    // The name and the parent; the copy starts without children.
    FNode(const FNode& other);
    FNode& operator=(const FNode&) = delete;
    // Releases the children, last first; each child forgets this node as its parent first.
    ~FNode() override;

    // The name as the string member "IDString" and the children, in order, in the object list "Children".
    bool saveAttributes(FAttributes& attributes) const override;
    // Adds every node of "Children" as a child, then takes "IDString" as the name (without making it unique).
    bool loadAttributes(FAttributes& attributes) override;

    // The two names compare equal in the default case mode.
    virtual bool hasSameName(const FNode* other) const;
    virtual const CmStringValue& name() const;
    // Null empties the name. With a parent, a name another sibling carries becomes the first free "name n" (n from
    // 2); when that is this node's own name, or no such name is free, the name stays. Without a parent, an empty
    // text leaves the name.
    virtual void setUniqueName(const char* text);
    virtual FNode* getParent() const;
    virtual int32_t childCount() const;
    virtual FNode* childAt(int32_t index) const;
    // Takes over the caller's reference: sets this node as the child's parent (renaming the child when a sibling
    // carries its name) and appends it. Refuses null, a child already held and this node or one of its ancestors.
    virtual bool addChild(FNode* child);
    // As addChild, inserting at index (0 .. count); a negative index appends.
    virtual bool insertChild(FNode* child, int32_t index);
    // Takes the child out and hands its reference back to the caller; false when it is not a child of this node.
    virtual bool removeChild(FNode* child);
    // -1 when absent.
    virtual int32_t indexOfChild(const FNode* child) const;
    // The first child, in child order, whose name equals text in the default case mode.
    virtual FNode* child(const char* text) const;
    // Reads a stream string and answers the child of that name; a name shown in translated form is looked up again
    // under its English key. Null when the string cannot be read or names no child.
    virtual FNode* readChildName(FStream& stream) const;
    // The name as a stream string; an empty name as a string of length 1.
    virtual bool writeName(FStream& stream) const;

    FNode* findChild(const char* text) const { return child(text); }
    bool hasChild(const char* text) const { return child(text) != nullptr; }
    // Always true. A new parent that has a child of this node's name makes it take the next free numbered name.
    bool setParent(FNode* parent);
    // True when this node is node's parent or an ancestor of its parent.
    bool isAncestorOf(const FNode* node) const;
    // Adds this node (when includeSelf) and then each child, each after its own descendants when recursive.
    void collectNodes(CmContainer& container, bool recursive, bool includeSelf) const;

    // The path from the top node (or from stopNode's child on the way down) as tag and name pairs.
    bool writePath(FStream& stream, const FNode* stopNode) const;
    // Sets the stream's swap flag, rewinds it, writes the path and the end tag; a memory stream ends there.
    bool writeNodeId(FStream& stream, const FNode* stopNode = nullptr) const;
    // Follows tag and name pairs from this node down to the end tag; a tag in the other byte order flips the
    // stream's swap flag. Null when a tag is unknown in both byte orders or a name has no node.
    FNode* readPath(FStream& stream) const;
    // Rewinds the stream and resolves an id from this top node; relative: the id was written with this node as the
    // stop node.
    FNode* findByNodeId(FStream& stream, bool relative) const;
    // A new chain of parentless top node and descendants built from the names of an id; the caller owns it. Null
    // when the first tag or name cannot be read or the chain passes kMaxDetachedDepth.
    static FNode* readDetachedPath(FStream& stream);

private:
    CmStringValue name_;
    FNode* parent_ = nullptr;
    CmArray* children_ = nullptr;
};

class FNodeID : public FMemoryStream
{
    FCLASS_DECLARE(FNodeID)
public:
    // Empty, big-endian.
    FNodeID();
    // The other's bytes and swap flag, positioned at the start.
    FNodeID(const FNodeID& other);

    // The same number of bytes and the same bytes; two empty ids are equal. isEqual stays identity.
    bool hasSameBytes(const FNodeID& other) const;
};
