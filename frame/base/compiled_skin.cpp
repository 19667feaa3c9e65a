#include "frame/base/compiled_skin.h"

#include "frame/base/string.h"
#include "frame/collect/message.h"
#include "frame/gui/draw/color.h"
#include "frame/gui/draw/geometry.h"
#include "frame/gui/skin/translator.h"
#include "frame/gui/skin/ui_description.h"
#include "frame/storage/file_stream.h"
#include "frame/storage/memory_stream.h"
#include "frame/storage/native_file_system.h"
#include "frame/storage/native_path.h"
#include "frame/storage/zlib_compressor.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

FCLASS_DEFINE(UCompiledBitmap, FShared, 0)

namespace
{

constexpr int32_t kTagUIDC = 0x43444955;
constexpr int32_t kVersion = 4106;
constexpr int32_t kTagSHDR = 0x52444853;
constexpr int32_t kTagRSRC = 0x43525352;
constexpr int32_t kTagSCHM = 0x4D484353;
constexpr int32_t kTagTMPL = 0x4C504D54;
constexpr int32_t kTagNODE = 0x45444F4E;
// Elements nested deeper than this make the cache unusable.
constexpr int32_t kMaxDepth = 256;
// A node's tag, class id and child count.
constexpr int64_t kMinNodeBytes = 12;

CompiledSchemeHandler schemeHandler = nullptr;

template <typename T>
struct Released
{
    void operator()(T* object) const { object->release(); }
};
template <typename T>
using Held = std::unique_ptr<T, Released<T>>;

std::string fullPathOf(const FPath& path)
{
    CmStringValue text;
    path.getFullPath(text);
    return text.text();
}

std::optional<std::filesystem::file_time_type> modified(const std::string& path)
{
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    if (error)
        return std::nullopt;
    return time;
}

// A file name the header lists: a plain name inside the source's folder.
bool isPlainName(const char* name)
{
    if (!name || !*name || std::string_view(name) == "." || std::string_view(name) == "..")
        return false;
    for (const char* p = name; *p; ++p)
        if (*p == '/' || static_cast<unsigned char>(*p) < 0x20)
            return false;
    return true;
}

class Reader
{
public:
    explicit Reader(FStream& stream) : stream_(stream)
    {
        const int64_t here = stream.tell();
        end_ = stream.seek(0, 2);
        stream.seek(here, 0);
    }

    int64_t bytesLeft() const
    {
        const int64_t here = stream_.tell();
        return here < 0 || end_ < here ? 0 : end_ - here;
    }

    bool tag(int32_t expected)
    {
        int32_t value = 0;
        return stream_.readInt32(value) && value == expected;
    }

    bool count(int32_t& value)
    {
        return stream_.readInt32(value) && value >= 0 && value <= bytesLeft() / kMinNodeBytes;
    }

    UIDescriptor* node(int32_t depth = 0)
    {
        uint32_t classId = 0;
        if (depth > kMaxDepth || !tag(kTagNODE) || !stream_.readUInt32(classId))
            return nullptr;
        Held<UIDescriptor> element(UIDescriptor::newInstance(classId));
        if (!element || !element->readFrom(stream_))
            return nullptr;
        uint32_t children = 0;
        if (!stream_.readUInt32(children) || children > uint64_t(bytesLeft() / kMinNodeBytes))
            return nullptr;
        for (uint32_t i = 0; i < children; ++i)
        {
            UIDescriptor* child = node(depth + 1);
            if (!child)
                return nullptr;
            element->addChild(child);
        }
        return element.release();
    }

