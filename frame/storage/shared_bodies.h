#pragma once
// Small bodies several classes share: adding and removing an object in a member list, and clearing the plain value
// record that the script layer exchanges with its engine.

#include <cstdint>

class CmContainer;
class CmObject;

// Adds object to list (by the list's ownership rule); false for a null object or when it could not be added.
bool memberListAdd(CmContainer& list, CmObject* object);
// Removes object, found by pointer, from list; false when it was not there.
bool memberListRemove(CmContainer& list, CmObject* object);

// The plain value record: a type word (kPlainText a character block, kPlainInterface an interface object,
// kPlainOwned the record owns its value), space other kinds of value use, the value pointer, more such space.
struct CmPlainVariant
{
    enum : uint16_t
    {
        kPlainText = 0x04,
        kPlainInterface = 0x08,
        kPlainOwned = 0x10,
    };
    uint16_t type = 0;
    uint16_t reserved[3] = {};
    void* value = nullptr;
    uint64_t more = 0;
};

// An owned value is freed (a character block, given back to the heap) or released (an interface object); the whole
// record is zeroed in every case.
void plainVariantClear(CmPlainVariant& record);
