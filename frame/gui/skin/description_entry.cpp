#include "frame/gui/skin/description_entry.h"

#include "frame/collect/array.h"
#include "frame/collect/xml_parser.h"
#include "frame/gui/draw/cursor.h"
#include "frame/gui/skin/ui_description.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

const char* const UIDescriptionEntry::keywords[kKindCount] = {
    "unknown",
    "comment",
    "skin",
    "header",
    "info",
    "include",
    "resources",
    "res",
    "bitmap",
    "filmstrip",
    "dbitmap",
    "themebitmap",
    "collection",
    "section",
    "cursor",
    "animation",
    "fontresource",
    "bitmapfont",
    "shape",
    "area",
    "preset",
    "scheme",
    "color",
    "size",
    "brush",
    "pen",
    "translations",
    "scripts",
    "script",
    "definitions",
    "define",
    "customsettings",
    "customitem",
    "customgroup",
    "templates",
    "frame",
    "row",
    "col",
    "font",
    "variant",
    "controller",
    "separated",
    "property",
    "view",
    "template",
    "control",
    "align",
    "alternative",
    "button",
    "helpbutton",
    "switch",
    "checkbox",
    "radiobutton",
    "radiogroup",
    "scrollbar",
    "titlebar",
    "slider",
    "knob",
    "text",
    "edit",
    "valuebox",
    "rationalbox",
    "updownbox",
    "optmenu",
    "opttoggle",
    "bitmaptext",
    "image",
    "label",
    "textview",
    "expandable",
    "rowcol",
    "rack",
    "bitmapscale",
    "bitmapdisplay",
    "decor",
    "multipane",
    "listbox",
    "progressbar",
    "bitmapradiobutton",
    "graphics",
    "a",
    "customview",
    "scrolldisplay",
};

namespace
{

enum class Validity
{
    always,
    name,
    nameAndPath,
    bitmap,
    nameAndClass,
};

Validity validityOf(int32_t kind)
{
    switch (kind)
    {
        // Sections, comments, file references and the views and layout elements that need no name.
        case 1:
        case 2:
        case 3:
        case 5:
        case 6:
        case 21:
        case 26:
        case 27:
        case 29:
        case 34:
        case 36:
        case 37:
        case 43:
        case 46:
        case 47:
        case 49:
        case 55:
        case 67:
        case 68:
        case 69:
        case 70:
        case 71:
        case 81:
            return Validity::always;
        // Resources that name a picture, cursor or preset file.
        case 7:
        case 8:
        case 9:
        case 10:
        case 11:
        case 14:
        case 20:
            return Validity::nameAndPath;
        case 19:
        case 66:
            return Validity::bitmap;
        case 45:
            return Validity::nameAndClass;
        default:
            return Validity::name;
    }
}

// The attribute that holds the entry's name.
const char* nameAttributeOf(int32_t kind)
{
    switch (kind)
    {
        case UIDescriptionEntry::kComment:
            return "comment";
        case 5:
        case 26:
            return "file";
        case 39:
            return "condition";
        default:
            return "name";
    }
}

bool isFilled(const char* text)
{
    return text && *text;
}

} // namespace

UIDescriptionEntry::~UIDescriptionEntry() = default;

int32_t UIDescriptionEntry::kindOf(const char* name)
{
    if (!name)
        return -1;
    for (int32_t kind = 0; kind < kKindCount; ++kind)
        if (std::strcmp(keywords[kind], name) == 0)
            return kind;
    return -1;
}

UIDescriptionEntry* UIDescriptionEntry::create(int32_t kind)
{
    switch (kind)
    {
        case 16:
        case 24:
        case 25:
            return nullptr;
        case kColor:
            return new UIColorEntry(nullptr, UColor());
        case kSize:
            return new UIMetricEntry(nullptr, 0);
        case kFont:
            return new UIFontEntry(nullptr);
        case kCursor:
            return new UICursorEntry(nullptr, nullptr);
        default:
            return kind >= 0 && kind < kKindCount ? new UIDescriptionEntry(kind) : nullptr;
    }
}

UIDescriptionEntry* UIDescriptionEntry::newComment(const char* text)
{
    auto* comment = new UIDescriptionEntry(kComment);
    comment->appendText(text);
    return comment;
}

