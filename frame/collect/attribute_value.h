#pragma once
// FAttributeValue: the typed value cell of attribute trees, message attributes and archive root lists. It holds
// nothing, a 64-bit integer, a double, an object or a string, and its flag word says whether it owns, shares or
// borrows the object or string. FStringIDAttribute and FIntIDAttribute add a string or an integer key.

#include "frame/base/string.h"

#include <cstdint>

class FAttributeValue : public CmObject
{
    FCLASS_DECLARE(FAttributeValue)
public:
    // The flag word: one type bit, the ownership bits, and two marker bits fixed at construction.
    enum Flag : uint16_t
    {
        kInteger = 0x01,
        kObject = 0x02,
        kFloat = 0x04,
        kString = 0x08,
        kTypeBits = 0x0F,
        kShared = 0x10,    // object: one reference held; string: borrowed characters
        kOwned = 0x20,     // object: released when cleared, cloned when copied
        kMarker = 0x40,    // from bit 0 of the marker argument
        kTransient = 0x80, // from bit 1: left out of message copies and tree clones
        kMarkerBits = 0xC0,
    };

    // An empty value carrying the marker bits (bit 0 gives kMarker, bit 1 kTransient).
    explicit FAttributeValue(int32_t marker = 0);
    // Owned objects are cloned, shared ones retained again, owned strings copied, borrowed ones borrowed again; the
    // marker bits are kept.
    FAttributeValue(const FAttributeValue& other);
    FAttributeValue& operator=(const FAttributeValue&) = delete;
    ~FAttributeValue() override;

    uint16_t flags() const { return flags_; }

    // Releases a shared or owned object and an owned string, and zeroes the cell; the flags stay, so a cleared
    // object value still reads as an object value holding null.
    void clear();
    void setInt(int64_t value);
    void setFloat(double value);
    // ownership: 0 (borrowed), kShared (retained now) or kOwned (the caller's reference is taken over). Setting the
    // object the value already holds changes nothing, not even the ownership.
    void setObject(CmObject* object, uint16_t ownership);
    // Hands the object over with whatever reference the value held, leaving null in the cell and the flags as they
    // were; null and no change for any other value.
    CmObject* detachObject();
    // Copies the characters into a CmString of the value's own, or (borrow) keeps the caller's pointer, which must
    // outlive the value. Answers the new flags.
    uint16_t setString(const char* chars, bool borrow);
    // A string's characters (an owned empty string gives ""), a CmString object's characters, else null.
    const char* getString() const;

    // Archive form: the flags (16 bits), then an object or a string as a shared object reference, or the number.
    // store answers false for a borrowed string and for an empty value (after writing the flags). load takes
    // objects only through the archive's checked reading and always holds what it read: a string as an owned
    // CmString, an object stored as borrowed as owned. Flags with more than one type bit, or none, answer false.
    bool load(FArchive& archive) override;
    bool store(FArchive& archive) const override;

    // Readers of the cell: the number or object when the value holds one of that type, else 0, 0.0 or null.
    int64_t intValue() const { return (flags_ & kInteger) ? cell_.integer : 0; }
    double floatValue() const { return (flags_ & kFloat) ? cell_.number : 0.0; }
    CmObject* objectValue() const { return (flags_ & kObject) ? cell_.object : nullptr; }

private:
    void setFlags(uint16_t typeAndOwnership) { flags_ = uint16_t((flags_ & kMarkerBits) | typeAndOwnership); }
    bool isBorrowedString() const { return (flags_ & kString) && (flags_ & kShared); }

    union Cell
    {
        int64_t integer;
        double number;
        CmObject* object;
        CmString* string;  // owned string
        const char* chars; // borrowed string
    };
    Cell cell_{};
    uint16_t flags_ = 0;
};

class FStringIDAttribute : public FAttributeValue
{
    FCLASS_DECLARE(FStringIDAttribute)
public:
    explicit FStringIDAttribute(const char* key = nullptr, int32_t marker = 0) : FAttributeValue(marker), key(key) {}
    FStringIDAttribute(const FStringIDAttribute& other) = default;

    // By key, with the process-wide case mode; a null and an empty key are equal.
    bool isEqual(const CmObject* other) const override;
    int32_t compare(const CmObject* other) const override;
    // The key in the string's stream form, then the value.
    bool load(FArchive& archive) override;
    bool store(FArchive& archive) const override;

    CmStringValue key;
};

class FIntIDAttribute : public FAttributeValue
{
    FCLASS_DECLARE(FIntIDAttribute)
public:
    explicit FIntIDAttribute(int32_t key = 0, int32_t marker = 0) : FAttributeValue(marker), key(key) {}
    FIntIDAttribute(const FIntIDAttribute& other) = default;

    bool isEqual(const CmObject* other) const override;
    // Keys in unsigned order: 0 when equal, 1 when other's key is smaller, else -1.
    int32_t compare(const CmObject* other) const override;
    // The key as a 32-bit integer, then the value.
    bool load(FArchive& archive) override;
    bool store(FArchive& archive) const override;

    int32_t key;
};
