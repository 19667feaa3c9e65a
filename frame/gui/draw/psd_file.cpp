#include "frame/gui/draw/psd_file.h"

#include "frame/gui/draw/dib.h"
#include "frame/gui/skin/translated_string.h"
#include "frame/storage/file_type.h"
#include "frame/storage/memory_stream.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

FCLASS_DEFINE(PsdFileHandler, UGraphicFileHandler, 0)

namespace
{
constexpr int64_t kMaxSide = 32768;
constexpr int64_t kMaxBytes = int64_t(1) << 30;
// The format's own bound.
constexpr int32_t kMaxChannels = 56;
// Byte of a pixel that takes channel i (red, green, blue, alpha).
constexpr int32_t kChannelOffset[4] = {2, 1, 0, 3};

// Bytes left from the current position, -1 when the stream cannot tell.
int64_t remaining(FStream& stream)
{
    const int64_t here = stream.tell();
    const int64_t end = stream.seek(0, 2);
    stream.seek(here, 0);
    return here < 0 || end < here ? -1 : end - here;
}

// Moves forward by length, failing for a negative length or one past the end.
bool skip(FStream& stream, int64_t length)
{
    if (length < 0 || length > remaining(stream))
        return false;
    return length == 0 || stream.seek(length, 1) >= 0;
}
} // namespace

const FFileType& PsdFileHandler::fileType()
{
    static FFileType type("Photoshop File", "PSD", "psd", "psd", "image/psd");
    return type;
}

const FFileType* PsdFileHandler::detect(const uint8_t* bytes, int32_t count)
{
    if (!bytes || count < 26)
        return nullptr;
    FMemoryStream stream(const_cast<uint8_t*>(bytes), count);
    return readHeader(stream, nullptr) ? &fileType() : nullptr;
}

void PsdFileHandler::ensureRegistered()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       FFileType& type = const_cast<FFileType&>(fileType());
                       type.description = UTranslatedString("Photoshop File").text();
                       FFileType::registerType(type);
                       FFileType::registerDetector(&detect);
                       registerHandler(type, new PsdFileHandler);
                   });
}

bool PsdFileHandler::readHeader(FStream& stream, FIDAttributes* attributes, bool* supported, int32_t* channels,
                                UPoint* size)
{
    stream.byteSwap = 1;
    uint8_t signature[4];
    uint16_t version = 0, channelCount = 0, depth = 0, mode = 0;
    uint32_t height = 0, width = 0;
    uint8_t reserved[6];
    if (!stream.readBytes(signature, 4) || std::memcmp(signature, "8BPS", 4) != 0 || !stream.readUInt16(version) ||
        version != 1 || !stream.readBytes(reserved, 6) || !stream.readUInt16(channelCount) ||
        !stream.readUInt32(height) || !stream.readUInt32(width) || !stream.readUInt16(depth) ||
        !stream.readUInt16(mode))
        return false;
    if (channelCount < 1 || channelCount > kMaxChannels || width < 1 || height < 1 || width > kMaxSide ||
        height > kMaxSide || int64_t(width) * int64_t(height) * 4 > kMaxBytes)
        return false;
    static constexpr int32_t kKinds[] = {UGraphicFormat::kOneBit, UGraphicFormat::kGrey, UGraphicFormat::kIndexed,
                                         UGraphicFormat::kRGB, UGraphicFormat::kCMYK};
    UGraphicFormat::store(attributes, UGraphicFormat(UPoint(int32_t(width), int32_t(height)), 72, 72, depth,
                                                     mode < 5 ? kKinds[mode] : UGraphicFormat::kOther));
    if (supported)
        *supported = mode == 3 && channelCount <= 4 && depth == 8;
    if (channels)
        *channels = channelCount;
    if (size)
        *size = UPoint(int32_t(width), int32_t(height));
    return true;
}

