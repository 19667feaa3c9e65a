#include "frame/base/string.h"

#include "frame/base/archive.h"
#include "frame/collect/attributes.h"
#include "frame/gui/skin/translated_string.h"
#include "frame/storage/stream.h"

#include <atomic>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <ostream>

FCLASS_DEFINE(CmString, FShared, 0)

namespace
{

std::atomic<bool> defaultCaseFlag{true};

void* reallocateBlock(void* block, size_t size)
{
    return std::realloc(block, size);
}

std::atomic<platform::StringBlockAllocator> blockAllocator{reallocateBlock};

char* allocateBlock(size_t size)
{
    return static_cast<char*>(blockAllocator.load(std::memory_order_relaxed)(nullptr, size));
}

// Longest text a value holds: its length must fit the int32 positions and the stream form's length + 1.
constexpr size_t maxLength = 0x7FFFFFFE;

// Texts longer than this in a stream are skipped, not read.
constexpr int32_t maxStreamLength = 50000;

// The number of characters of source to use: all for a negative length, else at most length.
size_t sourceLength(const char* source, int32_t length)
{
    if (!source)
        return 0;
    return length < 0 ? std::strlen(source) : strnlen(source, size_t(length));
}

bool isWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool sameChar(char a, char b, bool exact)
{
    return exact ? a == b : CmStringValue::charToLower(a) == CmStringValue::charToLower(b);
}

// Unsigned byte order over at most limit characters; a text that ends first sorts before.
int compareChars(const char* a, const char* b, size_t limit, bool exact)
{
    a = a ? a : "";
    b = b ? b : "";
    for (size_t i = 0; i < limit; ++i)
    {
        unsigned char x = static_cast<unsigned char>(exact ? a[i] : CmStringValue::charToLower(a[i]));
        unsigned char y = static_cast<unsigned char>(exact ? b[i] : CmStringValue::charToLower(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
    return 0;
}

bool matchesAt(const char* text, const char* pattern, size_t n, bool exact)
{
    for (size_t i = 0; i < n; ++i)
    {
        if (!sameChar(text[i], pattern[i], exact))
            return false;
    }
    return true;
}

// The first (or last) position of the pattern's first length characters in text, or -1.
int32_t findPattern(const char* text, const char* pattern, int32_t length, bool exact, bool last)
{
    const size_t n = sourceLength(pattern, length);
    const size_t own = text ? std::strlen(text) : 0;
    if (n == 0 || n > own)
        return -1;
    const size_t positions = own - n + 1;
    for (size_t k = 0; k < positions; ++k)
    {
        const size_t i = last ? positions - 1 - k : k;
        if (matchesAt(text + i, pattern, n, exact))
            return int32_t(i);
    }
    return -1;
}

// Number formatting of strings never follows the user's locale.
locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

} // namespace

platform::StringBlockAllocator platform::setStringBlockAllocator(StringBlockAllocator allocator)
{
    return blockAllocator.exchange(allocator ? allocator : reallocateBlock);
}

const CmStringValue CmStringValue::emptyValue;

CmStringValue::CmStringValue(const char* chars, int32_t length)
{
    assign(chars, length);
}

CmStringValue::CmStringValue(const CmStringValue& other, int32_t length)
{
    assign(other.chars_, length);
}

CmStringValue::CmStringValue(const CmSubString& sub)
{
    assign(sub.start, sub.length < 0 ? 0 : sub.length);
}

CmStringValue::CmStringValue(int32_t count, char c)
{
    fill(c, count);
}

CmStringValue::CmStringValue(CmStringValue&& other) noexcept : chars_(other.chars_)
{
    other.chars_ = nullptr;
}

CmStringValue::~CmStringValue()
{
    std::free(chars_);
}

CmStringValue& CmStringValue::operator=(const CmStringValue& other)
{
    return assign(other);
}

CmStringValue& CmStringValue::operator=(CmStringValue&& other) noexcept
{
    if (&other != this)
    {
        std::free(chars_);
        chars_ = other.chars_;
        other.chars_ = nullptr;
    }
    return *this;
}

CmStringValue& CmStringValue::operator=(const char* chars)
{
    return assign(chars);
}

bool CmStringValue::defaultCaseSensitive()
{
    return defaultCaseFlag.load(std::memory_order_relaxed);
}

void CmStringValue::setDefaultCaseSensitive(bool caseSensitive)
{
    defaultCaseFlag.store(caseSensitive, std::memory_order_relaxed);
}

bool CmStringValue::caseSensitive(int mode)
{
    if (mode == 0)
        return defaultCaseSensitive();
    return mode != 2;
}

int32_t CmStringValue::length() const
{
    return chars_ ? int32_t(std::strlen(chars_)) : 0;
}

bool CmStringValue::splice(size_t position, size_t removeCount, const char* insertChars, size_t insertCount,
                           char fillChar)
{
    const size_t oldLength = size_t(length());
    const size_t newLength = oldLength - removeCount + insertCount;
    if (insertCount > maxLength || newLength > maxLength)
        return false;
    if (newLength == 0)
    {
        std::free(chars_);
        chars_ = nullptr;
        return true;
    }
    // A new block even when the size stays: the inserted text may lie inside the old one.
    char* block = allocateBlock(newLength + 1);
    if (!block)
        return false;
    if (position > 0)
        std::memcpy(block, chars_, position);
    if (insertCount > 0)
    {
        if (insertChars)
            std::memcpy(block + position, insertChars, insertCount);
        else
            std::memset(block + position, fillChar, insertCount);
    }
    const size_t tail = oldLength - position - removeCount;
    if (tail > 0)
        std::memcpy(block + position + insertCount, chars_ + position + removeCount, tail);
    block[newLength] = 0;
    std::free(chars_);
    chars_ = block;
    return true;
}

CmStringValue& CmStringValue::assign(const char* chars, int32_t length)
{
    if (chars && chars == chars_)
        return *this;
    splice(0, size_t(this->length()), chars, sourceLength(chars, length), 0);
    return *this;
}

CmStringValue& CmStringValue::assign(const CmStringValue& other, int32_t length)
{
    if (&other == this)
        return *this;
    return assign(other.chars_, length);
}

CmStringValue& CmStringValue::assignTranslated(const UTranslatedString& translated)
{
    return assign(translated.text());
}

void CmStringValue::adopt(char** block)
{
    if (!block)
        return;
    if (*block != chars_)
        std::free(chars_);
    chars_ = *block;
    *block = nullptr;
}

bool CmStringValue::resize(int32_t n)
{
    if (n < 0)
        return false;
    if (n == 0)
    {
        std::free(chars_);
        chars_ = nullptr;
        return true;
    }
    const bool fresh = !chars_;
    auto* block = static_cast<char*>(blockAllocator.load(std::memory_order_relaxed)(chars_, size_t(n) + 1));
    if (!block)
        return false;
    if (fresh)
        block[0] = 0;
    // The text always ends inside the block, whatever the caller writes before n.
    block[n] = 0;
    chars_ = block;
    return true;
}

CmStringValue& CmStringValue::fill(char c, int32_t n)
{
    splice(0, size_t(length()), nullptr, c && n > 0 ? size_t(n) : 0, c);
    return *this;
}

CmStringValue& CmStringValue::append(const CmStringValue& other, int32_t length)
{
    if (&other == this)
        return *this;
    return append(other.chars_, length);
}

CmStringValue& CmStringValue::append(const char* chars, int32_t length)
{
    if (chars && chars == chars_)
        return *this;
    return insert(this->length(), chars, length);
}

CmStringValue& CmStringValue::appendChar(char c, int32_t n)
{
    return insertChars(length(), c, n);
}

CmStringValue& CmStringValue::insert(int32_t position, const CmStringValue& other, int32_t length)
{
    return insert(position, other.chars_, length);
}

CmStringValue& CmStringValue::insert(int32_t position, const char* chars, int32_t length)
{
    const size_t n = sourceLength(chars, length);
    if (position >= 0 && position <= this->length() && n > 0)
        splice(size_t(position), 0, chars, n, 0);
    return *this;
}

CmStringValue& CmStringValue::insertChars(int32_t position, char c, int32_t n)
{
    if (position >= 0 && position <= length() && c && n > 0)
        splice(size_t(position), 0, nullptr, size_t(n), c);
    return *this;
}

CmStringValue& CmStringValue::replace(int32_t position, int32_t count, const CmStringValue& other, int32_t length)
{
    return replace(position, count, other.chars_, length);
}

CmStringValue& CmStringValue::replace(int32_t position, int32_t count, const char* chars, int32_t length)
{
    const int32_t own = this->length();
    if (position < 0 || position > own)
        return *this;
    const size_t removeCount = count < 0 || count > own - position ? size_t(own - position) : size_t(count);
    splice(size_t(position), removeCount, chars, sourceLength(chars, length), 0);
    return *this;
}

CmStringValue& CmStringValue::replace(int32_t position, int32_t count, char c, int32_t n)
{
    const int32_t own = length();
    if (position < 0 || position > own)
        return *this;
    const size_t removeCount = count < 0 || count > own - position ? size_t(own - position) : size_t(count);
    splice(size_t(position), removeCount, nullptr, c && n > 0 ? size_t(n) : 0, c);
    return *this;
}

CmStringValue& CmStringValue::replaceChar(char from, char to)
{
    if (!chars_ || !from || from == to)
        return *this;
    if (!to)
    {
        // A zero byte ends the text: cut it at the first occurrence so the block keeps its exact size.
        const int32_t first = findChar(from, 1);
        return first >= 0 ? remove(first, -1) : *this;
    }
    for (char* p = chars_; *p; ++p)
    {
        if (*p == from)
            *p = to;
    }
    return *this;
}

CmStringValue& CmStringValue::remove(int32_t position, int32_t count)
{
    const int32_t own = length();
    if (count == 0 || position < 0 || position > own)
        return *this;
    if (count < 0)
        count = own - position;
    if (int64_t(position) + count > own)
        return *this;
    splice(size_t(position), size_t(count), nullptr, 0, 0);
    return *this;
}

CmStringValue& CmStringValue::toLower()
{
    for (char* p = chars_; p && *p; ++p)
        *p = charToLower(*p);
    return *this;
}

CmStringValue& CmStringValue::toUpper()
{
    for (char* p = chars_; p && *p; ++p)
        *p = charToUpper(*p);
    return *this;
}

CmStringValue& CmStringValue::trim()
{
    const size_t own = size_t(length());
    size_t first = 0;
    while (first < own && isWhiteSpace(chars_[first]))
        ++first;
    size_t end = own;
    while (end > first && isWhiteSpace(chars_[end - 1]))
        --end;
    if (first > 0 || end < own)
        splice(0, own, chars_ + first, end - first, 0);
    return *this;
}

int32_t CmStringValue::find(const CmStringValue& pattern, int32_t length, int mode) const
{
    return find(pattern.chars_, length, mode);
}

int32_t CmStringValue::find(const char* pattern, int32_t length, int mode) const
{
    return findPattern(chars_, pattern, length, caseSensitive(mode), false);
}

int32_t CmStringValue::findChar(char c, int mode) const
{
    if (!c || !chars_)
        return -1;
    const bool exact = caseSensitive(mode);
    for (const char* p = chars_; *p; ++p)
    {
        if (sameChar(*p, c, exact))
            return int32_t(p - chars_);
    }
    return -1;
}

int32_t CmStringValue::findLast(const char* pattern, int32_t length, int mode) const
{
    return findPattern(chars_, pattern, length, caseSensitive(mode), true);
}

int32_t CmStringValue::findLastChar(char c, int mode) const
{
    if (!c)
        return -1;
    const bool exact = caseSensitive(mode);
    for (int32_t i = length(); i-- > 0;)
    {
        if (sameChar(chars_[i], c, exact))
            return i;
    }
    return -1;
}

CmStringValue& CmStringValue::mid(CmStringValue& out, int32_t position, int32_t count) const
{
    const int32_t own = length();
    size_t n = 0;
    if (position >= 0 && position < own)
        n = count < 0 || count > own - position ? size_t(own - position) : size_t(count);
    // Copies from this block before out's old block goes, so out may be this value.
    out.splice(0, size_t(out.length()), n ? chars_ + position : nullptr, n, 0);
    return out;
}

CmSubString CmStringValue::subString(int32_t position, int32_t count) const
{
    const int32_t own = length();
    if (own == 0)
        return {chars_, 0, this};
    position = position < 0 ? 0 : (position > own - 1 ? own - 1 : position);
    count = count < 0 ? 0 : (count > own - position ? own - position : count);
    return {chars_ + position, count, this};
}

int32_t CmStringValue::copyTo(char* buffer, int32_t position, int32_t count) const
{
    if (!buffer)
        return 0;
    const int32_t own = length();
    if (count < 0)
        count = own;
    if (position < 0 || int64_t(position) + count > own)
    {
        buffer[0] = 0;
        return 0;
    }
    if (count > 0)
        std::memcpy(buffer, chars_ + position, size_t(count));
    buffer[count] = 0;
    return count;
}

int CmStringValue::compare(const CmStringValue& other, int mode) const
{
    return compare(other.chars_, mode);
}

int CmStringValue::compare(const char* other, int mode) const
{
    return compareChars(chars_, other, SIZE_MAX, caseSensitive(mode));
}

int CmStringValue::compareN(const CmStringValue& other, int32_t n, int mode) const
{
    return compareN(other.chars_, n, mode);
}

int CmStringValue::compareN(const char* other, int32_t n, int mode) const
{
    return compareChars(chars_, other, n < 0 ? SIZE_MAX : size_t(n), caseSensitive(mode));
}

CmString* CmStringValue::newPiece(const char* start, size_t length) const
{
    while (length > 0 && isWhiteSpace(*start))
    {
        ++start;
        --length;
    }
    while (length > 0 && isWhiteSpace(start[length - 1]))
        --length;
    if (length == 0)
        return nullptr;
    auto* piece = new (std::nothrow) CmString(start, int32_t(length));
    // A piece whose characters could not be allocated is dropped like an empty one.
    if (piece && piece->value.isEmpty())
    {
        piece->release();
        return nullptr;
    }
    return piece;
}

CmStringValue& CmStringValue::format(const char* format, ...)
{
    char buffer[4096];
    va_list args;
    va_start(args, format);
    const locale_t previous = uselocale(cLocale());
    const int written = std::vsnprintf(buffer, sizeof buffer, format, args);
    uselocale(previous);
    va_end(args);
    if (written < 0)
        buffer[0] = 0;
    return assign(buffer);
}

void CmStringValue::print(std::ostream& out) const
{
    out.write(text(), length());
}

bool CmStringValue::readFrom(FStream& stream)
{
    int32_t n = 0;
    if (!stream.readInt32(n))
        return false;
    if (n > maxStreamLength)
    {
        stream.seek(n, 1);
        return false;
    }
    std::free(chars_);
    chars_ = nullptr;
    if (n == 0)
        return true;
    if (n < 0)
        return false;
    char* block = allocateBlock(size_t(n));
    if (!block)
        return false;
    const int32_t got = stream.read(block, n);
    const int32_t kept = got < 0 ? 0 : (got > n ? n : got);
    // Bytes the stream did not deliver are cleared, so the text never holds uninitialised memory.
    std::memset(block + kept, 0, size_t(n - kept));
    block[n - 1] = 0;
    chars_ = block;
    if (!*chars_)
    {
        std::free(chars_);
        chars_ = nullptr;
    }
    return got == n;
}

bool CmStringValue::writeTo(FStream& stream) const
{
    const int32_t own = length();
    if (own == 0)
        return stream.writeInt32(0);
    return stream.writeInt32(own + 1) && stream.write(chars_, own + 1) == own + 1;
}

char CmStringValue::charToUpper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 32) : c;
}

char CmStringValue::charToLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

CmStringValue operator+(const CmStringValue& a, const CmStringValue& b)
{
    CmStringValue result(a);
    result.append(b);
    return result;
}

CmStringValue operator+(const CmStringValue& a, const char* b)
{
    CmStringValue result(a);
    result.append(b);
    return result;
}

CmStringValue operator+(const char* a, const CmStringValue& b)
{
    CmStringValue result(a);
    result.append(b);
    return result;
}

CmStringValue operator+(const CmStringValue& a, char b)
{
    CmStringValue result(a);
    result.appendChar(b);
    return result;
}

CmStringValue operator+(char a, const CmStringValue& b)
{
    CmStringValue result(1, a);
    result.append(b);
    return result;
}

CmString& CmString::assignTranslated(const UTranslatedString& translated)
{
    value.assignTranslated(translated);
    return *this;
}

bool CmString::isEqual(const CmObject* other) const
{
    // A class record answers "CmString" to isKindOf without being a string, so the test is on the object's type.
    if (const auto* string = dynamic_cast<const CmString*>(other))
        return value.compare(string->value) == 0;
    return CmObject::isEqual(other);
}

int32_t CmString::compare(const CmObject* other) const
{
    if (const auto* string = dynamic_cast<const CmString*>(other))
        return value.compare(string->value);
    return CmObject::compare(other);
}

int32_t CmString::hash(int32_t tableSize) const
{
    if (tableSize < 1)
        return 0;
    uint64_t h = 0;
    for (const char* p = value.chars(); p && *p; ++p)
        h = (h * 64 + static_cast<unsigned char>(*p)) % uint64_t(tableSize);
    return int32_t(h);
}

void CmString::print(std::ostream& out) const
{
    value.print(out);
}

bool CmString::load(FArchive& archive)
{
    return value.readFrom(archive.stream());
}

bool CmString::store(FArchive& archive) const
{
    return value.writeTo(archive.stream());
}

bool CmString::saveAttributes(FAttributes& attributes) const
{
    attributes.setString("s", value, false);
    return true;
}

bool CmString::loadAttributes(FAttributes& attributes)
{
    return attributes.getString("s", value);
}
