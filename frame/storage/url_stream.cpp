#include "frame/storage/url_stream.h"

#include "frame/base/hooks.h"
#include "frame/storage/file_stream.h"
#include "frame/storage/native_file_system.h"
#include "frame/storage/native_path.h"

FCLASS_DEFINE_NOT_FROM_DATA(FUrlStream, NStream, 0)
FCLASS_DEFINE_NOT_FROM_DATA(FUrlFileHandler, FUrlHandler, 0)

namespace
{

FUrlHandler* makeFileHandler(FUrl* url)
{
    return new FUrlFileHandler(url);
}

bool registerFileProtocol()
{
    return FUrlHandler::registerProtocol("file", 0, makeFileHandler);
}

FInitializer fileProtocol(registerFileProtocol, "FUrlFileHandler");

} // namespace

FUrlFileHandler::FUrlFileHandler(const FUrlFileHandler& other)
    : FUrlHandler(other), contentLength_(other.contentLength_)
{
    if (stream_)
        stream_->retain();
}

bool FUrlFileHandler::open()
{
    if (!url_)
        return false;
    close();
    CmStringValue file(url_->file());
    FUrl::decodeEscapes(file);
    CmStringValue text("/");
    text.append(file);
    FNFileSystem& files = FNFileSystem::instance();
    FFileStream* stream =
        files.openStream(FNPath(text.text(), FNPath::kFile), FNFileSystem::kRead | FNFileSystem::kShareRead);
    if (!stream)
        return false;
    const int64_t size = files.streamSize(stream);
    contentLength_ = size >= 0 && size <= INT32_MAX ? int32_t(size) : 0;
    stream->retain();
    stream_ = stream;
    return true;
}

bool FUrlFileHandler::close()
{
    if (!stream_)
        return false;
    auto* stream = static_cast<FFileStream*>(stream_);
    stream_ = nullptr;
    FNFileSystem::instance().closeStream(stream);
    stream->release();
    return true;
}

// ---------------------------------------------------------------------------------------------------------------------
// The native file system's URL branches

FStream* FNFileSystem::openStream(FUrl& url, int32_t flags)
{
    return (flags & kRead) && !(flags & kWrite) ? openUrlStream(url) : nullptr;
}

FStream* FNFileSystem::openUrlStream(FUrl& url)
{
    if (!url.findHandler() || !url.handler()->open())
        return nullptr;
    // The caller's reference, which closeStream gives back; the handler keeps its own until it closes.
    FStream* stream = url.handler()->getStream();
    if (stream)
        stream->retain();
    return stream;
}
