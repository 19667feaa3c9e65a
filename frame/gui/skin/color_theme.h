#pragma once
// UColorTheme: a colour theme of the skin layer: an ordered list of named colour attributes (red, green and blue
// between 0 and 1). Applying it gives the default scheme the colours of its "scheme." attributes and tells the
// theme's listeners.

#include "frame/base/shared.h"
#include "frame/base/string.h"
#include "frame/gui/draw/color.h"

#include <vector>

class UColorTheme : public FShared
{
    FCLASS_DECLARE(UColorTheme)
public:
    class Listener
    {
    public:
        virtual void themeApplied(UColorTheme& theme) = 0;

    protected:
        ~Listener() = default;
    };

    UColorTheme() = default;
    UColorTheme(const UColorTheme&) = default;

    void addColor(const char* name, double red, double green, double blue);
    int32_t count() const { return int32_t(attributes_.size()); }
    const char* nameAt(int32_t index) const { return attributes_[size_t(index)].name.text(); }
    // Each component clamped to 0..1, times 255, truncated, as the high byte.
    UColor colorAt(int32_t index) const;

    void addListener(Listener* listener) { listeners_.push_back(listener); }
    // With the wait cursor showing: the default scheme takes the theme's colours, then every listener hears it.
    bool apply();

private:
    struct Attribute
    {
        CmStringValue name;
        double red;
        double green;
        double blue;
    };
    std::vector<Attribute> attributes_;
    std::vector<Listener*> listeners_;
};
