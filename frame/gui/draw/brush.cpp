#include "frame/gui/draw/brush.h"

#include "frame/base/archive.h"
#include "frame/collect/attributes.h"
#include "frame/storage/stream.h"

#include <bit>

FCLASS_DEFINE(UBrush, CmObject, 0)

UBrush::UBrush() : color(UColor::named(UColor::kWhite))
{
}

UBrush::UBrush(int32_t colorIndex) : color(UColor::named(colorIndex))
{
}

UBrush::UBrush(const UColor& color) : color(color)
{
}

UBrush::UBrush(CmObject* pattern)
{
    setPattern(pattern);
}

UBrush::UBrush(const UBrush& other) : CmObject(other)
{
    assign(other);
}

UBrush& UBrush::operator=(const UBrush& other)
{
    assign(other);
    return *this;
}

UBrush::~UBrush()
{
    setPattern(nullptr);
}

void UBrush::assign(const UBrush& other)
{
    color = other.color;
    mode = other.mode;
    style = other.style;
    setPattern(other.pattern_);
    alpha = other.alpha;
}

void UBrush::setPattern(CmObject* pattern)
{
    if (pattern)
        pattern->retain();
    if (pattern_)
        pattern_->release();
    pattern_ = pattern;
}

bool UBrush::load(FArchive& archive)
{
    FStream& stream = archive.stream();
    uint32_t alphaBits = 0;
    if (!color.load(archive) || !stream.readInt16(mode) || !stream.readInt16(style) || !stream.readUInt32(alphaBits))
        return false;
    alpha = std::bit_cast<float>(alphaBits);
    return archive.errorCode() == 0;
}

bool UBrush::store(FArchive& archive) const
{
    FStream& stream = archive.stream();
    return color.store(archive) && stream.writeInt16(mode) && stream.writeInt16(style) &&
           stream.writeUInt32(std::bit_cast<uint32_t>(alpha)) && archive.errorCode() == 0;
}

bool UBrush::saveAttributes(FAttributes& attributes) const
{
    attributes.storeObject("Color", color);
    attributes.setInt("Mode", mode);
    attributes.setInt("Pattern", style);
    attributes.setFloat("Alpha", alpha);
    return true;
}

bool UBrush::loadAttributes(FAttributes& attributes)
{
    attributes.restoreObject("Color", color);
    attributes.getInt16("Mode", mode);
    attributes.getInt16("Pattern", style);
    attributes.getFloat32("Alpha", alpha);
    return true;
}
