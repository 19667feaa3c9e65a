#include "frame/collect/bit_set.h"

#include "frame/base/archive.h"
#include "frame/base/class.h"
#include "frame/collect/attributes.h"
#include "frame/storage/stream.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <vector>

FCLASS_DEFINE(CmBitSet, CmObject, 0)

namespace
{

int32_t wordsFor(int64_t bits)
{
    return int32_t((bits + 31) / 32);
}

// The bits of the last word that belong to a set of bitCount bits.
uint32_t lastWordMask(int32_t bitCount)
{
    const int32_t used = bitCount % 32;
    return used == 0 ? ~0u : (1u << used) - 1;
}

} // namespace

CmBitSet::CmBitSet(int32_t bitCount)
{
    setBitCount(bitCount);
}

CmBitSet::CmBitSet(const CmBitSet& other) : CmObject(other)
{
    *this = other;
}

CmBitSet& CmBitSet::operator=(const CmBitSet& other)
{
    if (&other == this)
        return *this;
    if (other.wordCount_ != wordCount_)
    {
        std::unique_ptr<uint32_t[]> words;
        if (other.wordCount_ > 0)
        {
            words.reset(new (std::nothrow) uint32_t[size_t(other.wordCount_)]);
            if (!words)
                return *this;
        }
        words_ = std::move(words);
        wordCount_ = other.wordCount_;
    }
    bitCount_ = other.bitCount_;
    if (wordCount_ > 0)
        std::memcpy(words_.get(), other.words_.get(), size_t(wordCount_) * 4);
    return *this;
}

bool CmBitSet::equals(const CmBitSet& other) const
{
    return bitCount_ == other.bitCount_ &&
           (wordCount_ == 0 || std::memcmp(words_.get(), other.words_.get(), size_t(wordCount_) * 4) == 0);
}

bool CmBitSet::setBitCount(int32_t n)
{
    if (n <= 0)
    {
        words_.reset();
        bitCount_ = wordCount_ = 0;
        return true;
    }
    const int32_t w = wordsFor(n);
    if (w != wordCount_)
    {
        std::unique_ptr<uint32_t[]> words(new (std::nothrow) uint32_t[size_t(w)]());
        if (!words)
            return false;
        if (wordCount_ > 0)
            std::memcpy(words.get(), words_.get(), size_t(std::min(w, wordCount_)) * 4);
        words_ = std::move(words);
        wordCount_ = w;
    }
    bitCount_ = n;
    return true;
}

void CmBitSet::put(int32_t bit, bool value)
{
    if (bit < 0)
        return;
    // bit + 1 bits must fit the count: the highest bit index is one below the largest count.
    if (bit >= bitCount_ && (bit == INT32_MAX || !setBitCount(bit + 1)))
        return;
    const uint32_t mask = 1u << (bit % 32);
    if (value)
        words_[bit / 32] |= mask;
    else
        words_[bit / 32] &= ~mask;
}

void CmBitSet::set(int32_t bit)
{
    put(bit, true);
}

void CmBitSet::clear(int32_t bit)
{
    put(bit, false);
}

bool CmBitSet::test(int32_t bit) const
{
    return bit >= 0 && bit < bitCount_ && (words_[bit / 32] >> (bit % 32) & 1u) != 0;
}

void CmBitSet::clearAll()
{
    std::fill_n(words_.get(), wordCount_, 0u);
}

void CmBitSet::setAll()
{
    std::fill_n(words_.get(), wordCount_, ~0u);
}

bool CmBitSet::isEmpty() const
{
    for (int32_t i = 0; i < wordCount_; ++i)
    {
        uint32_t word = words_[i];
        if (i == wordCount_ - 1)
            word &= lastWordMask(bitCount_);
        if (word != 0)
            return false;
    }
    return true;
}

