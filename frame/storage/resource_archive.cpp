#include "frame/storage/resource_archive.h"

#include "frame/base/hooks.h"
#include "frame/gui/component/component_registry.h"
#include "frame/gui/dialogs/progress_monitor.h"
#include "frame/gui/skin/translated_string.h"
#include "frame/gui/view/alert.h"
#include "frame/storage/compression_stream.h"
#include "frame/storage/guid.h"
#include "frame/storage/memory_stream.h"
#include "frame/storage/native_file_system.h"
#include "frame/storage/stream_proxy.h"
#include "frame/storage/virtual_file_system.h"

#include <climits>
#include <cstring>
#include <memory>

FCLASS_DEFINE(FResourceEntry, FFileArchiveNode, 0)
FCLASS_DEFINE(FResourceArchive, FFileArchive, 0)

const char FResourceArchive::kHeader[] = "Quenvar Resource File\r\n";

namespace
{

const UTranslatedString kCompressionNotSupported("Resource File Error: Compression not supported!");
const UTranslatedString kOk("OK");

constexpr int32_t kShortTrailer = 16;
constexpr int32_t kLongTrailer = 48;
constexpr int32_t kGuidDigits = 32;
// Flags, data offset and stored size, then at least a NUL.
constexpr int64_t kSmallestRecord = 13;
constexpr int32_t kPiece = 65536;

int32_t littleInt32(const uint8_t* bytes)
{
    return int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}

const FFileType* detectArchive(const uint8_t* bytes, int32_t count)
{
    if (count >= FResourceArchive::kHeaderSize &&
        std::memcmp(bytes, FResourceArchive::kHeader, FResourceArchive::kHeaderSize) == 0)
        return &FResourceArchive::fileType();
    return nullptr;
}

FFileSystem* openArchive(const FNPath& path)
{
    auto* archive = new FResourceArchive(&path);
    if (archive->open())
        return archive;
    archive->release();
    return nullptr;
}

FPreInitializer registration(FResourceArchive::registerAtStart, "FResourceArchive");

} // namespace

// The directory bytes being read, with what the trailer said about them.
struct FResourceArchive::Directory
{
    std::vector<uint8_t> bytes;
    size_t at = 0;
    int32_t remaining = 0;
    int64_t dataEnd = 0;
    bool compressedAllowed = false;

    bool take(int64_t count) const { return count >= 0 && int64_t(bytes.size() - at) >= count; }
    int32_t nextInt32()
    {
        const int32_t value = littleInt32(bytes.data() + at);
        at += 4;
        return value;
    }
};

const FFileType& FResourceArchive::fileType()
{
    static const FFileType type("Quenvar Resource File", "KVAF", "kva", "kva");
    return type;
}

bool FResourceArchive::registerAtStart()
{
    static bool registered = false;
    if (registered)
        return true;
    registered = true;
    FFileType::registerType(fileType());
    FFileType::registerDetector(detectArchive);
    FVfsHandler::registerHandler(fileType(), openArchive);
    return true;
}

FResourceArchive::~FResourceArchive()
{
    if (engine_)
        engine_->release();
}

bool FResourceArchive::setCompressionEngine(const CmGuid* classId)
{
    if (engine_)
        engine_->release();
    engine_ = nullptr;
    CmObject* made = classId ? FComponentRegistry::createComponentById(nullptr, *classId)
                             : FComponentRegistry::createComponentAt(nullptr, "Compression Engine", 0);
    if (made && made->isKindOf("FCompressionEngine"))
        engine_ = static_cast<FCompressionEngine*>(made);
    else if (made)
        made->release();
    return engine_ != nullptr;
}

