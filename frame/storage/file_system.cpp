#include "frame/storage/file_system.h"

#include "frame/base/text_utilities.h"
#include "frame/gui/dialogs/progress_monitor.h"
#include "frame/gui/skin/translated_string.h"
#include "frame/storage/native_file_system.h"
#include "frame/storage/path.h"
#include "frame/storage/stream.h"

#include <climits>
#include <memory>
#include <sys/stat.h>
#include <vector>

FCLASS_DEFINE_NO_FACTORY(FFileSystem, FShared, 0)
FCLASS_DEFINE(FFileIterator, FShared, 0)

namespace
{

const UTranslatedString kCopyingFile("Copying File: ");

} // namespace

FStream* FFileSystem::createStream(const FPath&, int32_t, int32_t*, CmStringValue*)
{
    return nullptr;
}

FStream* FFileSystem::openStream(const FPath&, int32_t, int32_t*, CmStringValue*)
{
    return nullptr;
}

bool FFileSystem::closeStream(FStream*, int32_t*, CmStringValue*)
{
    return false;
}

bool FFileSystem::deleteFile(const FPath&)
{
    return false;
}

bool FFileSystem::exists(const FPath&)
{
    return false;
}

bool FFileSystem::rename(FPath&, const char*)
{
    return false;
}

bool FFileSystem::move(FPath&, const FPath&, bool)
{
    return false;
}

FPath* FFileSystem::copy(const FPath& source, FPath& destination, UProgressMonitor* monitor)
{
    return copyBetween(*this, source, *this, destination, monitor, false);
}

bool FFileSystem::createFolder(FPath&)
{
    return false;
}

FPath* FFileSystem::selectFolder(const char*, FPath*)
{
    return nullptr;
}

FPath* FFileSystem::selectExistingFolder(const char*, FPath*)
{
    return nullptr;
}

bool FFileSystem::setCurrentFolder(const FPath&)
{
    return false;
}

bool FFileSystem::volumeInfo(const FPath&, CmStringValue&)
{
    return false;
}

bool FFileSystem::removeFolder(const FPath&, bool)
{
    return false;
}

bool FFileSystem::getFileTimes(const FPath&, CmTime&, CmTime&)
{
    return true;
}

int64_t FFileSystem::streamSize(FStream*)
{
    return 0;
}

int32_t FFileSystem::getFileInfo(const FPath&)
{
    return 0;
}

bool FFileSystem::isValidName(CmStringValue&)
{
    return true;
}

FFileIterator* FFileSystem::newIterator(const FPath&)
{
    return nullptr;
}

int32_t FFileSystem::countEntries(const FPath& folder, bool includeFolders, bool recursive)
{
    std::unique_ptr<FFileIterator, void (*)(FFileIterator*)> entries(newIterator(folder),
                                                                     [](FFileIterator* i) { i->release(); });
    if (!entries)
        return 0;
    entries->rewind();
    // Entries are overwritten by the next step: subfolders are counted from copies once the listing is done.
    std::vector<FPath*> subfolders;
    int32_t count = 0;
    while (FPath* entry = entries->next())
    {
        if (entry->isFolder())
        {
            count += includeFolders ? 1 : 0;
            // Copies of the file system's own path class.
            if (recursive)
                if (auto* copy = static_cast<FPath*>(entry->clone()))
                    subfolders.push_back(copy);
        }
        else
            ++count;
    }
    entries.reset();
    for (FPath* subfolder : subfolders)
    {
        count += countEntries(*subfolder, includeFolders, recursive);
        subfolder->release();
    }
    return count;
}

char* FFileSystem::formatSize(double count, char* buffer)
{
    return formatByteSize(buffer, count);
}

FPath* FFileSystem::copyBetween(FFileSystem& sourceSystem, const FPath& source, FFileSystem& destinationSystem,
                                FPath& destination, UProgressMonitor* monitor, bool overwrite)
{
    if (!sourceSystem.exists(source) || (!overwrite && destinationSystem.exists(destination)))
        return nullptr;
    FStream* in = sourceSystem.openStream(source, kRead | kShareRead);
    if (!in)
        return nullptr;
    // Native destinations are written beside the target and put in its place when complete.
    const bool native = destinationSystem.isKindOf("FNFileSystem") && destination.isKindOf("FNPath");
    auto& files = static_cast<FNFileSystem&>(destinationSystem);
    FStream* out = nullptr;
    if (native)
    {
        FNPath folder(static_cast<const FNPath&>(destination));
        // The copy gets the permissions of the file it replaces, else those of the source.
        CmStringValue text;
        struct stat info;
        destination.getFullPath(text);
        mode_t mode = 0600;
        if (::stat(text.text(), &info) == 0)
            mode = info.st_mode & 0777;
        else if (source.isKindOf("FNPath") && (source.getFullPath(text), ::stat(text.text(), &info) == 0))
            mode = info.st_mode & 0777;
        if (files.createFolder(folder))
            out = files.createSafeStream(static_cast<const FNPath&>(destination), nullptr, int32_t(mode));
    }
    else
        out = destinationSystem.createStream(destination, kWrite);
    if (!out)
    {
        sourceSystem.closeStream(in);
        return nullptr;
    }
    // Sizes of 2 GB and more are shown in proportion, since the indicator counts in 32 bits.
    int64_t size = sourceSystem.streamSize(in);
    if (size <= 0)
        size = sourceSystem.getFileInfo(source);
    if (size < 1)
        monitor = nullptr;
    const int64_t maximum = size > INT32_MAX ? INT32_MAX : size;
    bool cancelled = false;
    if (monitor)
    {
        monitor->setCancelFlag(&cancelled);
        monitor->begin();
        monitor->setMinimum(0);
        monitor->setMaximum(int32_t(maximum));
        monitor->setPosition(0);
        CmStringValue text(kCopyingFile.text());
        text.append(source.name());
        monitor->setText(text.text());
    }
    std::vector<char> block(kCopyBlock);
    bool failed = false;
    int64_t position = 0;
    for (;;)
    {
        const int32_t got = in->read(block.data(), kCopyBlock);
        if (got < 0 || (got > 0 && out->write(block.data(), got) != got))
        {
            failed = true;
            break;
        }
        if (got == 0)
            break;
        position += got;
        if (monitor)
        {
            monitor->setPosition(int32_t(size > INT32_MAX ? position * maximum / size : position));
            if (cancelled)
                break;
        }
    }
    // A read error looks like the end of the file to the caller of read: the file stream has recorded it.
    if (in->isKindOf("FFileStream") && static_cast<FFileStream*>(in)->lastError() != 0)
        failed = true;
    if (monitor)
    {
        monitor->end();
        monitor->setCancelFlag(nullptr);
    }
    sourceSystem.closeStream(in);
    const bool keep = !failed && !cancelled;
    if (native)
        return files.commitStream(static_cast<FFileStream*>(out), keep) && keep ? &destination : nullptr;
    int32_t closeError = 0;
    destinationSystem.closeStream(out, &closeError);
    if (keep && closeError == 0)
        return &destination;
    destinationSystem.deleteFile(destination);
    return nullptr;
}
