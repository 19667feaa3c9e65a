#pragma once
// Palettes: UAbstractPalette, the interface of colour tables that hand out indices for colours; UPalette, the
// use-counted table of at most 256 entries that a display with a hardware palette draws from; URgbPalette, the
// identity palette of a true-colour display. Colours are 0xRRGGBB numbers; -1 marks an entry never used.

#include "frame/base/class.h"
#include "platform/window/palette.h"

#include <cstdint>
#include <memory>

class UColor;

class UAbstractPalette : public CmObject
{
    FCLASS_DECLARE(UAbstractPalette)
public:
    // Brings the platform palette up to date.
    virtual void realize() = 0;
    // Realizes first.
    virtual HPALETTE getHPALETTE() = 0;
    virtual int32_t getSize() const = 0;
    virtual int32_t getUsedCount() const = 0;
    // Answers true without writing the colour (an entry's colour is read with getEntry).
    virtual bool getColor(int32_t index, UColor& out) const = 0;
    virtual int32_t getEntry(uint32_t index) const = 0;
    // The first index holding the colour, free entries included; -1 when none.
    virtual int32_t findColor(int32_t color) const = 0;
    // An exact match (its use raised), else a free slot, else the nearest used entry (its use unchanged).
    virtual int32_t allocateColor(int32_t color) = 0;
    virtual int32_t releaseColor(int32_t color) = 0;
    // Stores the colour and adds a use; answers the new use count.
    virtual int32_t setEntry(int32_t color, uint32_t index) = 0;
    virtual void setEntryAndCount(int32_t color, uint32_t index, int32_t count) = 0;
    virtual int32_t getUseCount(uint32_t index) const = 0;
    virtual int32_t addUse(uint32_t index) = 0;
    // One use less; the entry is free at 0. Answers the new count, 0 when there was no use to drop.
    virtual int32_t releaseIndex(uint32_t index) = 0;
};

class UPalette : public UAbstractPalette
{
    FCLASS_DECLARE(UPalette)
public:
    // Entries 0 to 9 and 246 to 255 hold the display's reserved colours and are never given away.
    static constexpr int32_t kFirstFree = 10;
    static constexpr int32_t kLastFree = 245;

    UPalette() : UPalette(256) {}
    explicit UPalette(int32_t entryCount);
    // Copies the entries into arrays of its own; the platform palette is made again when realized.
    UPalette(const UPalette& other);
    UPalette& operator=(const UPalette&) = delete;
    ~UPalette() override;

    // Sets every entry to -1 and free, then realizes; false for no entries or no memory.
    bool initialize() override;
    // False when the entries could not be had.
    bool isValid() const override { return colors_ != nullptr; }

    void realize() override;
    HPALETTE getHPALETTE() override;
    int32_t getSize() const override { return size_; }
    int32_t getUsedCount() const override;
    bool getColor(int32_t index, UColor& out) const override;
    int32_t getEntry(uint32_t index) const override;
    int32_t findColor(int32_t color) const override;
    int32_t allocateColor(int32_t color) override;
    int32_t releaseColor(int32_t color) override;
    int32_t setEntry(int32_t color, uint32_t index) override;
    void setEntryAndCount(int32_t color, uint32_t index, int32_t count) override;
    int32_t getUseCount(uint32_t index) const override;
    int32_t addUse(uint32_t index) override;
    int32_t releaseIndex(uint32_t index) override;

    void storeEntry(int32_t color, uint32_t index);
    void storeCount(uint32_t index, int32_t count);
    // Set by a new colour in an entry, a freed entry or a new palette; cleared by realize.
    bool isChanged() const { return changed_; }

private:
    bool inRange(uint32_t index) const { return colors_ && index < uint32_t(size_); }

    std::unique_ptr<int32_t[]> colors_;
    std::unique_ptr<int32_t[]> useCounts_;
    int32_t size_ = 0;
    bool changed_ = true;
    HPALETTE platformPalette_ = nullptr;
};

class URgbPalette : public UAbstractPalette
{
    FCLASS_DECLARE(URgbPalette)
public:
    // Every 24-bit colour is its own index.
    static constexpr int32_t kSize = 16777216;

    void realize() override {}
    HPALETTE getHPALETTE() override { return nullptr; }
    int32_t getSize() const override { return kSize; }
    int32_t getUsedCount() const override { return kSize; }
    bool getColor(int32_t, UColor&) const override { return true; }
    int32_t getEntry(uint32_t index) const override { return int32_t(index); }
    int32_t findColor(int32_t color) const override { return color; }
    int32_t allocateColor(int32_t color) override { return color; }
    int32_t releaseColor(int32_t) override { return 1; }
    int32_t setEntry(int32_t, uint32_t) override { return 0; }
    void setEntryAndCount(int32_t, uint32_t, int32_t) override {}
    int32_t getUseCount(uint32_t) const override { return 1; }
    int32_t addUse(uint32_t) override { return 1; }
    int32_t releaseIndex(uint32_t) override { return 1; }
};
