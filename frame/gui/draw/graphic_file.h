#pragma once
// Graphic file handlers: UGraphicFileHandler reads images into device-independent bitmaps and writes them, one
// handler per file type in a process-wide registry; UGraphicFormat is the description a reader leaves under GFmt.

#include "frame/base/shared.h"
#include "frame/gui/draw/geometry.h"

#include <cstdint>

class CmArray;
class CmLinkedList;
class FFileType;
class FIDAttributes;
class FNPath;
class FStream;
class UDIBitmap;
class UView;

class UGraphicFormat : public CmObject
{
    FCLASS_DECLARE(UGraphicFormat)
public:
    // Colour kinds.
    enum : int32_t
    {
        kOther = -1,
        kOneBit = 0,
        kIndexed = 1,
        kRGB = 2,
        kGrey = 3,
        kCMYK = 4,
    };
    // The attribute key under which readers store the description: 'G' 'F' 'm' 't', G in the top byte.
    static constexpr int32_t kKey = int32_t('G') << 24 | int32_t('F') << 16 | int32_t('m') << 8 | int32_t('t');

    UGraphicFormat() = default;
    UGraphicFormat(const UPoint& size, int32_t horizontal, int32_t vertical, int32_t depth, int32_t kind)
        : size(size), horizontalResolution(horizontal), verticalResolution(vertical), bitDepth(depth), colorKind(kind)
    {
    }
    UGraphicFormat(const UGraphicFormat& other) = default;

    // Stores a new description under kKey, replacing an earlier one; nothing without a list.
    static void store(FIDAttributes* attributes, const UGraphicFormat& format);
    // The description stored under kKey, or null.
    static UGraphicFormat* find(const FIDAttributes& attributes);

    UPoint size;
    int32_t horizontalResolution = 72;
    int32_t verticalResolution = 72;
    int32_t bitDepth = 24;
    int32_t colorKind = kRGB;
};

class UGraphicFileHandler : public FShared
{
    FCLASS_DECLARE(UGraphicFileHandler)
public:
    // Bit 0 of read's flags: the description only, the bitmap untouched.
    static constexpr int32_t kDescriptionOnly = 1;

    // depth 0 reads the file's own depth; the stream stands at the start of the file.
    virtual bool read(UDIBitmap* bitmap, FStream* stream, int32_t depth, int32_t flags, FIDAttributes* attributes) = 0;
    virtual bool canWrite() { return false; }
    virtual bool write(UDIBitmap*, FStream*, int32_t) { return false; }
    // A new view of the writing options, owned by the caller; null when the handler has none.
    virtual UView* createOptionsView() { return nullptr; }
    // The last failure's text (empty when none), or null when the handler keeps none.
    virtual const char* getErrorText() { return nullptr; }

    // Takes over handler; refused (type copy and handler released, false) when a matching type is registered.
    static bool registerHandler(const FFileType& type, UGraphicFileHandler* handler);
    // The handler of the first registered type matching type; null for null.
    static UGraphicFileHandler* findHandler(const FFileType* type);
    // Registers the built-in types, detectors and handlers (bitmap, PNG, PSD) once per process.
    static void ensureBuiltInHandlers();
    // Appends a copy of each registered type, in registration order, whose handler can write when writableOnly.
    static void collectFileTypes(CmLinkedList& list, bool writableOnly);
    // Asks for a file to save an image in among the writable types, the bitmap type preselected. The selection
    // starts in folder when that is a native path (which then takes the chosen file's folder); extensionView is
    // shown in the selector. The chosen path for the caller, or null.
    static FNPath* askSavePath(const char* title, CmObject* folder, UView* extensionView);
};

// UGraphicMetaInfo: attribute values describing an image, made by class name; a copy leaves out the transient
// values.
class UGraphicMetaInfo : public FShared
{
    FCLASS_DECLARE(UGraphicMetaInfo)
public:
    UGraphicMetaInfo() = default;
    UGraphicMetaInfo(const UGraphicMetaInfo& other);
    UGraphicMetaInfo& operator=(const UGraphicMetaInfo&) = delete;
    ~UGraphicMetaInfo() override;

    // The attribute values, owned; null until someone makes the list.
    CmArray* values = nullptr;
};

// Writes the bitmap with the handler of the stream's file type (the bitmap handler when none). With ask, a handler
// that has writing options lets the user edit them first in the "Image Options" dialog (nothing is written when it
// ends cancelled), and a failed write shows the handler's error text in an alert.
bool saveBitmapToFile(UDIBitmap* bitmap, FStream* stream, bool ask, int32_t options);
