#include "frame/gui/skin/description_entry.h"

#include "frame/gui/draw/cursor.h"

#include <cstring>

UIDescriptionEntry::~UIDescriptionEntry() = default;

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
