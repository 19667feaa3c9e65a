#include "frame/base/class_registry.h"

#include <new>

FCLASS_DEFINE_NO_FACTORY(FClassRegistry, CmBTree, 0)

namespace
{
// Constant-initialised, so that records built before this file's static data still find it cleared.
FClassRegistry* theRegistry = nullptr;
} // namespace

FClassRegistry::FClassRegistry() : CmBTree(3)
{
}

FClassRegistry::FClassRegistry(const FClassRegistry& other) : CmBTree(other)
{
}

FClassRegistry::~FClassRegistry()
{
    // Only the process-wide registry clears the global reference; a copy going away leaves it alone.
    if (theRegistry == this)
        theRegistry = nullptr;
}

FClassRegistry* FClassRegistry::instance()
{
    return theRegistry;
}

void FClassRegistry::enroll(FClass& record)
{
    // Static set-up runs on one thread; a registry that cannot be allocated leaves the class unregistered.
    if (!theRegistry)
        theRegistry = new (std::nothrow) FClassRegistry();
    if (theRegistry)
        theRegistry->add(&record);
}

bool FClassRegistry::add(CmObject* record)
{
    return dynamic_cast<FClass*>(record) && CmBTree::add(record);
}

const FClass* FClassRegistry::find(const char* name) const
{
    if (!name)
        return nullptr;
    // As find with a key record of that name would search, without the record's virtual compare: every element is
    // a record, and records order by name with the sign of compare.
    int32_t index = 0;
    const Node* node = searchPath([name](const CmObject* key)
                                  { return FClass::compareNames(name, static_cast<const FClass*>(key)->name()); },
                                  index);
    return node ? static_cast<const FClass*>(node->keys[index]) : nullptr;
}

CmObject* FClassRegistry::create(const char* name) const
{
    const FClass* record = find(name);
    return record ? record->createInstance() : nullptr;
}

CmObject* FClassRegistry::createChecked(const char* name, const char* expectedClass) const
{
    const FClass* record = find(name);
    if (!record || !allowsCreation(*record, expectedClass))
        return nullptr;
    return record->createInstance();
}

bool FClassRegistry::allowsCreation(const FClass& record, const char* expectedClass)
{
    const FClass& described = record.aliasOf() ? *record.aliasOf() : record;
    return !described.neverFromStoredData() && described.isKindOf(expectedClass);
}
