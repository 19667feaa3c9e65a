#pragma once
// The compiled form of a skin: the description's element trees as each element writes its binary form, kept in
// "Compiled Skins" of the settings folder and used instead of the XML source only while it is as new as the source
// and every file it lists, and made for the language the program runs in. Also the binary forms of the drawing
// values elements store in it.

#include "frame/base/shared.h"

#include <cstdint>
#include <vector>

class FNPath;
class FStream;
class UColor;
class UIDescription;
class UIDescriptor;
class UPoint;
class URect;

// A bitmap as compiled skins store it: its size, depth and pixel rows, each padded to a multiple of 4 bytes.
class UCompiledBitmap : public FShared
{
    FCLASS_DECLARE(UCompiledBitmap)
public:
    static constexpr int32_t kMaxSide = 16384;

    UCompiledBitmap() = default;
    // Zeroed pixels; an unusable size or depth (see isValid) gets none.
    UCompiledBitmap(int32_t width, int32_t height, int32_t depth);

    // A size of 1 to kMaxSide a side and a depth of 1, 4, 8, 16, 24 or 32 bits.
    bool isValid() const override;
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    int32_t depth() const { return depth_; }
    int32_t bytesPerRow() const;
    uint8_t* pixels() { return pixels_.empty() ? nullptr : pixels_.data(); }
    const uint8_t* pixels() const { return pixels_.empty() ? nullptr : pixels_.data(); }
    int64_t pixelBytes() const { return int64_t(pixels_.size()); }

private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t depth_ = 0;
    std::vector<uint8_t> pixels_;
};

// "Compiled Skins/%08X_<file name>.compiled" in the settings folder, the number being the message-name hash of the
// source's full path. The folder is made when missing.
FNPath compiledSkinPath(const FNPath& source);
// The description the cache of source holds, or null when there is no usable cache; the caller then reads the
// source. headerOnly stops after the header.
UIDescription* loadCompiledSkin(const FNPath& source, bool headerOnly);
// Who takes the scheme node of a loaded cache (resetting the global scheme and loading it from the node); nothing
// until the drawing layer sets one.
using CompiledSchemeHandler = void (*)(UIDescriptor& scheme);
void setCompiledSchemeHandler(CompiledSchemeHandler handler);

// Binary forms of drawing values.
bool readColour(FStream& stream, UColor& colour);
bool writeColour(FStream& stream, const UColor& colour);
bool readRect(FStream& stream, URect& rect);
bool writeRect(FStream& stream, const URect& rect);
bool readPoint(FStream& stream, UPoint& point);
bool writePoint(FStream& stream, const UPoint& point);
// A new bitmap, or null when the form is damaged or does not fit the bytes there are.
UCompiledBitmap* readBitmap(FStream& stream);
// Compressed when quality is above 0 and the compressor takes it, else the raw rows.
bool writeBitmap(FStream& stream, const UCompiledBitmap& bitmap, float quality);