bool PsdFileHandler::unpackRow(FStream& stream, uint8_t* buffer, int32_t count)
{
    uint8_t run[128];
    int32_t produced = 0;
    while (produced < count)
    {
        uint8_t control;
        if (!stream.readByte(control))
            return false;
        const int32_t c = int8_t(control);
        if (c >= 0)
        {
            if (!stream.readBytes(run, c + 1))
                return false;
            const int32_t n = std::min(c + 1, count - produced);
            std::memcpy(buffer + produced, run, size_t(n));
            produced += n;
        }
        else if (c > -128)
        {
            uint8_t value;
            if (!stream.readByte(value))
                return false;
            const int32_t n = std::min(1 - c, count - produced);
            std::memset(buffer + produced, value, size_t(n));
            produced += n;
        }
    }
    return true;
}

bool PsdFileHandler::read(UDIBitmap* bitmap, FStream* stream, int32_t, int32_t flags, FIDAttributes* attributes)
{
    bool supported = false;
    int32_t channels = 0;
    UPoint size;
    if (!bitmap || !stream || !readHeader(*stream, attributes, &supported, &channels, &size))
        return false;
    if (flags & kDescriptionOnly)
        return true;
    if (!supported)
        return false;
    for (int i = 0; i < 3; ++i)
    {
        int32_t length = 0;
        if (!stream->readInt32(length) || !skip(*stream, length))
            return false;
    }
    uint16_t compression = 0;
    if (!stream->readUInt16(compression) || compression > 1)
        return false;
    if (compression == 1 && !skip(*stream, int64_t(channels) * size.y * 2))
        return false;
    const int32_t pixelBytes = channels == 3 ? 3 : 4;
    if (!bitmap->setup(size, pixelBytes * 8, nullptr) || !bitmap->getPixels())
        return false;
    if (pixelBytes == 4 && channels < 4)
        bitmap->setAlphaChannel(255);
    std::vector<uint8_t> row(size_t(size.x));
    for (int32_t i = 0; i < std::min(pixelBytes, channels); ++i)
        for (int32_t y = 0; y < size.y; ++y)
        {
            if (compression == 1 ? !unpackRow(*stream, row.data(), size.x) : !stream->readBytes(row.data(), size.x))
                return false;
            uint8_t* pixel = bitmap->getRow(y) + kChannelOffset[i];
            for (int32_t x = 0; x < size.x; ++x)
                pixel[size_t(x) * size_t(pixelBytes)] = row[size_t(x)];
        }
    bitmap->finishLoading();
    return true;
}

bool PsdFileHandler::write(UDIBitmap* bitmap, FStream* stream, int32_t)
{
    if (!bitmap || !stream || !bitmap->getPixels() || bitmap->getBitDepth() < 24)
        return false;
    const int32_t pixelBytes = bitmap->getBitDepth() == 32 ? 4 : 3;
    const int32_t width = bitmap->getWidth(), height = bitmap->getHeight();
    stream->byteSwap = 1;
    // A short write (a full disk, a fixed block) fails the save.
    const uint8_t reserved[6] = {};
    bool written = stream->writeBytes("8BPS", 4) && stream->writeInt16(1) && stream->writeBytes(reserved, 6) &&
                   stream->writeInt16(int16_t(pixelBytes)) && stream->writeInt32(height) && stream->writeInt32(width) &&
                   stream->writeInt16(8) && stream->writeInt16(3);
    for (int i = 0; written && i < 3; ++i)
        written = stream->writeInt32(0);
    written = written && stream->writeInt16(0);
    std::vector<uint8_t> row(static_cast<size_t>(width));
    for (int32_t i = 0; written && i < pixelBytes; ++i)
        for (int32_t y = 0; written && y < height; ++y)
        {
            const uint8_t* pixels = bitmap->getRow(y);
            for (int32_t x = 0; x < width; ++x)
            {
                const uint8_t* p = pixels + size_t(x) * size_t(pixelBytes);
                uint8_t straight[4] = {p[0], p[1], p[2], 255};
                if (pixelBytes == 4)
                    UDIBitmap::unpremultiply(p, straight);
                row[size_t(x)] = straight[kChannelOffset[i]];
            }
            written = stream->writeBytes(row.data(), width);
        }
    return written;
}