    FStream& stream() { return stream_; }

private:
    FStream& stream_;
    int64_t end_ = 0;
};

// True when a file the header lists is newer than the cache, or is named in a way that leaves the source's folder.
bool listsNewerFile(const UIDescriptor& header, const std::filesystem::path& folder,
                    std::filesystem::file_time_type cacheTime)
{
    for (int32_t i = 0; i < header.childCount(); ++i)
    {
        const UIDescriptor* element = header.childAt(i);
        if (element->kind() != UIDescriptor::kFileReference)
            continue;
        const char* name = element->fileName();
        if (!isPlainName(name))
            return true;
        const auto time = modified((folder / name).string());
        if (time && *time > cacheTime)
            return true;
    }
    return false;
}

UIDescription* readCache(FStream& stream, const std::filesystem::path& folder,
                         std::filesystem::file_time_type cacheTime, bool headerOnly)
{
    Reader reader(stream);
    if (!reader.tag(kTagUIDC) || !reader.tag(kVersion))
        return nullptr;
    CmStringValue language;
    if (!language.readFrom(stream) || language.compare(UTranslator::instance().language()) != 0)
        return nullptr;
    Held<UIDescription> description(new UIDescription);

    if (reader.tag(kTagSHDR))
    {
        UIDescriptor* header = reader.node();
        if (!header)
            return nullptr;
        description->setHeader(header);
        if (listsNewerFile(*header, folder, cacheTime))
            return nullptr;
    }
    if (headerOnly)
        return description.release();

    int32_t count = 0;
    if (reader.tag(kTagRSRC))
    {
        if (!reader.count(count))
            return nullptr;
        for (int32_t i = 0; i < count; ++i)
        {
            UIDescriptor* resource = reader.node();
            if (!resource)
                return nullptr;
            description->appendResource(resource);
        }
    }
    if (reader.tag(kTagSCHM))
    {
        UIDescriptor* scheme = reader.node();
        if (!scheme)
            return nullptr;
        description->setScheme(scheme);
        if (schemeHandler)
            schemeHandler(*scheme);
    }
    if (reader.tag(kTagTMPL))
    {
        if (!reader.count(count))
            return nullptr;
        for (int32_t i = 0; i < count; ++i)
        {
            UIDescriptor* element = reader.node();
            if (!element)
                return nullptr;
            description->appendTemplate(element);
        }
    }
    return description.release();
}

} // namespace

UCompiledBitmap::UCompiledBitmap(int32_t width, int32_t height, int32_t depth)
    : width_(width), height_(height), depth_(depth)
{
    if (isValid())
        pixels_.assign(size_t(bytesPerRow()) * size_t(height_), 0);
}

bool UCompiledBitmap::isValid() const
{
    const bool depthKnown = depth_ == 1 || depth_ == 4 || depth_ == 8 || depth_ == 16 || depth_ == 24 || depth_ == 32;
    return depthKnown && width_ > 0 && height_ > 0 && width_ <= kMaxSide && height_ <= kMaxSide;
}

int32_t UCompiledBitmap::bytesPerRow() const
{
    return isValid() ? int32_t((int64_t(width_) * depth_ + 31) / 32 * 4) : 0;
}

FNPath compiledSkinPath(const FNPath& source)
{
    const std::string full = fullPathOf(source);
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%08X_", uint32_t(FMessage::hashName(full.c_str())));
    const std::string name = prefix + std::string(source.name().text()) + ".compiled";
    return FNPath(name.c_str(), FNPath::kSettingsFolder, FPath::kFile, "Compiled Skins", true);
}

UIDescription* loadCompiledSkin(const FNPath& source, bool headerOnly)
{
    const FNPath cache = compiledSkinPath(source);
    const std::string sourcePath = fullPathOf(source);
    const auto sourceTime = modified(sourcePath);
    const auto cacheTime = modified(fullPathOf(cache));
    if (!sourceTime || !cacheTime || *cacheTime < *sourceTime)
        return nullptr;
    FNFileSystem& files = FNFileSystem::instance();
    FFileStream* stream = files.openStream(cache, FNFileSystem::kRead);
    if (!stream)
        return nullptr;
    UIDescription* description =
        readCache(*stream, std::filesystem::path(sourcePath).parent_path(), *cacheTime, headerOnly);
    files.closeStream(stream);
    return description;
}

