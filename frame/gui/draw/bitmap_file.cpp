#include "frame/gui/draw/bitmap_file.h"

#include "frame/gui/draw/dib.h"
#include "frame/gui/skin/translated_string.h"
#include "frame/storage/file_type.h"
#include "frame/storage/stream.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

FCLASS_DEFINE(UBitmapFileHandler, UGraphicFileHandler, 0)

namespace
{
constexpr int64_t kMaxSide = 32768;
constexpr int64_t kMaxBytes = int64_t(1) << 30;

uint16_t u16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

uint32_t u32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, v);
    put16(out, v >> 16);
}

struct Header
{
    int32_t width = 0;
    int32_t height = 0;
    bool topFirst = false;
    int32_t depth = 0;
    int32_t horizontal = 72;
    int32_t vertical = 72;
    int64_t rowBytes = 0;
    std::vector<int32_t> colors;
};

// Fills header and leaves the stream at the first row; answers the failure's message, or null.
const char* parseHeader(FStream& stream, Header& header)
{
    uint8_t file[14];
    if (!stream.readBytes(file, 14) || file[0] != 'B' || file[1] != 'M')
        return "'BM' signature not found!";
    const int64_t dataOffset = u32(file + 10);
    uint8_t info[64];
    if (!stream.readBytes(info, 4))
        return "Invalid info header size!";
    const uint32_t size = u32(info);
    if (size != 12 && size != 40 && size != 64)
        return "Invalid info header size!";
    if (!stream.readBytes(info + 4, int32_t(size - 4)))
        return "Invalid info header size!";
    int64_t width, height;
    uint32_t used = 0;
    int32_t entrySize;
    if (size == 12)
    {
        width = u16(info + 4);
        height = u16(info + 6);
        header.depth = u16(info + 10);
        entrySize = 3;
    }
    else
    {
        width = int32_t(u32(info + 4));
        height = int32_t(u32(info + 8));
        header.depth = u16(info + 14);
        if (u32(info + 16) != 0)
            return "Bitmap decompression not supported!";
        header.horizontal = int32_t(u32(info + 24));
        header.vertical = int32_t(u32(info + 28));
        used = u32(info + 32);
        entrySize = 4;
    }
    header.topFirst = height < 0;
    height = std::abs(height);
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || width * height * 4 > kMaxBytes)
        return "Invalid image size!";
    header.width = int32_t(width);
    header.height = int32_t(height);
    header.rowBytes = UBitmapFileHandler::rowBytes(header.depth, width);
    if (header.rowBytes == 0)
        return "Bit depth not supported!";
    int64_t tableBytes = 0;
    if (header.depth <= 8)
    {
        const uint32_t full = 1u << header.depth;
        const uint32_t count = size == 12 || used < 1 ? full : std::min(used, full);
        std::vector<uint8_t> table(size_t(count) * size_t(entrySize));
        if (!stream.readBytes(table.data(), int32_t(table.size())))
            return "Bit depth not supported!";
        header.colors.resize(count);
        for (uint32_t i = 0; i < count; ++i)
        {
            const uint8_t* e = table.data() + size_t(i) * size_t(entrySize);
            header.colors[i] = int32_t(e[2]) << 16 | int32_t(e[1]) << 8 | e[0];
        }
        tableBytes = int64_t(table.size());
    }
    const int64_t gap = dataOffset - int64_t(size) - 14 - tableBytes;
    if (gap > 0)
        stream.seek(gap, 1);
    return nullptr;
}

// Converts one file row into a 24- or 32-bit destination row.
void convertRow(const Header& header, const uint8_t* source, uint8_t* destination, int32_t target)
{
    const int32_t step = target / 8;
    const auto table = [&](uint32_t index, uint8_t* p)
    {
        const int32_t color = index < header.colors.size() ? header.colors[index] : 0;
        p[0] = uint8_t(color);
        p[1] = uint8_t(color >> 8);
        p[2] = uint8_t(color >> 16);
    };
    for (int32_t x = 0; x < header.width; ++x)
    {
        uint8_t* p = destination + size_t(x) * size_t(step);
        uint8_t alpha = 255;
        switch (header.depth)
        {
            case 4:
                table((x & 1) ? source[x / 2] & 0x0f : source[x / 2] >> 4, p);
                break;
            case 8:
                table(source[x], p);
                break;
            case 24:
                std::memcpy(p, source + size_t(x) * 3, 3);
                break;
            case 32:
                std::memcpy(p, source + size_t(x) * 4, 3);
                alpha = source[size_t(x) * 4 + 3];
                break;
            default:
                continue;
        }
        if (step == 4)
            p[3] = alpha;
    }
}
} // namespace

int64_t UBitmapFileHandler::rowBytes(int32_t depth, int64_t width)
{
    int64_t bytes;
    if (depth == 4)
        bytes = (width + 1) / 2;
    else if (depth == 8 || depth == 16 || depth == 24 || depth == 32)
        bytes = width * (depth / 8);
    else
        return 0;
    return width <= 0 ? 0 : (bytes + 3) & ~int64_t(3);
}

