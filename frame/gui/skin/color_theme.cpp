#include "frame/gui/skin/color_theme.h"

#include "frame/gui/draw/scheme.h"
#include "platform/window/cursor.h"

#include <algorithm>

FCLASS_DEFINE(UColorTheme, FShared, 0)

namespace
{

uint16_t component(double value)
{
    return uint16_t(uint16_t(std::clamp(value, 0.0, 1.0) * 255.0) << 8);
}

} // namespace

void UColorTheme::addColor(const char* name, double red, double green, double blue)
{
    attributes_.push_back({CmStringValue(name), red, green, blue});
}

UColor UColorTheme::colorAt(int32_t index) const
{
    const Attribute& attribute = attributes_[size_t(index)];
    return UColor(component(attribute.red), component(attribute.green), component(attribute.blue));
}

bool UColorTheme::apply()
{
    HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    if (UScheme::defaultScheme)
        UScheme::defaultScheme->applySkinColors(*this);
    for (Listener* listener : listeners_)
        listener->themeApplied(*this);
    SetCursor(previous);
    return true;
}
