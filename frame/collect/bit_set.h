#pragma once
// CmBitSet: a resizable set of bits indexed from 0, kept in 32-bit words, for every set of small integers the program
// keeps (selections, filters, ports, flags).

#include "frame/base/class.h"

#include <cstdint>
#include <memory>

class CmBitSet : public CmObject
{
    FCLASS_DECLARE(CmBitSet)
public:
    CmBitSet() = default;
    // bitCount clear bits.
    explicit CmBitSet(int32_t bitCount);
    CmBitSet(const CmBitSet& other);
    CmBitSet& operator=(const CmBitSet& other);

    void assign(const CmBitSet& other) { *this = other; }
    // The same bit count and the same words, spare bits above the count included.
    bool equals(const CmBitSet& other) const;
    bool notEquals(const CmBitSet& other) const { return !equals(other); }

    int32_t bitCount() const { return bitCount_; }
    int32_t wordCount() const { return wordCount_; }
    const uint32_t* words() const { return words_.get(); }

    // A count needing the same number of words only changes the count, so bits above a reduced count come back
    // when it grows again; otherwise the words are reallocated, the first ones kept and new ones clear. A count of
    // 0 or less frees the words. False, with the set unchanged, when the words cannot be had.
    bool setBitCount(int32_t n);
    // A bit at or above the count first grows the set to bit + 1 bits; a negative bit changes nothing.
    void set(int32_t bit);
    void clear(int32_t bit);
    // False for a negative bit or one at or above the count.
    bool test(int32_t bit) const;
    void clearAll();
    // Every word all ones, spare bits included.
    void setAll();
    bool isEmpty() const;
    // The set bits among bits 0 .. n - 1; -1 counts all.
    int32_t countSet(int32_t n = -1) const;
    // -2 when no bit is set.
    int32_t firstSet() const;
    int32_t lastSet() const;

    // The int32 bit count in the stream's byte order, then the words least significant byte first whatever the
    // stream's byte order.
    bool store(FArchive& archive) const override;
    // False, with the set unchanged, for a negative count or one whose words are not all in the data; false when
    // the words end early.
    bool load(FArchive& archive) override;
    // "Bitsize" (integer) and "Bits" (the words as bytes, least significant first); a set of 0 bits saves nothing.
    bool saveAttributes(FAttributes& attributes) const override;
    // A missing or negative "Bitsize" gives 0 bits. Words that "Bits" does not reach read as zero; with no "Bits"
    // at all the words keep what resizing left. False when the bytes cannot be read.
    bool loadAttributes(FAttributes& attributes) override;

private:
    // Set or clear, growing the set first.
    void put(int32_t bit, bool value);

    int32_t bitCount_ = 0;
    int32_t wordCount_ = 0;
    std::unique_ptr<uint32_t[]> words_;
};