bool FResourceArchive::open()
{
    // The engine is the one the file names, if any.
    if (engine_)
        engine_->release();
    engine_ = nullptr;
    if (!FFileArchive::open())
        return false;
    FStream& in = *stream_;
    in.byteSwap = 0;
    auto fail = [this]
    {
        close();
        return false;
    };
    const int64_t size = in.seek(0, 2);
    char header[kHeaderSize];
    if (size < kHeaderSize + kShortTrailer || in.seek(0, 0) != 0 || !in.readBytes(header, kHeaderSize) ||
        std::memcmp(header, kHeader, kHeaderSize) != 0)
        return fail();
    uint8_t trailer[kLongTrailer];
    if (in.seek(size - kShortTrailer, 0) < 0 || !in.readBytes(trailer, kShortTrailer))
        return fail();
    if (std::memcmp(trailer + 12, "KVAF", 4) != 0 && std::memcmp(trailer + 12, "KVA2", 4) != 0)
        return fail();
    const int32_t trailerSize = littleInt32(trailer + 8);
    if (trailerSize != kShortTrailer && trailerSize != kLongTrailer)
        return fail();
    const uint8_t* fields = trailer;
    if (trailerSize == kLongTrailer)
    {
        if (size < kHeaderSize + kLongTrailer || in.seek(size - kLongTrailer, 0) < 0 ||
            !in.readBytes(trailer, kLongTrailer))
            return fail();
        char digits[kGuidDigits + 1] = {};
        std::memcpy(digits, trailer, kGuidDigits);
        CmGuid classId;
        if (!classId.fromString(digits) || !setCompressionEngine(&classId))
        {
            close();
            CmStringValue text;
            text.assignTranslated(kCompressionNotSupported);
            CmStringValue button;
            button.assignTranslated(kOk);
            UAlert::show(text.text(), button.text());
            return false;
        }
        fields = trailer + kGuidDigits;
    }
    const int64_t directorySize = littleInt32(fields);
    const int64_t count = littleInt32(fields + 4);
    // Everything the trailer claims must lie between the header line and the trailer.
    if (directorySize < 0 || count < 0 || directorySize > kMaxDirectory ||
        kHeaderSize + directorySize + trailerSize > size || count * kSmallestRecord > directorySize)
        return fail();
    Directory directory;
    directory.dataEnd = size - trailerSize - directorySize;
    directory.remaining = int32_t(count);
    directory.compressedAllowed = engine_ != nullptr;
    directory.bytes.resize(size_t(directorySize));
    if (in.seek(directory.dataEnd, 0) != directory.dataEnd ||
        (directorySize > 0 && !in.readBytes(directory.bytes.data(), int32_t(directorySize))))
        return fail();
    auto* root = static_cast<FResourceEntry*>(newNode(true));
    setRoot(root);
    if (!readEntries(*root, directory, 0) || directory.remaining != 0 || directory.at != directory.bytes.size())
        return fail();
    return true;
}

bool FResourceArchive::readEntries(FFileArchiveNode& folder, Directory& directory, int32_t depth)
{
    if (depth > kMaxNesting)
        return false;
    while (directory.remaining > 0)
    {
        if (!directory.take(12))
            return false;
        auto entry = std::unique_ptr<FResourceEntry, void (*)(FResourceEntry*)>(
            new FResourceEntry(false), [](FResourceEntry* e) { e->release(); });
        entry->recordFlags = directory.nextInt32();
        entry->offset = directory.nextInt32();
        entry->storedSize = directory.nextInt32();
        entry->expandedSize = entry->storedSize;
        if (entry->recordFlags & FResourceEntry::kCompressed)
        {
            if (!directory.take(4))
                return false;
            entry->expandedSize = directory.nextInt32();
        }
        // Names are at most 255 bytes and end with a NUL.
        const auto* name = reinterpret_cast<const char*>(directory.bytes.data() + directory.at);
        const size_t left = directory.bytes.size() - directory.at;
        const void* end = std::memchr(name, 0, std::min<size_t>(left, 256));
        if (!end)
            return false;
        const int64_t length = static_cast<const char*>(end) - name;
        directory.at += size_t(length) + 1;
        --directory.remaining;
        if (entry->isFolder())
        {
            if (length == 2 && name[0] == '.' && name[1] == '.')
                // A closing record ends a folder level; the root has none.
                return depth > 0;
            if (!FFileArchiveNode::isSafeName(name, length))
                return false;
            entry->setName(CmStringValue(name, int32_t(length)).text());
            if (!readEntries(*entry, directory, depth + 1))
                return false;
            folder.addChild(entry.release());
            continue;
        }
        if (!FFileArchiveNode::isSafeName(name, length))
            return false;
        const bool compressed = (entry->recordFlags & FResourceEntry::kCompressed) != 0;
        // Stored bytes lie in the data area; expanded sizes are bounded.
        if (entry->offset < kHeaderSize || entry->storedSize < 0 ||
            int64_t(entry->offset) + entry->storedSize > directory.dataEnd ||
            (compressed &&
             (!directory.compressedAllowed || entry->expandedSize < 0 || entry->expandedSize > kMaxExpandedSize)))
            return false;
        entry->setName(CmStringValue(name, int32_t(length)).text());
        folder.addChild(entry.release());
    }
    return true;
}

