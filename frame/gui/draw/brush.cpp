#include "frame/gui/draw/brush.h"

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