void setCompiledSchemeHandler(CompiledSchemeHandler handler)
{
    schemeHandler = handler;
}

bool readColour(FStream& stream, UColor& colour)
{
    uint16_t rgb[3];
    if (!stream.readInt16Array(rgb, 3))
        return false;
    colour.set(rgb[0], rgb[1], rgb[2]);
    return true;
}

bool writeColour(FStream& stream, const UColor& colour)
{
    return stream.writeInt16(int16_t(colour.red())) && stream.writeInt16(int16_t(colour.green())) &&
           stream.writeInt16(int16_t(colour.blue()));
}

bool readRect(FStream& stream, URect& rect)
{
    int32_t edges[4];
    if (!stream.readInt32Array(edges, 4))
        return false;
    rect = URect(edges[0], edges[1], edges[2], edges[3]);
    return true;
}

bool writeRect(FStream& stream, const URect& rect)
{
    const int32_t edges[] = {rect.left, rect.top, rect.right, rect.bottom};
    return stream.writeInt32Array(edges, 4);
}

bool readPoint(FStream& stream, UPoint& point)
{
    int32_t xy[2];
    if (!stream.readInt32Array(xy, 2))
        return false;
    point = UPoint(xy[0], xy[1]);
    return true;
}

bool writePoint(FStream& stream, const UPoint& point)
{
    const int32_t xy[] = {point.x, point.y};
    return stream.writeInt32Array(xy, 2);
}

UCompiledBitmap* readBitmap(FStream& stream)
{
    int32_t width = 0, height = 0, depth = 0, length = 0;
    uint8_t compressed = 0;
    if (!stream.readInt32(width) || !stream.readInt32(height) || !stream.readInt32(depth) ||
        !stream.readInt32(length) || !stream.readByte(compressed) || compressed > 1)
        return nullptr;
    Held<UCompiledBitmap> bitmap(new UCompiledBitmap(width, height, depth));
    if (!bitmap->isValid() || length < 0 || length > Reader(stream).bytesLeft())
        return nullptr;
    const int64_t size = bitmap->pixelBytes();
    if (!compressed)
    {
        if (length != size || !stream.readBytes(bitmap->pixels(), length))
            return nullptr;
        return bitmap.release();
    }
    std::vector<uint8_t> payload(static_cast<size_t>(length));
    if (length == 0 || !stream.readBytes(payload.data(), length))
        return nullptr;
    FMemoryStream packed(payload.data(), length);
    std::unique_ptr<FExpander> expander(PZlibCompressor().newExpander());
    if (!expander || !expander->begin(packed))
        return nullptr;
    const int32_t got = expander->read(bitmap->pixels(), int32_t(size));
    uint8_t more = 0;
    // The expanded rows must not be more than the bitmap holds.
    if (got <= 0 || (got == size && expander->read(&more, 1) != 0))
        return nullptr;
    return bitmap.release();
}

bool writeBitmap(FStream& stream, const UCompiledBitmap& bitmap, float quality)
{
    if (!bitmap.isValid() || !bitmap.pixels())
        return false;
    const int32_t size = int32_t(bitmap.pixelBytes());
    FMemoryStream packed;
    bool compressed = false;
    if (quality > 0)
    {
        std::unique_ptr<FCompressor> compressor(PZlibCompressor().newCompressor());
        compressed = compressor && compressor->begin(packed, quality) && compressor->write(bitmap.pixels(), size) &&
                     compressor->end();
    }
    const uint8_t* payload = compressed ? packed.data() : bitmap.pixels();
    const int32_t length = compressed ? packed.size() : size;
    return stream.writeInt32(bitmap.width()) && stream.writeInt32(bitmap.height()) &&
           stream.writeInt32(bitmap.depth()) && stream.writeInt32(length) && stream.writeByte(compressed ? 1 : 0) &&
           stream.writeBytes(payload, length);
}