const FFileType& UBitmapFileHandler::fileType()
{
    static FFileType type("Bitmap File", "BMP", "bmp", "bmp", "image/bitmap");
    return type;
}

const FFileType* UBitmapFileHandler::detect(const uint8_t* bytes, int32_t count)
{
    return bytes && count >= 2 && bytes[0] == 'B' && bytes[1] == 'M' ? &fileType() : nullptr;
}

void UBitmapFileHandler::ensureRegistered()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       FFileType& type = const_cast<FFileType&>(fileType());
                       type.description = UTranslatedString("Bitmap File").text();
                       FFileType::registerType(type);
                       FFileType::registerDetector(&detect);
                       registerHandler(type, new UBitmapFileHandler);
                   });
}

bool UBitmapFileHandler::read(UDIBitmap* bitmap, FStream* stream, int32_t depth, int32_t flags,
                              FIDAttributes* attributes)
{
    if (!bitmap || !stream)
        return false;
    Header header;
    if (const char* message = parseHeader(*stream, header))
    {
        errorText = message;
        return false;
    }
    UGraphicFormat::store(
        attributes, UGraphicFormat(UPoint(header.width, header.height), header.horizontal, header.vertical,
                                   header.depth, header.depth < 24 ? UGraphicFormat::kIndexed : UGraphicFormat::kRGB));
    if (flags & kDescriptionOnly)
        return true;
    const int32_t target = depth == 0 || header.depth == 32 ? header.depth : depth;
    if (target != header.depth && target != 24 && target != 32)
    {
        errorText = "Bit depth not supported!";
        return false;
    }
    UDibPalette* palette = nullptr;
    if (!header.colors.empty())
    {
        palette = new UDibPalette(int32_t(header.colors.size()));
        for (size_t i = 0; i < header.colors.size(); ++i)
            palette->setColor(uint32_t(i), header.colors[i]);
    }
    const bool made = bitmap->setup(UPoint(header.width, header.height), target, palette);
    if (palette)
        palette->release();
    if (!made || !bitmap->getPixels())
        return false;
    std::vector<uint8_t> row(size_t(header.rowBytes));
    for (int32_t k = 0; k < header.height; ++k)
    {
        if (!stream->readBytes(row.data(), int32_t(row.size())))
            return false;
        uint8_t* destination = bitmap->getRow(header.topFirst ? k : header.height - 1 - k);
        if (target == header.depth)
            std::memcpy(destination, row.data(), row.size());
        else
            convertRow(header, row.data(), destination, target);
    }
    bitmap->finishLoading();
    return true;
}

bool UBitmapFileHandler::write(UDIBitmap* bitmap, FStream* stream, int32_t)
{
    // A failed save shows the error text: an earlier reading failure's message must not stand for it.
    errorText = nullptr;
    if (!bitmap || !stream || !bitmap->getPixels())
        return false;
    const int32_t source = bitmap->getBitDepth();
    const int32_t depth = std::min(source, 24);
    const int32_t width = bitmap->getWidth(), height = bitmap->getHeight();
    const int64_t rowSize = rowBytes(depth, width);
    if (rowSize == 0 || (source != 32 && rowSize != bitmap->getRowBytes()))
        return false;
    const uint32_t colors = uint32_t(bitmap->getColorCount());
    const uint32_t imageSize = uint32_t(int64_t(height) * rowSize);
    std::vector<uint8_t> head;
    head.push_back('B');
    head.push_back('M');
    put32(head, 54 + 4 * colors + imageSize);
    put32(head, 0);
    put32(head, 54 + 4 * colors);
    put32(head, 40);
    put32(head, uint32_t(width));
    put32(head, uint32_t(height));
    put16(head, 1);
    put16(head, uint32_t(depth));
    put32(head, 0);
    put32(head, imageSize);
    put32(head, 0);
    put32(head, 0);
    put32(head, colors);
    put32(head, 0);
    if (colors > 0)
    {
        UDibPalette* palette = bitmap->getPalette();
        for (uint32_t i = 0; i < colors; ++i)
            put32(head, uint32_t(palette ? palette->getEntry(i) : 0) & 0xffffff);
        if (palette)
            palette->release();
    }
    const int16_t swap = stream->byteSwap;
    stream->byteSwap = 0;
    // A short write (a full disk, a fixed block) fails the save.
    bool written = stream->writeBytes(head.data(), int32_t(head.size()));
    std::vector<uint8_t> row(static_cast<size_t>(rowSize));
    for (int32_t y = height - 1; written && y >= 0; --y)
    {
        const uint8_t* pixels = bitmap->getRow(y);
        if (source == 32)
        {
            for (int32_t x = 0; x < width; ++x)
                std::memcpy(row.data() + size_t(x) * 3, pixels + size_t(x) * 4, 3);
            written = stream->writeBytes(row.data(), int32_t(rowSize));
        }
        else
            written = stream->writeBytes(pixels, int32_t(rowSize));
    }
    stream->byteSwap = swap;
    return written;
}
