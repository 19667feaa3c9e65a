#pragma once
// CmVariant: one value of a small set of kinds (64-bit integer, double, string, object), owned or borrowed, so that
// code that does not know a value's kind in advance can pass, copy, compare and order it.

#include "frame/base/class.h"

#include <cstdint>

struct CmComponentValue;

class CmVariant : public CmObject
{
    FCLASS_DECLARE(CmVariant)
public:
    enum Kind : uint16_t
    {
        Empty = 0,
        Integer = 1,
        Object = 2,
        Double = 4,
        String = 8,
    };
    static constexpr uint16_t ownedFlag = 0x10;

    CmVariant() = default;
    // A copy assigns other: strings and objects become owned copies.
    CmVariant(const CmVariant& other);
    CmVariant& operator=(const CmVariant& other);
    ~CmVariant() override;

    // Frees an owned string or releases an owned object, then empty.
    void clear();
    // Clears, then takes other's kind: a non-null string is duplicated and a non-null object cloned, both owned; any
    // other value is copied as it is, not owned.
    void assign(const CmVariant& other);

    // Clears, then takes a component interface's value: integers and floats as they are; a string as an owned copy;
    // an interface as an owned CmDelegatingUnknown holding a reference of its own; any other kind empty.
    void assignComponentValue(const CmComponentValue& value);

    void setInteger(int64_t value);
    void setDouble(double value);
    // Borrowed: the caller keeps text or object alive while the variant holds it. An owned object is released when
    // the variant is cleared.
    void setString(const char* text);
    void setObject(CmObject* object, bool owned = false);

    Kind kind() const { return Kind(flags_ & 0x0F); }
    bool isOwned() const { return (flags_ & ownedFlag) != 0; }
    int64_t integer() const { return kind() == Integer ? integer_ : 0; }
    const char* string() const { return kind() == String ? string_ : nullptr; }
    CmObject* object() const { return kind() == Object ? object_ : nullptr; }
    // A double as it is, an integer converted, a string read with "%lf" (0 unless exactly one value was read);
    // otherwise 0.
    double asDouble() const;

    // Variants: same kind and equal value (strings byte-wise, two empty strings equal; objects by their isEqual);
    // identity against other objects.
    bool isEqual(const CmObject* other) const override;
    // Variants: strings byte-wise, objects by their compare, otherwise by asDouble; address order against others.
    int32_t compare(const CmObject* other) const override;

private:
    uint16_t flags_ = Empty;
    // Integers and doubles share the two value words; strings and objects get a pointer-sized field of their own.
    union
    {
        int64_t integer_ = 0;
        double double_;
    };
    union
    {
        const char* string_ = nullptr;
        CmObject* object_;
    };
};
