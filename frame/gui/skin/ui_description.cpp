#include "frame/gui/skin/ui_description.h"

#include <map>
#include <mutex>

FCLASS_DEFINE_NO_FACTORY(UIDescriptor, FShared, 0)
FCLASS_DEFINE_NO_FACTORY(UIDescription, FShared, 0)

namespace
{

std::mutex& factoriesMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<uint32_t, UIDescriptor::Factory>& factories()
{
    static std::map<uint32_t, UIDescriptor::Factory> table;
    return table;
}

void releaseAll(std::vector<UIDescriptor*>& elements)
{
    for (UIDescriptor* element : elements)
        element->release();
    elements.clear();
}

void replace(UIDescriptor*& slot, UIDescriptor* element)
{
    if (slot)
        slot->release();
    slot = element;
}

} // namespace

UIDescriptor::~UIDescriptor()
{
    releaseAll(children_);
}

bool UIDescriptor::readFrom(FStream&)
{
    return true;
}

bool UIDescriptor::writeTo(FStream&) const
{
    return true;
}

void UIDescriptor::addChild(UIDescriptor* child)
{
    if (child)
        children_.push_back(child);
}

UIDescriptor* UIDescriptor::childAt(int32_t index) const
{
    return index >= 0 && index < childCount() ? children_[size_t(index)] : nullptr;
}

void UIDescriptor::registerClass(uint32_t classId, Factory factory)
{
    std::lock_guard lock(factoriesMutex());
    factories()[classId] = factory;
}

UIDescriptor* UIDescriptor::newInstance(uint32_t classId)
{
    Factory factory = nullptr;
    {
        std::lock_guard lock(factoriesMutex());
        const auto found = factories().find(classId);
        if (found != factories().end())
            factory = found->second;
    }
    return factory ? factory() : nullptr;
}

UIDescription::~UIDescription()
{
    replace(header_, nullptr);
    replace(scheme_, nullptr);
    releaseAll(resources_);
    releaseAll(templates_);
}

void UIDescription::setHeader(UIDescriptor* header)
{
    replace(header_, header);
}

void UIDescription::appendResource(UIDescriptor* resource)
{
    if (resource)
        resources_.push_back(resource);
}

void UIDescription::setScheme(UIDescriptor* scheme)
{
    replace(scheme_, scheme);
}

void UIDescription::appendTemplate(UIDescriptor* element)
{
    if (element)
        templates_.push_back(element);
}
