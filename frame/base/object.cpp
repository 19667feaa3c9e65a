#include "frame/base/object.h"

#include "frame/base/class.h"
#include "frame/collect/dependencies.h"

#include <cstring>
#include <ostream>

FClass CmObject::classRecord("CmObject", nullptr, FClass::factoryFor<CmObject>(), FClass::sizeField(sizeof(CmObject)),
                             0);

const FClass* CmObject::classInfo() const
{
    return &classRecord;
}

bool CmObject::isClass(const char* name) const
{
    return FClass::sameName(name, "CmObject");
}

const char* CmObject::className() const
{
    return "CmObject";
}

bool CmObject::isKindOf(const char* name) const
{
    return FClass::sameName(name, "CmObject");
}

CmObject* CmObject::clone() const
{
    return FClass::cloneOf<CmObject>(*this);
}

bool CmObject::isEqual(const CmObject* other) const
{
    return other == this;
}

int32_t CmObject::compare(const CmObject* other) const
{
    // Full unsigned addresses: truncating them to 32 bits would order objects wrongly on a 64-bit system.
    const auto self = reinterpret_cast<uintptr_t>(this);
    const auto that = reinterpret_cast<uintptr_t>(other);
    if (self == that)
        return 0;
    return that < self ? 1 : -1;
}

int32_t CmObject::hash(int32_t tableSize) const
{
    // The unsigned address, so that the index is never negative whatever bits the address has set.
    if (tableSize < 1)
        return 0;
    return int32_t(reinterpret_cast<uintptr_t>(this) % uintptr_t(tableSize));
}

void CmObject::print(std::ostream& out) const
{
    out << "Object - " << className() << std::endl;
}

void CmObject::release()
{
    delete this;
}

void CmObject::retain()
{
}

int32_t CmObject::refCount() const
{
    return 1;
}

// The dependency operations reach the process-wide dependency table; once it is gone at process exit they do
// nothing.
bool CmObject::addDependent(CmObject* dependent)
{
    FDependencies* table = FDependencies::instance();
    return table && table->addDependent(this, dependent);
}

bool CmObject::removeDependent(CmObject* dependent)
{
    FDependencies* table = FDependencies::instance();
    return table && table->removeDependent(this, dependent);
}

void CmObject::changed(int32_t code)
{
    if (FDependencies* table = FDependencies::instance())
    {
        table->changed(this, code);
        changedHook();
    }
}

void CmObject::deferChanged(int32_t code)
{
    if (FDependencies* table = FDependencies::instance())
        table->deferChanged(this, code);
}

void CmObject::changedHook()
{
}

void CmObject::update(CmObject*, int32_t)
{
}

bool CmObject::load(FArchive&)
{
    return true;
}

bool CmObject::store(FArchive&) const
{
    return true;
}

bool CmObject::saveAttributes(FAttributes&) const
{
    return false;
}

bool CmObject::loadAttributes(FAttributes&)
{
    return false;
}

bool CmObject::initialize()
{
    return true;
}

bool CmObject::isValid() const
{
    return true;
}

int32_t CmObject::handleMessage(FMessage&)
{
    return 0;
}