void UIDescriptionEntry::addChildSorted(UIDescriptionEntry* child)
{
    if (!child)
        return;
    if (!(UIDescription::options & UIDescription::kSortedSections))
    {
        addChild(child);
        return;
    }
    child->parent_ = this;
    const CmStringValue& name = child->name_;
    const auto place = std::upper_bound(children_.begin(), children_.end(), name,
                                        [](const CmStringValue& key, const std::unique_ptr<UIDescriptionEntry>& entry)
                                        { return key.compare(entry->name_) < 0; });
    children_.emplace(place, child);
}

void UIDescriptionEntry::readAttributes(const CmArray& attributes)
{
    attributes_.clear();
    for (int32_t i = 0; i < attributes.count(); ++i)
    {
        const auto* attribute = static_cast<const FXmlAttribute*>(attributes.at(i));
        if (attribute)
            attributes_.emplace_back(attribute->name, attribute->value);
    }
    if (const char* name = attribute(nameAttributeOf(kind_)))
        name_ = name;
}

const char* UIDescriptionEntry::attribute(const char* name) const
{
    for (const auto& [key, value] : attributes_)
        if (key.compare(name, 1) == 0)
            return value.text();
    return nullptr;
}

bool UIDescriptionEntry::isValid() const
{
    switch (validityOf(kind_))
    {
        case Validity::always:
            return true;
        case Validity::nameAndPath:
            return !name_.isEmpty() && isFilled(attribute("path"));
        case Validity::bitmap:
            return isFilled(attribute("bitmap"));
        case Validity::nameAndClass:
            return !name_.isEmpty() && isFilled(attribute("class"));
        case Validity::name:
            break;
    }
    return !name_.isEmpty();
}

void UIDescriptionEntry::addChild(UIDescriptionEntry* child)
{
    if (!child)
        return;
    child->parent_ = this;
    children_.emplace_back(child);
}

UIDescriptionEntry* UIDescriptionEntry::getChild(int32_t index) const
{
    return index >= 0 && index < countChildren() ? children_[size_t(index)].get() : nullptr;
}

UIDescriptionEntry* UIDescriptionEntry::findChild(int32_t kind, const char* name) const
{
    if (!name)
        return nullptr;
    for (const auto& child : children_)
        if (child->kind() == kind && std::strcmp(child->getName(), name) == 0)
            return child.get();
    return nullptr;
}

void UIColorEntry::readAttributes(const CmArray& attributes)
{
    UIDescriptionEntry::readAttributes(attributes);
    UColor read;
    if (const char* value = attribute("value"); value && UColor::fromString(value, read))
        color = read;
}

namespace
{

// A decimal integer that fits 32 bits; false, value unchanged, for anything else.
bool readDecimal(const char* text, int32_t& value)
{
    if (!text || !*text)
        return false;
    errno = 0;
    char* end = nullptr;
    const long long read = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0' || read < INT32_MIN || read > INT32_MAX)
        return false;
    value = int32_t(read);
    return true;
}

} // namespace

void UIMetricEntry::readAttributes(const CmArray& attributes)
{
    UIDescriptionEntry::readAttributes(attributes);
    value = 0;
    readDecimal(attribute("value"), value);
}

void UIFontEntry::readAttributes(const CmArray& attributes)
{
    UIDescriptionEntry::readAttributes(attributes);
    if (const char* text = attribute("face"))
        face = text;
    readDecimal(attribute("size"), size);
    UColor read;
    if (const char* value = attribute("color"); value && UColor::fromString(value, read))
        color = read;
}

bool UIFontEntry::isValid() const
{
    return !face.isEmpty() || *getName() != '\0';
}

bool UIFontEntry::readFont(UFont& out) const
{
    if (!*face.text())
        return false;
    out = UFont(charsetAndPitch, face.text(), size, style);
    out.setColor(color);
    return true;
}

bool UIFontEntry::readFontResource(UFont&) const
{
    return false;
}

UICursorEntry::UICursorEntry(const char* name, UCursor* cursor) : UIDescriptionEntry(kCursor, name), cursor(cursor)
{
    if (cursor)
        cursor->retain();
}

UICursorEntry::~UICursorEntry()
{
    if (cursor)
        cursor->release();
}
