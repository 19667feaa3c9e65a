#pragma once
// Strings: CmStringValue, the 8-bit zero-terminated text that classes embed as members; CmSubString, a temporary
// view into one; CmString, the reference-counted object that holds a value in containers and archives.
// Comparisons and searches take a case mode: 0 the process-wide default, 1 case-sensitive, 2 ignoring ASCII case.

#include "frame/base/shared.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>

class CmString;
class CmStringValue;
class FStream;
class UTranslatedString;

struct CmSubString
{
    const char* start = nullptr;
    int32_t length = 0;
    const CmStringValue* owner = nullptr;
};

class CmStringValue
{
public:
    // A length of -1 means up to the terminating zero of the source.
    constexpr CmStringValue() = default;
    CmStringValue(const char* chars, int32_t length = -1);
    CmStringValue(const CmStringValue& other, int32_t length = -1);
    explicit CmStringValue(const CmSubString& sub);
    CmStringValue(int32_t count, char c);
    CmStringValue(CmStringValue&& other) noexcept;
    ~CmStringValue();
    CmStringValue& operator=(const CmStringValue& other);
    CmStringValue& operator=(CmStringValue&& other) noexcept;
    CmStringValue& operator=(const char* chars);

    // The process-wide flag behind case mode 0: case-sensitive when true (the initial value).
    static bool defaultCaseSensitive();
    static void setDefaultCaseSensitive(bool caseSensitive);
    // An empty value for code that needs a reference to one.
    static const CmStringValue emptyValue;

    // The characters, or null for an empty value without a block.
    const char* chars() const { return chars_; }
    // The block for callers that write into it after resize.
    char* chars() { return chars_; }
    // The characters, never null.
    const char* text() const { return chars_ ? chars_ : ""; }
    int32_t length() const;
    bool isEmpty() const { return !chars_ || !*chars_; }

    // Copy length characters (at most the source's) and terminate; assigning the own block changes nothing.
    CmStringValue& assign(const char* chars, int32_t length = -1);
    CmStringValue& assign(const CmStringValue& other, int32_t length = -1);
    CmStringValue& assignTranslated(const UTranslatedString& translated);
    // Takes over a block from the same allocator (std::malloc) and clears the caller's pointer.
    void adopt(char** block);
    // n = 0 frees the block; else a block of n + 1 bytes (bytes past the old text are not initialised). False
    // when memory ran out; the value is then unchanged.
    bool resize(int32_t n);

    // Editing: positions are zero-based; a position below 0 or past the length changes nothing. Out of memory
    // leaves the previous text. Each returns the value itself.
    CmStringValue& fill(char c, int32_t n);
    // Appending the value to itself, or its own block, changes nothing.
    CmStringValue& append(const CmStringValue& other, int32_t length = -1);
    CmStringValue& append(const char* chars, int32_t length = -1);
    CmStringValue& appendChar(char c, int32_t n = 1);
    CmStringValue& insert(int32_t position, const CmStringValue& other, int32_t length = -1);
    CmStringValue& insert(int32_t position, const char* chars, int32_t length = -1);
    CmStringValue& insertChars(int32_t position, char c, int32_t n = 1);
    // count characters at position become the new text; a count below 0 or reaching past the end stops at the end.
    CmStringValue& replace(int32_t position, int32_t count, const CmStringValue& other, int32_t length = -1);
    CmStringValue& replace(int32_t position, int32_t count, const char* chars, int32_t length = -1);
    CmStringValue& replace(int32_t position, int32_t count, char c, int32_t n);
    CmStringValue& replaceChar(char from, char to);
    // A count below 0 removes everything from position; position + count past the length changes nothing.
    CmStringValue& remove(int32_t position, int32_t count);
    CmStringValue& toLower();
    CmStringValue& toUpper();
    // Removes leading and trailing white space; only white space leaves an empty value without a block.
    CmStringValue& trim();

    // Searches answer a position or -1; an empty pattern gives -1. A negative length means the whole pattern.
    int32_t find(const CmStringValue& pattern, int32_t length = -1, int mode = 0) const;
    int32_t find(const char* pattern, int32_t length = -1, int mode = 0) const;
    int32_t findChar(char c, int mode = 0) const;
    int32_t findLast(const char* pattern, int32_t length = -1, int mode = 0) const;
    int32_t findLastChar(char c, int mode = 0) const;
    // count characters from position into out (below 0 or past the end: to the end); out becomes empty when
    // position is not inside the text. Returns out.
    CmStringValue& mid(CmStringValue& out, int32_t position, int32_t count) const;
    // A view with position clamped to the text and count to what follows it.
    CmSubString subString(int32_t position, int32_t count) const;
    // Copies count characters (below 0: the whole text, from position 0 only) and terminates the buffer; answers
    // count. Answers 0 and leaves the buffer empty when the range is not inside the text.
    int32_t copyTo(char* buffer, int32_t position, int32_t count) const;
    // Negative, 0 or positive as this value sorts before, with or after the other; null sorts as empty.
    int compare(const CmStringValue& other, int mode = 0) const;
    int compare(const char* other, int mode = 0) const;
    // Compares the first n characters only (n = -1: as compare); 0 exactly when both agree in them.
    int compareN(const CmStringValue& other, int32_t n, int mode = 0) const;
    int compareN(const char* other, int32_t n, int mode = 0) const;

