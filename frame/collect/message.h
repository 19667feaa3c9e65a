#pragma once
// FMessage: the request object handed to CmObject::handleMessage, directly or through the messenger. It is identified
// by a 32-bit identifier, the hash of its name or a plain number, and carries typed attributes keyed by the hashes of
// their names, kept in an FIDAttributes set (which the edit model also uses with four-character tags as keys).

#include "frame/base/shared.h"
#include "frame/collect/attribute_value.h"

#include <cstdint>

class CmOrderedArray;

// Values keyed by an int32, kept in key order (unsigned) with at most one per key. The element array exists from the
// first set on. marker is the creation argument of a new element (FAttributeValue); an existing key keeps its own.
class FIDAttributes
{
public:
    FIDAttributes() = default;
    // Every element not marked transient, cloned; an empty or absent array gives no array.
    FIDAttributes(const FIDAttributes& other);
    FIDAttributes& operator=(const FIDAttributes&) = delete;
    // Releases every element.
    ~FIDAttributes();

    // Null (also without an array) when no element has the key.
    FIntIDAttribute* getByIntId(int32_t key) const;
    // The element's index in key order, or -1.
    int32_t indexOfIntId(int32_t key) const;
    // Set operations replace the key's value whatever its type; they answer false only when memory ran out.
    bool setIntById(int32_t key, int64_t value, int32_t marker = 0);
    bool setFloatById(int32_t key, double value, int32_t marker = 0);
    // Copies the characters, or (borrowed) keeps the caller's pointer, which must outlive the element.
    bool setStringById(int32_t key, const char* chars, bool borrowed, int32_t marker = 0);
    // mode 1: owned (the caller's reference is taken over); 2: shared (retained now); otherwise borrowed. A null
    // object removes the key's element, if any, and creates none.
    bool setValueById(int32_t key, CmObject* object, int32_t mode, int32_t marker = 0);
    // Removes the key's element, releasing what it owned; false when there was none.
    bool removeById(int32_t key);

    // Null until the first set.
    const CmOrderedArray* elements() const { return elements_; }

private:
    // The key's element, made (with the array) when there is none; null when memory ran out.
    FIntIDAttribute* elementFor(int32_t key, int32_t marker);

    CmOrderedArray* elements_ = nullptr;
};

class FMessage : public FShared
{
    FCLASS_DECLARE(FMessage)
public:
    // Identifier 0, no attributes.
    FMessage() = default;
    explicit FMessage(const char* name) : id_(hashName(name)) {}
    explicit FMessage(int32_t id) : id_(id) {}
    // The same identifier; attributes marked transient are left out.
    FMessage(const FMessage& other) = default;

    // h = c + 4h + 5000 over the bytes taken as signed, wrapping at 32 bits; 0 for an empty or null name.
    static int32_t hashName(const char* name);

    int32_t id() const { return id_; }
    bool is(const char* name) const { return hashName(name) == id_; }
    bool isId(int32_t id) const { return id == id_; }

    // Stored as a 64-bit integer.
    bool setInt(const char* name, int32_t value);
    bool setFloat(const char* name, double value);
    // owned: the message takes over the caller's reference and releases it with the attribute; otherwise the object
    // is borrowed and must outlive the message. A null object removes the attribute.
    bool setObject(const char* name, CmObject* object, bool owned);
    // The low 32 bits of an integer attribute; 0 when missing or of another type.
    int32_t getInt(const char* name) const;
    // 0.0 when missing or of another type (integers are not converted).
    double getFloat(const char* name) const;
    // No reference is added; null when missing or of another type.
    CmObject* getObject(const char* name) const;
    bool removeAttribute(const char* name);

    const FIDAttributes& attributes() const { return attributes_; }
    FIDAttributes& attributes() { return attributes_; }

private:
    int32_t id_ = 0;
    FIDAttributes attributes_;
};
