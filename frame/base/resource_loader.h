#pragma once
// UResLoader loads bitmaps, cursors and raw data from the resources of one module (the default loader stands for
// the program's own); UResourceRef names one such resource with the loader that supplies it and caches its size.

#include "frame/base/class.h"
#include "platform/window/types.h"

#include <cstdint>

class UResLoader : public CmObject
{
    FCLASS_DECLARE(UResLoader)
public:
    UResLoader() = default;
    explicit UResLoader(HINSTANCE module) : module_(module) {}
    ~UResLoader() override = default;

    // The platform handle of the resource (HBITMAP, HCURSOR, or the HGLOBAL of loaded raw data); null without a
    // module handle, for an unknown kind or a missing resource. Bitmap n is the module's bitmap resource n + 20000;
    // numbers keep their low 16 bits.
    void* load(int16_t kind, int32_t number) const;

    HINSTANCE module() const { return module_; }
    void setModule(HINSTANCE module) { module_ = module; }

    // The loader of the program's module; its handle is given at start-up.
    static UResLoader& defaultLoader();

private:
    HINSTANCE module_ = nullptr;
};

class UResourceRef
{
public:
    static constexpr int16_t kBitmap = 1;
    static constexpr int16_t kCursor = 2;
    static constexpr int16_t kRawData = 3;

    // A null loader stands for the default loader.
    UResourceRef(int16_t kind, int32_t number, UResLoader* loader = nullptr);

    // The loader's load of this kind and number.
    void* load() const;
    // Gives back what load answered: deletes a bitmap, frees raw data; other kinds keep nothing to free.
    void free(void* handle) const;
    // The byte count of a raw-data resource, asked of the module until it is known; 0 for other kinds and for a
    // resource that does not exist.
    int32_t size();
    // The bytes of loaded raw data; null for a null handle.
    void* lock(void* handle) const;

    UResLoader* loader() const { return loader_; }
    int16_t kind() const { return kind_; }
    int32_t number() const { return number_; }

private:
    UResLoader* loader_;
    int16_t kind_;
    int32_t number_;
    int32_t size_ = 0;
};

// The name the resource loader's own description gives the reference.
using UResource = UResourceRef;
