#include "frame/base/class.h"

#include <cstring>

const FClass* FClass::firstRecord_ = nullptr;

FClass FClass::classRecord("FClass", &CmObject::classRecord, FClass::factoryFor<FClass>(),
                           FClass::sizeField(sizeof(FClass)), 0);

FClass::FClass(const char* name, const FClass* parent, Factory factory, uint16_t instanceSize, uint16_t version)
    : name_(name), storedName_(name), parent_(parent), instanceSize_(instanceSize), version_(version),
      factory_(factory), nextRecord_(firstRecord_)
{
    // Static records are built on one thread before the program starts, so the list needs no lock.
    firstRecord_ = this;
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
    const auto* a = reinterpret_cast<const unsigned char*>(name_ ? name_ : "");
    const auto* b = reinterpret_cast<const unsigned char*>(record->name_ ? record->name_ : "");
    for (;; ++a, ++b)
    {
        if (*a != *b)
            return *b < *a ? -1 : 1;
        if (*a == 0)
            return 0;
    }
}

bool FClass::sameName(const char* a, const char* b)
{
    return a && b && std::strcmp(a, b) == 0;
}