bool FResourceArchive::close()
{
    if (engine_)
        engine_->release();
    engine_ = nullptr;
    return FFileArchive::close();
}

bool FResourceArchive::create(int32_t flags)
{
    close();
    if (flags & kCompress)
        setCompressionEngine(nullptr);
    if (!path_)
        return false;
    stream_ = FNFileSystem::instance().createStream(*path_, kRead | kWrite | kShareRead);
    if (!stream_)
        return false;
    stream_->byteSwap = 0;
    if (stream_->writeString(kHeader, false) != kHeaderSize)
    {
        close();
        return false;
    }
    setRoot(newNode(true));
    return true;
}

FFileArchiveNode* FResourceArchive::newNode(bool folder)
{
    return new FResourceEntry(folder);
}

bool FResourceArchive::writeEntryData(FStream& source, FResourceEntry& entry, FStream& out)
{
    const int64_t start = out.tell();
    if (start < 0 || start > INT32_MAX)
        return false;
    const bool compress = engine_ && estimateCompressionRatio(source, engine_, 0.5f) < 1.0f;
    source.rewind();
    int64_t stored = 0;
    int64_t expanded = 0;
    if (compress)
    {
        if (!compressStream(source, out, engine_, 0.5f))
            return false;
        stored = out.tell() - start;
        expanded = source.tell();
    }
    else
    {
        std::unique_ptr<uint8_t[]> piece(new uint8_t[kPiece]);
        for (;;)
        {
            const int32_t got = source.read(piece.get(), kPiece);
            if (got <= 0)
                break;
            if (out.write(piece.get(), got) != got)
                return false;
            stored += got;
        }
        expanded = stored;
    }
    // Offsets and sizes are stored in 32 bits.
    if (start + stored > INT32_MAX || expanded > INT32_MAX || expanded < 0)
        return false;
    entry.offset = int32_t(start);
    entry.storedSize = int32_t(stored);
    entry.expandedSize = int32_t(expanded);
    if (compress)
        entry.recordFlags |= FResourceEntry::kCompressed;
    else
        entry.recordFlags &= ~FResourceEntry::kCompressed;
    return true;
}

void FResourceArchive::listFolder(FFileArchiveNode& folder, FMemoryStream& listing, int32_t& count)
{
    CmStringValue name;
    for (FFileArchiveNode* child = folder.firstChild(); child; child = child->nextSibling())
    {
        if (child->isDeleted())
            continue;
        auto* entry = static_cast<FResourceEntry*>(child);
        listing.writeInt32(entry->recordFlags);
        listing.writeInt32(entry->offset);
        listing.writeInt32(entry->storedSize);
        if (entry->recordFlags & FResourceEntry::kCompressed)
            listing.writeInt32(entry->expandedSize);
        entry->getName(name);
        listing.writeString(name.text(), true);
        ++count;
        if (entry->isFolder())
        {
            listFolder(*entry, listing, count);
            listing.writeInt32(FResourceEntry::kFolderEntry);
            listing.writeInt32(0);
            listing.writeInt32(0);
            listing.writeString("..", true);
            ++count;
        }
    }
}

bool FResourceArchive::writeDirectory(FFileArchiveNode& root, FStream& out)
{
    FMemoryStream listing;
    int32_t count = 0;
    listFolder(root, listing, count);
    const int32_t directorySize = listing.size();
    if (engine_)
    {
        CmGuid classId;
        engine_->getClassId(classId);
        char digits[kGuidDigits + 1];
        classId.toString(digits);
        listing.writeBytes(digits, kGuidDigits);
    }
    listing.writeInt32(directorySize);
    listing.writeInt32(count);
    listing.writeInt32(engine_ ? kLongTrailer : kShortTrailer);
    listing.writeBytes(engine_ ? "KVA2" : "KVAF", 4);
    return listing.size() > 0 && out.write(listing.data(), listing.size()) == listing.size();
}

