#pragma once
// The objects an attribute tree stores to hold repeated items under one name: lists of integers, doubles, borrowed
// strings and borrowed objects, FSubList (a list of owned sub-trees) and FBuffer (a borrowed block of bytes). Each
// list keeps a cursor, the index of the item its reader takes next.

#include "frame/collect/array.h"
#include "frame/collect/ptr_list.h"

#include <cstdint>

class FIntList : public CmObject
{
    FCLASS_DECLARE(FIntList)
public:
    PtrList<int64_t> items{0, 10};
    int32_t cursor = 0;
};

class FFloatList : public CmObject
{
    FCLASS_DECLARE(FFloatList)
public:
    PtrList<double> items{0, 10};
    int32_t cursor = 0;
};

// The characters are borrowed: the list never copies or frees them.
class FStringList : public CmObject
{
    FCLASS_DECLARE(FStringList)
public:
    PtrList<const char*> items{0, 10};
    int32_t cursor = 0;
};

// The objects are borrowed: the list never retains or releases them.
class FObjectList : public CmObject
{
    FCLASS_DECLARE(FObjectList)
public:
    PtrList<CmObject*> items{0, 10};
    int32_t cursor = 0;
};

// The trees are owned: a clone holds clones of them.
class FSubList : public CmObject
{
    FCLASS_DECLARE(FSubList)
public:
    FSubList() { trees.setOwnership(CmContainer::kOwned); }
    FSubList(const FSubList& other) = default;

    CmArray trees{0, 10};
    int32_t cursor = 0;
};

// The bytes are borrowed: their owner keeps them alive while the buffer is in use, and a clone shares them.
class FBuffer : public CmObject
{
    FCLASS_DECLARE(FBuffer)
public:
    FBuffer() = default;
    FBuffer(void* data, int32_t size) : data(data), size(size) {}

    void* data = nullptr;
    int32_t size = 0;
};
