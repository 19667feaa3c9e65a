#include "frame/gui/draw/palette.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>

FCLASS_DEFINE_NO_FACTORY(UAbstractPalette, CmObject, 0)
FCLASS_DEFINE(UPalette, UAbstractPalette, 0)
FCLASS_DEFINE(URgbPalette, UAbstractPalette, 0)

namespace
{

bool isReserved(int32_t index)
{
    return index < UPalette::kFirstFree || index > UPalette::kLastFree;
}

PALETTEENTRY entryOf(int32_t color, BYTE flags)
{
    return PALETTEENTRY{BYTE((color >> 16) & 0xFF), BYTE((color >> 8) & 0xFF), BYTE(color & 0xFF), flags};
}

int32_t distance(int32_t a, int32_t b)
{
    return std::abs(((a >> 16) & 0xFF) - ((b >> 16) & 0xFF)) + std::abs(((a >> 8) & 0xFF) - ((b >> 8) & 0xFF)) +
           std::abs((a & 0xFF) - (b & 0xFF));
}

} // namespace

UPalette::UPalette(int32_t entryCount) : size_(entryCount > 0 ? entryCount : 0)
{
    initialize();
}

UPalette::UPalette(const UPalette& other) : UAbstractPalette(other), size_(other.size_)
{
    if (!other.colors_ || !initialize())
        return;
    std::copy_n(other.colors_.get(), size_, colors_.get());
    std::copy_n(other.useCounts_.get(), size_, useCounts_.get());
    changed_ = true;
}

UPalette::~UPalette()
{
    if (platformPalette_)
        DeleteObject(platformPalette_);
}

bool UPalette::initialize()
{
    if (size_ == 0)
        return false;
    colors_.reset(new (std::nothrow) int32_t[size_t(size_)]);
    useCounts_.reset(new (std::nothrow) int32_t[size_t(size_)]);
    if (!colors_ || !useCounts_)
    {
        colors_.reset();
        useCounts_.reset();
        return false;
    }
    std::fill_n(colors_.get(), size_, -1);
    std::fill_n(useCounts_.get(), size_, 0);
    changed_ = true;
    if (platformPalette_)
        DeleteObject(platformPalette_);
    platformPalette_ = nullptr;
    realize();
    return true;
}

void UPalette::realize()
{
    if (!changed_ || !colors_)
        return;
    const int32_t count = std::min(size_, 256);
    if (!platformPalette_)
    {
        LOGPALETTE logical;
        logical.palVersion = 0x300;
        logical.palNumEntries = WORD(count);
        for (int32_t i = 0; i < count; ++i)
            logical.palPalEntry[i] = entryOf(colors_[size_t(i)], isReserved(i) ? 0 : PC_NOCOLLAPSE);
        platformPalette_ = CreatePalette(&logical);
    }
    else
    {
        PALETTEENTRY entries[256];
        const UINT read = GetPaletteEntries(platformPalette_, 0, UINT(count), entries);
        for (UINT i = 0; i < read; ++i)
            entries[i] = entryOf(colors_[i], entries[i].peFlags);
        SetPaletteEntries(platformPalette_, 0, read, entries);
    }
    changed_ = false;
}

HPALETTE UPalette::getHPALETTE()
{
    realize();
    return platformPalette_;
}

int32_t UPalette::getUsedCount() const
{
    if (!useCounts_)
        return 0;
    return int32_t(std::count_if(useCounts_.get(), useCounts_.get() + size_, [](int32_t n) { return n != 0; }));
}

bool UPalette::getColor(int32_t, UColor&) const
{
    return true;
}

int32_t UPalette::getEntry(uint32_t index) const
{
    return inRange(index) ? colors_[index] : 0;
}

int32_t UPalette::findColor(int32_t color) const
{
    for (int32_t i = 0; colors_ && i < size_; ++i)
    {
        if (colors_[size_t(i)] == color)
            return i;
    }
    return -1;
}

int32_t UPalette::allocateColor(int32_t color)
{
    if (const int32_t found = findColor(color); found >= 0)
    {
        addUse(uint32_t(found));
        return found;
    }
    for (int32_t i = kFirstFree; i <= kLastFree && i < size_; ++i)
    {
        if (useCounts_[size_t(i)] == 0)
        {
            setEntry(color, uint32_t(i));
            return i;
        }
    }
    int32_t nearest = 0;
    int32_t best = std::numeric_limits<int32_t>::max();
    for (int32_t i = 0; useCounts_ && i < size_; ++i)
    {
        if (useCounts_[size_t(i)] == 0)
            continue;
        if (const int32_t d = distance(colors_[size_t(i)], color); d < best)
        {
            best = d;
            nearest = i;
        }
    }
    return nearest;
}

int32_t UPalette::releaseColor(int32_t color)
{
    return releaseIndex(uint32_t(findColor(color)));
}

int32_t UPalette::setEntry(int32_t color, uint32_t index)
{
    storeEntry(color, index);
    return addUse(index);
}

void UPalette::setEntryAndCount(int32_t color, uint32_t index, int32_t count)
{
    storeEntry(color, index);
    storeCount(index, count);
}

void UPalette::storeEntry(int32_t color, uint32_t index)
{
    if (!inRange(index) || colors_[index] == color)
        return;
    colors_[index] = color;
    changed_ = true;
}

void UPalette::storeCount(uint32_t index, int32_t count)
{
    if (inRange(index))
        useCounts_[index] = count;
}

int32_t UPalette::getUseCount(uint32_t index) const
{
    return inRange(index) ? useCounts_[index] : 0;
}

int32_t UPalette::addUse(uint32_t index)
{
    return inRange(index) ? ++useCounts_[index] : 0;
}

int32_t UPalette::releaseIndex(uint32_t index)
{
    if (!inRange(index) || useCounts_[index] <= 0)
        return 0;
    if (--useCounts_[index] == 0)
        changed_ = true;
    return useCounts_[index];
}