void FResourceArchive::beginProgress(UProgressMonitor* monitor, int32_t maximum)
{
    cancel_ = false;
    if (!monitor)
        return;
    monitor->setCancelFlag(&cancel_);
    monitor->setText("");
    monitor->setMinimum(0);
    monitor->setMaximum(maximum);
    monitor->setPosition(0);
    monitor->begin();
}

bool FResourceArchive::buildFromFolder(const FPath& folder, int32_t flags, UProgressMonitor* monitor)
{
    close();
    if (flags & kCompress)
        setCompressionEngine(nullptr);
    if (!path_ || !folder.isKindOf("FNPath"))
        return false;
    FNFileSystem& files = FNFileSystem::instance();
    // The new archive is written beside the old file and takes its place only once complete.
    FFileStream* out = files.createSafeStream(*path_);
    if (!out)
        return false;
    out->byteSwap = 0;
    bool written = out->writeString(kHeader, false) == kHeaderSize;
    beginProgress(monitor, files.countEntries(folder, false, (flags & kSubfolders) != 0));
    auto* root = new FResourceEntry(true);
    written = written && addFolderContents(*root, folder, flags, monitor, *out) && writeDirectory(*root, *out);
    root->release();
    if (monitor)
    {
        monitor->end();
        monitor->setCancelFlag(nullptr);
    }
    if (!files.commitStream(out, written))
        return false;
    return open();
}

bool FResourceArchive::addFolderContents(FResourceEntry& folder, const FPath& source, int32_t flags,
                                         UProgressMonitor* monitor, FStream& out)
{
    FNFileSystem& files = FNFileSystem::instance();
    std::unique_ptr<FFileIterator, void (*)(FFileIterator*)> items(files.newIterator(source),
                                                                   [](FFileIterator* i) { i->release(); });
    if (!items)
        return true;
    while (FPath* item = items->next())
    {
        if (cancel_)
            break;
        const CmStringValue& name = item->name();
        // A name that could not be read back safely is left out.
        if (!FFileArchiveNode::isSafeName(name.text(), name.length()))
            continue;
        if (item->isFile())
        {
            FStream* in = files.openStream(*item, kRead);
            if (!in)
                continue;
            auto* entry = new FResourceEntry(false);
            entry->setName(name.text());
            if (monitor)
                monitor->setText(name.text());
            const bool written = writeEntryData(*in, *entry, out);
            files.closeStream(in);
            if (monitor)
                monitor->advance(1);
            if (!written)
            {
                entry->release();
                return false;
            }
            if (entry->storedSize >= 1)
                folder.addChild(entry);
            else
                entry->release();
        }
        else if (item->isFolder() && (flags & kSubfolders))
        {
            const FNPath below(*static_cast<const FNPath*>(item));
            auto* entry = new FResourceEntry(true);
            entry->setName(name.text());
            if (!addFolderContents(*entry, below, flags, monitor, out))
            {
                entry->release();
                return false;
            }
            if ((flags & kSkipEmptyFolders) && entry->countEntries(false, true) == 0)
                entry->release();
            else
                folder.addChild(entry);
        }
    }
    return true;
}

bool FResourceArchive::copyMembers(FFileArchiveNode& folder, FStream& out, UProgressMonitor* monitor,
                                   std::vector<SavedRecord>& saved)
{
    CmStringValue name;
    FPath member;
    for (FFileArchiveNode* child = folder.firstChild(); child; child = child->nextSibling())
    {
        if (child->isDeleted())
            continue;
        if (child->isFolder())
        {
            if (!copyMembers(*child, out, monitor, saved))
                return false;
            continue;
        }
        auto* entry = static_cast<FResourceEntry*>(child);
        saved.push_back({entry, entry->recordFlags, entry->offset, entry->storedSize, entry->expandedSize});
        entry->getName(name);
        if (monitor)
            monitor->setText(name.text());
        // A member without stored bytes has nothing to open: it stays an empty member.
        if (!entry->isCached() && entry->storedSize <= 0)
        {
            const int64_t at = out.tell();
            if (at < 0 || at > INT32_MAX)
                return false;
            entry->offset = int32_t(at);
            entry->storedSize = entry->expandedSize = 0;
            entry->recordFlags &= ~FResourceEntry::kCompressed;
        }
        else
        {
            entry->getPath(member);
            FStream* in = openStream(member, kRead | kShareRead);
            if (!in)
                return false;
            const bool written = writeEntryData(*in, *entry, out);
            closeStream(in);
            if (!written)
                return false;
        }
        if (monitor)
            monitor->advance(1);
    }
    return true;
}

