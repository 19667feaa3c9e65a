#include "frame/collect/named_attributes.h"

#include "frame/collect/array.h"
#include "frame/collect/attribute_value.h"

#include <new>

FNamedAttributes::~FNamedAttributes()
{
    if (elements_)
        elements_->release();
}

int32_t FNamedAttributes::indexOfName(const char* name) const
{
    if (!elements_)
        return -1;
    const FStringIDAttribute probe(name);
    return elements_->indexOf(&probe);
}

FStringIDAttribute* FNamedAttributes::getByName(const char* name) const
{
    const int32_t index = indexOfName(name);
    return index >= 0 ? static_cast<FStringIDAttribute*>(elements_->at(index)) : nullptr;
}

FStringIDAttribute* FNamedAttributes::elementFor(const char* name, int32_t marker)
{
    if (FStringIDAttribute* element = getByName(name))
        return element;
    if (!elements_)
    {
        elements_ = new (std::nothrow) CmOrderedArray(0, 10);
        if (!elements_)
            return nullptr;
        elements_->setOwnership(CmContainer::kOwned);
    }
    auto* element = new (std::nothrow) FStringIDAttribute(name, marker);
    if (element && !elements_->add(element))
    {
        element->release();
        return nullptr;
    }
    return element;
}

bool FNamedAttributes::setIntByName(const char* name, int64_t value, int32_t marker)
{
    FStringIDAttribute* element = elementFor(name, marker);
    if (element)
        element->setInt(value);
    return element;
}

bool FNamedAttributes::setFloatByName(const char* name, double value, int32_t marker)
{
    FStringIDAttribute* element = elementFor(name, marker);
    if (element)
        element->setFloat(value);
    return element;
}

bool FNamedAttributes::setStringByName(const char* name, const char* chars, bool borrowed, int32_t marker)
{
    FStringIDAttribute* element = elementFor(name, marker);
    if (element)
        element->setString(chars, borrowed);
    return element;
}

bool FNamedAttributes::setValueByName(const char* name, CmObject* object, int32_t mode, int32_t marker)
{
    if (!object)
    {
        removeByName(name);
        return true;
    }
    FStringIDAttribute* element = elementFor(name, marker);
    if (element)
        element->setObject(object, mode == 1 ? FAttributeValue::kOwned : mode == 2 ? FAttributeValue::kShared : 0);
    return element;
}

bool FNamedAttributes::removeByName(const char* name)
{
    const int32_t index = indexOfName(name);
    return index >= 0 && elements_->removeAt(index);
}
