#include "frame/base/variant.h"

#include "frame/gui/component/delegating_unknown.h"
#include "frame/gui/component/plug_interfaces.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

FCLASS_DEFINE(CmVariant, CmObject, 0)

CmVariant::CmVariant(const CmVariant& other) : CmObject(other)
{
    assign(other);
}

CmVariant& CmVariant::operator=(const CmVariant& other)
{
    if (this != &other)
        assign(other);
    return *this;
}

CmVariant::~CmVariant()
{
    clear();
}

void CmVariant::clear()
{
    if (isOwned())
    {
        if (kind() == String)
            std::free(const_cast<char*>(string_));
        else if (kind() == Object && object_)
            object_->release();
    }
    flags_ = Empty;
    integer_ = 0;
    string_ = nullptr;
}

void CmVariant::assign(const CmVariant& other)
{
    if (this == &other)
        return;
    clear();
    const Kind k = other.kind();
    if (k == String && other.string_)
    {
        string_ = strdup(other.string_);
        flags_ = string_ ? uint16_t(String | ownedFlag) : uint16_t(Empty);
    }
    else if (k == Object && other.object_)
    {
        object_ = other.object_->clone();
        flags_ = object_ ? uint16_t(Object | ownedFlag) : uint16_t(Empty);
    }
    else
    {
        flags_ = k;
        integer_ = other.integer_;
        string_ = other.string_;
    }
}

void CmVariant::assignComponentValue(const CmComponentValue& value)
{
    clear();
    switch (value.flags & 0x0F)
    {
        case CmComponentValue::Integer:
            flags_ = Integer;
            integer_ = value.integer;
            break;
        case CmComponentValue::Float:
            flags_ = Double;
            double_ = value.floating;
            break;
        case CmComponentValue::String:
            if ((string_ = value.string ? strdup(value.string) : nullptr))
                flags_ = uint16_t(String | ownedFlag);
            break;
        case CmComponentValue::Interface:
            if (value.object)
            {
                value.object->AddRef();
                object_ = new CmDelegatingUnknown(value.object);
                flags_ = uint16_t(Object | ownedFlag);
            }
            break;
        default:
            break;
    }
}

void CmVariant::setInteger(int64_t value)
{
    clear();
    flags_ = Integer;
    integer_ = value;
}

void CmVariant::setDouble(double value)
{
    clear();
    flags_ = Double;
    double_ = value;
}

void CmVariant::setString(const char* text)
{
    clear();
    flags_ = String;
    string_ = text;
}

void CmVariant::setObject(CmObject* object, bool owned)
{
    clear();
    flags_ = uint16_t(Object | (owned && object ? ownedFlag : 0));
    object_ = object;
}

double CmVariant::asDouble() const
{
    switch (kind())
    {
        case Double:
            return double_;
        case Integer:
            return double(integer_);
        case String:
        {
            double value = 0;
            return string_ && std::sscanf(string_, "%lf", &value) == 1 ? value : 0;
        }
        default:
            return 0;
    }
}

bool CmVariant::isEqual(const CmObject* other) const
{
    const auto* variant = dynamic_cast<const CmVariant*>(other);
    if (!variant)
        return CmObject::isEqual(other);
    if (kind() != variant->kind())
        return false;
    switch (kind())
    {
        case Double:
            return double_ == variant->double_;
        case String:
        {
            const bool empty = !string_ || !*string_;
            const bool otherEmpty = !variant->string_ || !*variant->string_;
            if (empty || otherEmpty)
                return empty && otherEmpty;
            return std::strcmp(string_, variant->string_) == 0;
        }
        case Object:
            return object_ && variant->object_ && object_->isEqual(variant->object_);
        default:
            return integer_ == variant->integer_ && string_ == variant->string_;
    }
}

int32_t CmVariant::compare(const CmObject* other) const
{
    const auto* variant = dynamic_cast<const CmVariant*>(other);
    if (!variant)
        return CmObject::compare(other);
    if (kind() == variant->kind() && kind() == String && string_ && variant->string_)
    {
        const int order = std::strcmp(string_, variant->string_);
        return order < 0 ? -1 : order > 0 ? 1 : 0;
    }
    if (kind() == variant->kind() && kind() == Object && object_ && variant->object_)
        return object_->compare(variant->object_);
    const double a = asDouble();
    const double b = variant->asDouble();
    return a == b ? 0 : a > b ? 1 : -1;
}