bool FResourceArchive::save(int32_t flags, const FNPath* target, UProgressMonitor* monitor)
{
    FFileArchiveNode* tree = root();
    if (!path_ || !stream_ || !tree)
        return false;
    if ((flags & kCompress) && !engine_)
        setCompressionEngine(nullptr);
    FNFileSystem& files = FNFileSystem::instance();
    FFileStream* out =
        target ? files.createStream(*target, kRead | kWrite | kShareRead) : files.createSafeStream(*path_);
    if (!out)
        return false;
    beginProgress(monitor, tree->countEntries(false, true));
    out->byteSwap = 0;
    std::vector<SavedRecord> saved;
    bool written = out->writeString(kHeader, false) == kHeaderSize && copyMembers(*tree, *out, monitor, saved) &&
                   writeDirectory(*tree, *out);
    if (monitor)
    {
        monitor->end();
        monitor->setCancelFlag(nullptr);
    }
    if (target)
    {
        written = written && out->lastError() == 0;
        files.closeStream(out);
    }
    else
        written = files.commitStream(out, written);
    if (!written)
    {
        // The archive stays as it was: its members keep their places in its own file.
        for (const SavedRecord& record : saved)
        {
            record.entry->recordFlags = record.flags;
            record.entry->offset = record.offset;
            record.entry->storedSize = record.storedSize;
            record.entry->expandedSize = record.expandedSize;
        }
        return false;
    }
    return open();
}

FStream* FResourceArchive::openStream(const FPath& path, int32_t flags, int32_t* errorCode, CmStringValue* errorText)
{
    if (path.isFile() && stream_ && !(flags & kWrite))
    {
        FFileArchiveNode* node = findNode(path);
        if (node && !node->isDeleted() && !node->isCached() && !node->isFolder() &&
            (static_cast<FResourceEntry*>(node)->recordFlags & FResourceEntry::kCompressed))
        {
            auto* entry = static_cast<FResourceEntry*>(node);
            if (entry->offset < 0 || entry->storedSize <= 0 || !engine_)
                return nullptr;
            auto* window = new FStreamProxy(stream_, entry->offset, entry->storedSize, 1);
            auto* expanding = new FCompressionStream(window, engine_);
            if (expanding->beginExpand(entry->expandedSize))
                return expanding;
            expanding->release();
            window->release();
            return nullptr;
        }
    }
    return FFileArchive::openStream(path, flags, errorCode, errorText);
}

bool FResourceArchive::closeStream(FStream* stream, int32_t* errorCode, CmStringValue* errorText)
{
    if (stream && stream->isKindOf("FCompressionStream"))
    {
        FStream* window = static_cast<FCompressionStream*>(stream)->innerStream();
        if (!window || !window->isKindOf("FStreamProxy") || static_cast<FStreamProxy*>(window)->stream() != stream_)
            return false;
        stream->release();
        return FFileArchive::closeStream(window, errorCode, errorText);
    }
    return FFileArchive::closeStream(stream, errorCode, errorText);
}

int64_t FResourceArchive::streamSize(FStream* stream)
{
    if (stream && stream->isKindOf("FCompressionStream"))
    {
        auto* expanding = static_cast<FCompressionStream*>(stream);
        FStream* window = expanding->innerStream();
        if (window && window->isKindOf("FStreamProxy") && static_cast<FStreamProxy*>(window)->stream() == stream_)
            return expanding->expandedSize();
    }
    return FFileArchive::streamSize(stream);
}
