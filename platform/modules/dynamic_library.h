#pragma once
// Loads an outside module of the program by name and finds its entry points: the loaders of optional decoder and
// processing libraries use it and try another name when loading fails.

#include "platform/modules/library.h"

#include <memory>

class FDynamicLibrary
{
public:
    // Looks for the module only in the program folder, where the program's modules lie. A name that does not end in
    // ".opt" (in any case) gets ".so" appended; a name longer than 2043 characters, or one with a folder in it, is not
    // loaded.
    explicit FDynamicLibrary(const char* name);
    ~FDynamicLibrary();
    FDynamicLibrary(const FDynamicLibrary&) = delete;
    FDynamicLibrary& operator=(const FDynamicLibrary&) = delete;

    // Whether the module was loaded; callers test it and give up or try another name when it is false.
    bool isLoaded() const { return module != nullptr; }

    // The address of the named entry point; null when the module is not loaded or has no such entry.
    void* getEntry(const char* name) const;

    // The library itself, for objects made from it that must keep it loaded.
    const std::shared_ptr<platform::Library>& library() const { return module; }

private:
    std::shared_ptr<platform::Library> module;
};
