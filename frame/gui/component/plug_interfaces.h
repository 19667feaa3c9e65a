#pragma once
// The component interfaces through which the host reads and restores a hosted component's state, in the narrow form
// the attribute-tree state functions use (only the operations they call), and the value record in which component
// interfaces hand over one value of several kinds.

#include "platform/com/unknown.h"

#include <cstdint>

// A component that hands out its whole state as one block of bytes.
constexpr IID IID_IPlugStateBlock{0x7041A824, 0xFC9A, 0x488A, {0x8F, 0x07, 0xDA, 0xC0, 0x50, 0x61, 0xE9, 0x33}};
struct IPlugStateBlock : IUnknown
{
    virtual HRESULT getClassId(GUID* classId) = 0;
    // 0 on success.
    virtual HRESULT setState(const void* bytes, int32_t size) = 0;
    // With null bytes only reports the size; 0 on success.
    virtual HRESULT getState(void* bytes, int32_t* size) = 0;

protected:
    ~IPlugStateBlock() = default;
};

// A component value read and set as an integer: any parameter object that is not an IPlugValueNormalized.
struct IPlugValue : IUnknown
{
    virtual int32_t getValue() = 0;
    virtual void setValue(int32_t value) = 0;

protected:
    ~IPlugValue() = default;
};

// A component value read and set as a float.
constexpr IID IID_IPlugValueNormalized{0x09370DF8, 0x3577, 0x4AB6, {0x85, 0xF1, 0x44, 0x19, 0x31, 0x5F, 0x81, 0xCE}};
struct IPlugValueNormalized : IUnknown
{
    virtual float getNormalized() = 0;
    virtual void setNormalized(float value) = 0;

protected:
    ~IPlugValueNormalized() = default;
};

// A component's numbered, named parameters.
constexpr IID IID_IPlugParameterList{0x0466B782, 0xA086, 0x11D5, {0xBE, 0xCC, 0x00, 0xA0, 0xC9, 0xA6, 0x36, 0xBC}};
struct IPlugParameterList : IUnknown
{
    virtual int32_t count() = 0;
    // The name into a buffer of 128 bytes; 0 on success.
    virtual HRESULT getName(int32_t index, char* name) = 0;
    // The parameter object with one reference for the caller, or null.
    virtual HRESULT getParameter(int32_t index, IPlugValue** parameter) = 0;

protected:
    ~IPlugParameterList() = default;
};

// One value handed over by a component interface: an integer, a float, a string or an interface, owned or not.
struct CmComponentValue
{
    enum Flags : int16_t
    {
        Integer = 1,
        Float = 2,
        String = 4,
        Interface = 8,
        Owned = 0x10,
    };
    CmComponentValue() = default;
    CmComponentValue(const CmComponentValue&) = delete;
    CmComponentValue& operator=(const CmComponentValue&) = delete;
    ~CmComponentValue() { clear(); }

    // Frees an owned string (std::free) or releases an owned interface, then zero.
    void clear();

    int16_t flags = 0;
    // The numbers share the value words; strings and interfaces have a pointer-sized field of their own.
    union
    {
        int64_t integer = 0;
        double floating;
    };
    union
    {
        char* string = nullptr;
        IUnknown* object;
    };
};