    // Cuts at every separator (searched in mode 0), trims each piece and adds every non-empty one to the container
    // as a new CmString, handing over its reference. Answers the container's count afterwards.
    template <class Container>
    int32_t split(Container& container, char separator) const;

    // printf-style in the C locale; the result holds at most 4,095 characters.
    CmStringValue& format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void print(std::ostream& out) const;

    // Stream form: int32 length + 1 (0 when empty), then the characters and a zero byte. readFrom skips a text
    // longer than 50,000 bytes, answering false and keeping the value.
    bool readFrom(FStream& stream);
    bool writeTo(FStream& stream) const;

    // ASCII letters only: bytes from 0x80 up are parts of UTF-8 sequences and stay as they are.
    static char charToUpper(char c);
    static char charToLower(char c);

private:
    static bool caseSensitive(int mode);
    // Replaces removeCount characters at position by insertCount characters from insertChars, or by insertCount
    // copies of fillChar when insertChars is null, in a new exact block. False when memory ran out.
    bool splice(size_t position, size_t removeCount, const char* insertChars, size_t insertCount, char fillChar);
    // Calls addPiece(CmString*) for every trimmed, non-empty piece.
    template <class AddPiece>
    void forEachPiece(char separator, AddPiece addPiece) const;
    CmString* newPiece(const char* start, size_t length) const;

    char* chars_ = nullptr;
};

CmStringValue operator+(const CmStringValue& a, const CmStringValue& b);
CmStringValue operator+(const CmStringValue& a, const char* b);
CmStringValue operator+(const char* a, const CmStringValue& b);
CmStringValue operator+(const CmStringValue& a, char b);
CmStringValue operator+(char a, const CmStringValue& b);

class CmString : public FShared
{
    FCLASS_DECLARE(CmString)
public:
    CmString() = default;
    explicit CmString(const char* chars, int32_t length = -1) : value(chars, length) {}
    explicit CmString(const CmStringValue& other, int32_t length = -1) : value(other, length) {}
    explicit CmString(const CmSubString& sub) : value(sub) {}
    CmString(const CmString& other) = default;

    CmString& assignTranslated(const UTranslatedString& translated);

    // Equal and ordered by value (mode 0) against other strings; by identity and address against other objects.
    bool isEqual(const CmObject* other) const override;
    int32_t compare(const CmObject* other) const override;
    // h = (h * 64 + byte) mod tableSize over the unsigned bytes.
    int32_t hash(int32_t tableSize) const override;
    // The characters, without an end of line.
    void print(std::ostream& out) const override;
    // Archive form: the value's stream form on the archive's stream.
    bool load(FArchive& archive) override;
    bool store(FArchive& archive) const override;
    // Attribute form: the string member "s". Saving borrows the characters, so the tree must be written out before
    // the string changes; loading copies them and answers false when the member is missing.
    bool saveAttributes(FAttributes& attributes) const override;
    bool loadAttributes(FAttributes& attributes) override;

    CmStringValue value;
};

namespace platform
{
// Every block of a string value is (re)allocated through this function; tests replace it to simulate exhausted
// memory. Answers the previous function.
using StringBlockAllocator = void* (*)(void* block, size_t size);
StringBlockAllocator setStringBlockAllocator(StringBlockAllocator allocator);
} // namespace platform

template <class AddPiece>
void CmStringValue::forEachPiece(char separator, AddPiece addPiece) const
{
    if (!chars_)
        return;
    const bool exact = caseSensitive(0);
    const char* start = chars_;
    for (const char* p = chars_;; ++p)
    {
        const bool atSeparator = *p && (exact ? *p == separator : charToLower(*p) == charToLower(separator));
        if (*p && !atSeparator)
            continue;
        if (CmString* piece = newPiece(start, size_t(p - start)))
            addPiece(piece);
        if (!*p)
            return;
        start = p + 1;
    }
}

template <class Container>
int32_t CmStringValue::split(Container& container, char separator) const
{
    forEachPiece(separator,
                 [&container](CmString* piece)
                 {
                     // A container that refuses the piece does not take its reference.
                     if (!container.add(piece))
                         piece->release();
                 });
    return container.count();
}
