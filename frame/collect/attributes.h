#pragma once
// FAttributes: the named, typed property tree through which objects save and load themselves. Members hold numbers,
// strings, lists walked by cursors, bytes, sub-trees or any object; the tree is written as XML or in its binary form
// inside object archives, or kept in memory.

#include "frame/base/shared.h"

#include <cstdint>

class CmArray;
class CmStringValue;
class FIDAttributes;
class FNamedAttributes;
class FStringIDAttribute;

class FAttributes : public FShared
{
    FCLASS_DECLARE(FAttributes)
public:
    // The name of the sub-tree that holds the elements of a tag or name set.
    static constexpr const char* kAdditionalAttributes = "Additional Attributes";
    // Sub-trees nested deeper than this inside an archive fail reading and writing.
    static constexpr int32_t kMaxNesting = 256;

    FAttributes() = default;
    // The clone: every member cell not marked transient (0x80), copied by the cell's copy rules (owned sub-trees and
    // lists cloned, borrowed objects and strings shared). An existing but empty member array gives an empty array.
    FAttributes(const FAttributes& other);
    FAttributes& operator=(const FAttributes&) = delete;
    ~FAttributes() override;

    // The binary form: int32 count, then per member its name, uint16 type and payload. Reading adds to this tree
    // and fails at once on malformed data; the members read until then stay.
    bool load(FArchive& archive) override;
    bool store(FArchive& archive) const override;
    // Saving a tree into a tree (either direction) copies nothing: the target takes a reference to this tree's
    // member array, so both trees see later changes. Always true.
    bool saveAttributes(FAttributes& target) const override;
    bool loadAttributes(FAttributes& source) override;

    // A member is missing when no member has the name or it holds another kind of content than the operation reads.
    // Getters with an out argument leave it untouched when they answer false. Names are compared in case mode 0.

    // Numbers. Integers convert to doubles and back (truncated toward zero); strings are parsed in the C locale
    // (a leading number converts: "12abc" gives 12).
    bool setInt(const char* name, int64_t value);
    bool getInt64(const char* name, int64_t& value) const;
    // 0 when missing.
    int64_t getInt(const char* name) const;
    // getInt64, then the low 8, 16 or 32 bits.
    bool getInt8(const char* name, int8_t& value) const;
    bool getInt16(const char* name, int16_t& value) const;
    bool getInt32(const char* name, int32_t& value) const;
    // True only for values above 0.
    bool getBool(const char* name, bool& value) const;
    bool setFloat(const char* name, double value);
    bool getFloat(const char* name, double& value) const;
    bool getFloat32(const char* name, float& value) const;

    // Lists: append creates the list (replacing any other content of the name); next reads the item at the list's
    // cursor and advances it, and at the end answers false and returns the cursor to 0.
    bool appendInt(const char* name, int64_t value);
    bool nextInt(const char* name, int64_t& value);
    bool appendFloat(const char* name, double value);
    bool nextFloat(const char* name, double& value);

    // Strings. copy false borrows the value's characters, which must stay unchanged until the tree is written out
    // or dropped (a value without characters borrows the empty string).
    bool setString(const char* name, const CmStringValue& value, bool copy);
    bool setString(const char* name, const char* chars);
    // A string member's characters, or those of a CmString held as an object; false when there are none.
    bool getString(const char* name, CmStringValue& value) const;
    // The same characters without copying; they live as long as the member.
    const char* getStringPtr(const char* name) const;
    // copy false: appends the borrowed pointer to the member's string list; copy true: appends a CmString copy to
    // the member's owned linked list of strings.
    bool appendString(const char* name, const char* chars, bool copy);
    // From a linked list of strings (also always while an XML document is being read): takes off the first string,
    // so each can be read once. From a string list: the item at the cursor.
    bool nextString(const char* name, CmStringValue& value);

