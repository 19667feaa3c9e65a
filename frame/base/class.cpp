#include "frame/base/class.h"

#include "frame/base/class_registry.h"

#include <cstring>

FClass FClass::classRecord("FClass", &CmObject::classRecord, FClass::factoryFor<FClass>(),
                           FClass::sizeField(sizeof(FClass)), 0);

FClass::FClass(const char* name, const FClass* parent, Factory factory, uint16_t instanceSize, uint16_t version,
               bool neverFromStoredData)
    : name_(name), storedName_(name), parent_(parent), instanceSize_(instanceSize), version_(version),
      factory_(factory), neverFromStoredData_(neverFromStoredData)
{
    FClassRegistry::enroll(*this);
}

FClass::FClass(FClass& existing, const char* alias)
    : name_(alias), storedName_(alias), factory_(existing.factory_), aliasOf_(&existing)
{
    existing.storedName_ = alias;
    FClassRegistry::enroll(*this);
}

CmObject* FClass::createInstance() const
{
    return factory_ ? factory_() : nullptr;
}

const FClass* FClass::classInfo() const
{
    return &classRecord;
}

bool FClass::isClass(const char* name) const
{
    return sameName(name, name_);
}

const char* FClass::className() const
{
    return name_ ? name_ : "";
}

bool FClass::isKindOf(const char* name) const
{
    for (const FClass* record = this; record; record = record->parent_)
    {
        if (sameName(name, record->name_))
            return true;
    }
    return false;
}

CmObject* FClass::clone() const
{
    return createInstance();
}

int32_t FClass::compare(const CmObject* other) const
{
    const auto* record = dynamic_cast<const FClass*>(other);
    if (!record)
        return CmObject::compare(other);
    return compareNames(name_, record->name_);
}

int32_t FClass::compareNames(const char* name, const char* other)
{
    // strcmp compares as unsigned characters; the sign is turned round.
    const int order = std::strcmp(name ? name : "", other ? other : "");
    return order < 0 ? 1 : order > 0 ? -1 : 0;
}

bool FClass::sameName(const char* a, const char* b)
{
    return a && b && std::strcmp(a, b) == 0;
}
