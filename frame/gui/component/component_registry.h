#pragma once
// FComponentRegistry: the process-wide registry of components, grouped by category, that creates a component by its
// position in a category or by its class identifier; CmUID, a class identifier held as a shared object. This is the
// part of the component model that storage uses (compression engines).

#include "frame/base/shared.h"
#include "frame/storage/guid.h"

#include <cstdint>

class FComponentRegistry
{
public:
    // Creates a component; the argument is handed on from the create call.
    using Factory = CmObject* (*)(void* argument);

    // Adds a record to its category (after those already there). The texts are kept as pointers: they must live as
    // long as the process, as literals do.
    static void registerComponent(const char* category, const char* name, int32_t flags, Factory factory,
                                  const CmGuid& classId);
    // The index-th component of the category; null when there is none or its factory fails.
    static CmObject* createComponentAt(void* argument, const char* category, int32_t index);
    // The component whose class identifier equals classId in all 16 bytes; null when none is registered.
    static CmObject* createComponentById(void* argument, const CmGuid& classId);
};

class CmUID : public FShared
{
    FCLASS_DECLARE(CmUID)
public:
    CmUID() = default;
    explicit CmUID(const CmGuid& guid) : guid_(guid) {}

    const CmGuid& guid() const { return guid_; }

private:
    CmGuid guid_;
};
