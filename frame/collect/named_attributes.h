#pragma once
// FNamedAttributes: values keyed by name, kept in name order with at most one per name; the name-keyed sibling of
// FIDAttributes, which attribute trees store and restore the same way.

#include <cstdint>

class CmObject;
class CmOrderedArray;
class FStringIDAttribute;

class FNamedAttributes
{
public:
    FNamedAttributes() = default;
    FNamedAttributes(const FNamedAttributes&) = delete;
    FNamedAttributes& operator=(const FNamedAttributes&) = delete;
    // Releases every element.
    ~FNamedAttributes();

    // Null when no element has the name (names compare in case mode 0; null and empty are the same name).
    FStringIDAttribute* getByName(const char* name) const;
    // Set operations replace the name's value whatever its type; they answer false only when memory ran out.
    // marker is the creation argument of a new element; an existing one keeps its own.
    bool setIntByName(const char* name, int64_t value, int32_t marker = 0);
    bool setFloatByName(const char* name, double value, int32_t marker = 0);
    // Copies the characters, or (borrowed) keeps the caller's pointer, which must outlive the element.
    bool setStringByName(const char* name, const char* chars, bool borrowed, int32_t marker = 0);
    // mode 1: owned (the caller's reference is taken over); 2: shared (retained now); otherwise borrowed. A null
    // object removes the name's element.
    bool setValueByName(const char* name, CmObject* object, int32_t mode, int32_t marker = 0);
    // False when no element has the name.
    bool removeByName(const char* name);

    // Null until the first set.
    const CmOrderedArray* elements() const { return elements_; }

private:
    int32_t indexOfName(const char* name) const;
    FStringIDAttribute* elementFor(const char* name, int32_t marker);

    CmOrderedArray* elements_ = nullptr;
};