    // Objects. owned: the tree takes over the caller's reference; otherwise it borrows the object.
    // setObject with null changes nothing; setMember with null removes the member.
    bool setObject(const char* name, CmObject* object, bool owned);
    bool setMember(const char* name, CmObject* object, bool owned);
    // The member's object with one reference for the caller (sub-trees are resolved first, placeholders left by an
    // XML reader resolve to their objects); null when missing or not a kind of className (when given).
    CmObject* getObject(const char* name, const char* className = nullptr);
    // Appends the pointer, borrowed, to the member's object list.
    bool appendObject(const char* name, CmObject* object);
    // From a linked list of objects: takes off the first and hands its reference over. From an object list: the
    // borrowed item at the cursor, null at the end (the cursor returns to 0). Null, too, for an object that is not
    // a kind of className (when given).
    CmObject* nextObject(const char* name, const char* className = nullptr);

    // Sub-trees. getAttributes adds no reference.
    FAttributes* getAttributes(const char* name) const;
    // Appends to the member's list of sub-trees, which takes over the caller's reference.
    bool appendAttributes(const char* name, FAttributes* tree);
    // The tree at the cursor with one reference for the caller; null at the end (the cursor returns to 0).
    FAttributes* nextAttributes(const char* name);
    // A new sub-tree filled by object.saveAttributes becomes the member; false (nothing set) when saving fails.
    bool storeObject(const char* name, const CmObject& object);
    // object.loadAttributes with the member's sub-tree; false when there is none.
    bool restoreObject(const char* name, CmObject& object);
    bool appendStoredObject(const char* name, const CmObject& object);
    bool restoreNextObject(const char* name, CmObject& object);

    // Bytes. copy true: the member holds a copy; copy false: it borrows the caller's bytes.
    bool setData(const char* name, const void* bytes, int32_t size, bool copy);
    // Copies exactly size bytes; false when the member holds no bytes or fewer than size.
    bool getData(const char* name, void* destination, int32_t size) const;
    uint32_t getDataSize(const char* name) const;

    // The whole tree.
    bool contains(const char* name) const;
    // Releases every member; the member array stays.
    bool removeAll();
    // Returns the cursor of the member's list to 0; false for a member that holds no list.
    bool rewind(const char* name);
    // Every list in the tree and its sub-trees back to the start.
    void rewindAll();
    // Replaces XML placeholders throughout the tree by their objects; members whose placeholder does not resolve
    // are removed.
    bool resolveAll();

    // The elements of a tag set or a name set not marked 0x40 become members of a sub-tree "Additional Attributes"
    // (tags named by their four bytes, lowest first; objects and strings borrowed).
    bool storeTagAttributes(const FIDAttributes& set);
    bool storeNamedAttributes(const FNamedAttributes& set);
    // The members of "Additional Attributes" go back into the set, which then owns the objects; the sub-tree is
    // removed. False when there is none.
    bool restoreTagAttributes(FIDAttributes& set);
    bool restoreNamedAttributes(FNamedAttributes& set);

    // Member cells, for the readers and writers of trees.
    FStringIDAttribute* find(const char* name) const;
    int32_t indexOf(const char* name) const;
    // The member array, made on demand (owned cells, in the order the members were first set); null only when
    // memory ran out.
    CmArray* items() const;
    // mode 1 owned, 2 shared (retained now), otherwise borrowed. A null object removes the member of that name.
    bool setObjectMember(const char* name, CmObject* object, int32_t mode, int32_t marker);
    bool setStringMember(const char* name, const char* chars, bool borrow, int32_t marker);

private:
    // The member of that name, appended (with marker) when there is none; null when memory ran out.
    FStringIDAttribute* memberFor(const char* name, int32_t marker);
    // The member's object when it is a kind of List; else a new empty list becomes the member (owned).
    template <class List>
    List* listFor(const char* name);
    template <class List>
    List* heldList(const char* name) const;
    bool removeMember(const char* name);

    // Reference-counted: trees that saved into each other share it.
    mutable CmArray* members_ = nullptr;
};
