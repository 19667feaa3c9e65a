#pragma once
// UCursor: a mouse cursor holding a platform cursor: the platform's arrow or one of its system shapes, a cursor
// resource of the program or of another module, or a cursor read from cursor-file data (skins). The shared cache
// gives out one cursor per standard id or module resource, and a skin may replace a standard cursor.

#include "frame/base/resource_loader.h"
#include "frame/base/shared.h"

#include <cstdint>

class FStream;

class UCursor : public FShared
{
    FCLASS_DECLARE(UCursor)
public:
    static constexpr int32_t kStandardCount = 19;
    static constexpr int32_t kResourceOffset = 1000;

    // The platform's system shapes.
    enum class System : int32_t
    {
        kArrow = 0,
        kCross,
        kNo,
        kHelp,
        kBeam,
        kSizeWE,
        kSizeNS,
        kSizeNWSE,
        kSizeNESW,
        kSizeAll,
        kWait,
    };

    // No handle.
    UCursor();
    // Standard id: 0 the platform's arrow; any other n the program's cursor resource n + 1000 (no handle when it
    // does not exist).
    explicit UCursor(int32_t id);
    // The module's cursor resource of that number, without offset; a null loader is the program's.
    UCursor(int32_t id, UResLoader* module);
    explicit UCursor(System system);
    // Cursor-file data from the stream's position; the arrow when it holds no 32 x 32 entry, no handle when it is
    // not cursor data.
    explicit UCursor(FStream& stream);
    UCursor(const UCursor&) = delete;
    UCursor& operator=(const UCursor&) = delete;
    // Destroys a cursor made from file data; resource and system cursors are shared by the platform.
    ~UCursor() override;

    HCURSOR getHandle() const { return handle_; }
    const UResourceRef& getResource() const { return resource_; }

    // The shared cursor of a standard id, made on first use; retained for the caller.
    static UCursor* get(int32_t id);
    // The shared cursor of a module's resource number (a null loader is the program's); retained for the caller.
    static UCursor* getFromModule(int32_t id, UResLoader* module);
    // Position among the 19 standard names (exact, case-sensitive), -1 when unknown.
    static int32_t indexOfName(const char* name);
    static const char* nameOf(int32_t index);
    // get of the name's position; null for an unknown name.
    static UCursor* getByName(const char* name);
    // Makes the cursor (retained) the shared cursor of a standard id, releasing the one cached before.
    static void replaceStandard(int32_t id, UCursor* cursor);
    // Releases every cached cursor (the shut-down hook).
    static bool releaseCache();

private:
    void readCursorFile(FStream& stream);

    HCURSOR handle_ = nullptr;
    HCURSOR created_ = nullptr;
    UResourceRef resource_;
};
