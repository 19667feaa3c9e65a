#include "frame/collect/message.h"

#include "frame/collect/array.h"

#include <new>

FCLASS_DEFINE(FMessage, FShared, 0)

namespace
{

CmOrderedArray* newElementArray()
{
    auto* array = new (std::nothrow) CmOrderedArray(0, 10);
    if (array)
        array->setOwnership(CmContainer::kOwned);
    return array;
}

} // namespace

FIDAttributes::FIDAttributes(const FIDAttributes& other)
{
    if (!other.elements_ || other.elements_->isEmpty() || !(elements_ = newElementArray()))
        return;
    for (int32_t i = 0; i < other.elements_->count(); ++i)
    {
        const auto* element = static_cast<const FIntIDAttribute*>(other.elements_->at(i));
        if (element->flags() & FAttributeValue::kTransient)
            continue;
        CmObject* copy = element->clone();
        if (copy && !elements_->add(copy))
            copy->release();
    }
}

FIDAttributes::~FIDAttributes()
{
    if (elements_)
        elements_->release();
}

int32_t FIDAttributes::indexOfIntId(int32_t key) const
{
    if (!elements_)
        return -1;
    const FIntIDAttribute probe(key);
    return elements_->indexOf(&probe);
}

FIntIDAttribute* FIDAttributes::getByIntId(int32_t key) const
{
    const int32_t index = indexOfIntId(key);
    return index >= 0 ? static_cast<FIntIDAttribute*>(elements_->at(index)) : nullptr;
}

FIntIDAttribute* FIDAttributes::elementFor(int32_t key, int32_t marker)
{
    if (FIntIDAttribute* element = getByIntId(key))
        return element;
    if (!elements_ && !(elements_ = newElementArray()))
        return nullptr;
    auto* element = new (std::nothrow) FIntIDAttribute(key, marker);
    if (element && !elements_->add(element))
    {
        element->release();
        return nullptr;
    }
    return element;
}

bool FIDAttributes::setIntById(int32_t key, int64_t value, int32_t marker)
{
    FIntIDAttribute* element = elementFor(key, marker);
    if (element)
        element->setInt(value);
    return element;
}

bool FIDAttributes::setFloatById(int32_t key, double value, int32_t marker)
{
    FIntIDAttribute* element = elementFor(key, marker);
    if (element)
        element->setFloat(value);
    return element;
}

bool FIDAttributes::setStringById(int32_t key, const char* chars, bool borrowed, int32_t marker)
{
    FIntIDAttribute* element = elementFor(key, marker);
    if (element)
        element->setString(chars, borrowed);
    return element;
}

bool FIDAttributes::setValueById(int32_t key, CmObject* object, int32_t mode, int32_t marker)
{
    if (!object)
    {
        removeById(key);
        return true;
    }
    FIntIDAttribute* element = elementFor(key, marker);
    if (element)
        element->setObject(object, mode == 1 ? FAttributeValue::kOwned : mode == 2 ? FAttributeValue::kShared : 0);
    return element;
}

bool FIDAttributes::removeById(int32_t key)
{
    const int32_t index = indexOfIntId(key);
    return index >= 0 && elements_->removeAt(index);
}

int32_t FMessage::hashName(const char* name)
{
    uint32_t hash = 0;
    for (const char* p = name; p && *p; ++p)
        hash = uint32_t(int32_t(static_cast<signed char>(*p))) + 4 * hash + 5000;
    return int32_t(hash);
}

bool FMessage::setInt(const char* name, int32_t value)
{
    return attributes_.setIntById(hashName(name), value);
}

bool FMessage::setFloat(const char* name, double value)
{
    return attributes_.setFloatById(hashName(name), value);
}

bool FMessage::setObject(const char* name, CmObject* object, bool owned)
{
    return attributes_.setValueById(hashName(name), object, owned ? 1 : 0);
}

int32_t FMessage::getInt(const char* name) const
{
    const FIntIDAttribute* element = attributes_.getByIntId(hashName(name));
    return element ? int32_t(element->intValue()) : 0;
}

double FMessage::getFloat(const char* name) const
{
    const FIntIDAttribute* element = attributes_.getByIntId(hashName(name));
    return element ? element->floatValue() : 0.0;
}

CmObject* FMessage::getObject(const char* name) const
{
    const FIntIDAttribute* element = attributes_.getByIntId(hashName(name));
    return element ? element->objectValue() : nullptr;
}

bool FMessage::removeAttribute(const char* name)
{
    return attributes_.removeById(hashName(name));
}