int32_t CmBitSet::countSet(int32_t n) const
{
    const int32_t bits = n == -1 || n > bitCount_ ? bitCount_ : std::max(n, 0);
    int32_t count = 0;
    for (int32_t i = 0; i < bits / 32; ++i)
        count += std::popcount(words_[i]);
    if (bits % 32 != 0)
        count += std::popcount(words_[bits / 32] & lastWordMask(bits));
    return count;
}

int32_t CmBitSet::firstSet() const
{
    for (int32_t i = 0; i < wordCount_; ++i)
    {
        uint32_t word = words_[i];
        if (i == wordCount_ - 1)
            word &= lastWordMask(bitCount_);
        if (word != 0)
            return i * 32 + std::countr_zero(word);
    }
    return -2;
}

int32_t CmBitSet::lastSet() const
{
    for (int32_t i = wordCount_ - 1; i >= 0; --i)
    {
        uint32_t word = words_[i];
        if (i == wordCount_ - 1)
            word &= lastWordMask(bitCount_);
        if (word != 0)
            return i * 32 + 31 - std::countl_zero(word);
    }
    return -2;
}

namespace
{

// Words are stored least significant byte first, whatever the stream's byte order.
class ByteOrderOff
{
public:
    explicit ByteOrderOff(FStream& stream) : stream_(stream), swap_(stream.byteSwap) { stream.byteSwap = 0; }
    ~ByteOrderOff() { stream_.byteSwap = swap_; }
    ByteOrderOff(const ByteOrderOff&) = delete;
    ByteOrderOff& operator=(const ByteOrderOff&) = delete;

private:
    FStream& stream_;
    int16_t swap_;
};

} // namespace

bool CmBitSet::store(FArchive& archive) const
{
    FStream& stream = archive.stream();
    if (!stream.writeInt32(bitCount_))
        return false;
    const ByteOrderOff littleEndian(stream);
    for (int32_t i = 0; i < wordCount_; ++i)
        if (!stream.writeUInt32(words_[i]))
            return false;
    return true;
}

bool CmBitSet::load(FArchive& archive)
{
    FStream& stream = archive.stream();
    int32_t count = 0;
    if (!stream.readInt32(count) || count < 0 || int64_t(wordsFor(count)) * 4 > archive.bytesLeft())
        return false;
    CmBitSet loaded;
    if (!loaded.setBitCount(count))
        return false;
    const ByteOrderOff littleEndian(stream);
    for (int32_t i = 0; i < loaded.wordCount_; ++i)
        if (!stream.readUInt32(loaded.words_[i]))
            return false;
    bitCount_ = loaded.bitCount_;
    wordCount_ = loaded.wordCount_;
    words_ = std::move(loaded.words_);
    return true;
}

bool CmBitSet::saveAttributes(FAttributes& attributes) const
{
    if (bitCount_ <= 0)
        return true;
    std::vector<uint8_t> bytes(size_t(wordCount_) * 4);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(words_[i / 4] >> (8 * (i % 4)));
    attributes.setInt("Bitsize", bitCount_);
    attributes.setData("Bits", bytes.data(), int32_t(bytes.size()), true);
    return true;
}

bool CmBitSet::loadAttributes(FAttributes& attributes)
{
    int32_t count = 0;
    attributes.getInt32("Bitsize", count);
    if (!setBitCount(count < 0 ? 0 : count))
        return false;
    if (bitCount_ <= 0)
        return true;
    const uint32_t size = attributes.getDataSize("Bits");
    if (size == 0)
        return true;
    // Only the bytes the words hold are taken; words beyond the bytes are clear.
    std::vector<uint8_t> bytes(size_t(wordCount_) * 4, 0);
    const size_t taken = std::min(size_t(size), bytes.size());
    if (!attributes.getData("Bits", bytes.data(), int32_t(taken)))
        return false;
    for (int32_t i = 0; i < wordCount_; ++i)
        words_[i] = uint32_t(bytes[4 * i]) | uint32_t(bytes[4 * i + 1]) << 8 | uint32_t(bytes[4 * i + 2]) << 16 |
                    uint32_t(bytes[4 * i + 3]) << 24;
    return true;
}
