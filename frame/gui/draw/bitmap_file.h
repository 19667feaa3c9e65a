#pragma once
// UBitmapFileHandler: the built-in reader and writer of the platform's bitmap file format (uncompressed 4, 8, 16,
// 24 and 32 bits per pixel with a core, version 3 or version 3 extended information header).

#include "frame/base/string.h"
#include "frame/gui/draw/graphic_file.h"

class FFileType;
class UDibPalette;

class UBitmapFileHandler : public UGraphicFileHandler
{
    FCLASS_DECLARE(UBitmapFileHandler)
public:
    UBitmapFileHandler() = default;
    UBitmapFileHandler(const UBitmapFileHandler& other) = default;

    // Rows bottom first, or top first for a negative height. Every failure of the header leaves its message in
    // errorText; a short row or a bitmap without pixels fails without one.
    bool read(UDIBitmap* bitmap, FStream* stream, int32_t depth, int32_t flags, FIDAttributes* attributes) override;
    bool canWrite() override { return true; }
    // 24 bits for a 32-bit bitmap (alpha dropped), else the bitmap's depth with its colour table; little-endian
    // whatever the stream's swap flag. False for depths without a file row form. Clears errorText first.
    bool write(UDIBitmap* bitmap, FStream* stream, int32_t options) override;
    const char* getErrorText() override { return errorText.chars() ? errorText.chars() : ""; }

    // Bytes of a file row padded to 4; 0 for depths the format here does not carry.
    static int64_t rowBytes(int32_t depth, int64_t width);
    // The declaration of the bitmap file type.
    static const FFileType& fileType();
    // The bitmap file type when the bytes start with "BM".
    static const FFileType* detect(const uint8_t* bytes, int32_t count);
    // Registers the type, its detector and a handler once.
    static void ensureRegistered();

    CmStringValue errorText;
};
