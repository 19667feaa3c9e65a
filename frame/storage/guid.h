#pragma once
// CmGuid: the 16-byte identifier of interfaces and classes of the component model, compression engines, drivers and
// plug-ins, with its fixed text of 32 hexadecimal digits; the hex conversions and the live component-object count.

#include <cstdint>

class CmGuid
{
public:
    // All zero.
    CmGuid() = default;
    explicit CmGuid(const uint8_t bytes[16]) { assignRaw(bytes); }
    // w1 little-endian in bytes 0-3; w2's high half in bytes 4-5 and its low half in 6-7 (little-endian); w3 and w4
    // big-endian in bytes 8-15. Its text is the four words as eight hexadecimal digits each.
    CmGuid(uint32_t w1, uint32_t w2, uint32_t w3, uint32_t w4);
    CmGuid(const CmGuid& other) = default;
    CmGuid& operator=(const CmGuid& other) = default;
    virtual ~CmGuid() = default;

    void assign(const CmGuid& other) { *this = other; }
    void assignRaw(const uint8_t bytes[16]);

    // A random identifier with the version-4 and variant bits of RFC 4122; false, unchanged, when the system's
    // random source fails.
    bool generate();
    // 32 upper-case digits and a terminating zero into text (at least 33 characters); nothing for null.
    void toString(char* text) const;
    // Exactly 32 hexadecimal digits (either case); false, unchanged, for anything else. A group that does not
    // begin with a digit reads as 0.
    bool fromString(const char* text);

    const uint8_t* bytes() const { return bytes_; }
    bool operator==(const CmGuid& other) const;

private:
    uint8_t bytes_[16] = {};
};

// Empties text, then appends two upper-case digits for each of bytes[from .. to - 1]; text holds 2 * (to - from) + 1.
void hexEncodeBytes(char* text, const uint8_t* bytes, int32_t from, int32_t to);
// Reads two characters of text into each of bytes[from .. to - 1]; a pair that is not hexadecimal gives 0. text
// must hold 2 * (to - from) characters; a zero byte ends the reading and leaves the rest 0.
void hexDecodeBytes(const char* text, uint8_t* bytes, int32_t from, int32_t to);

// The count of live component objects: their constructors increment it, their destructors decrement it.
void objectCountIncrement();
int32_t objectCountDecrement();
int32_t objectCount();
