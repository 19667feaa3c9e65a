#pragma once
// PsdFileHandler: reads the merged image of 8-bit RGB layered image files (up to 4 channels, raw or PackBits) and
// writes 24- and 32-bit bitmaps as raw RGB or RGBA files; alpha is premultiplied in the bitmap, straight in the file.

#include "frame/gui/draw/graphic_file.h"

class FFileType;

class PsdFileHandler : public UGraphicFileHandler
{
    FCLASS_DECLARE(PsdFileHandler)
public:
    PsdFileHandler() = default;
    PsdFileHandler(const PsdFileHandler& other) = default;

    // The requested depth is not used: 3 channels give 24 bits, others 32.
    bool read(UDIBitmap* bitmap, FStream* stream, int32_t depth, int32_t flags, FIDAttributes* attributes) override;
    bool canWrite() override { return true; }
    bool write(UDIBitmap* bitmap, FStream* stream, int32_t options) override;

    // The 26-byte header (the stream's swap flag is set and left set): false for another signature or version, or
    // sizes or a channel count out of range; supported when RGB, at most 4 channels, 8 bits per channel.
    static bool readHeader(FStream& stream, FIDAttributes* attributes, bool* supported = nullptr,
                           int32_t* channels = nullptr, UPoint* size = nullptr);
    // count bytes of one PackBits row into buffer; a run past count is cut there with all its bytes consumed.
    // False when the data ends first.
    static bool unpackRow(FStream& stream, uint8_t* buffer, int32_t count);

    static const FFileType& fileType();
    static const FFileType* detect(const uint8_t* bytes, int32_t count);
    static void ensureRegistered();
};
