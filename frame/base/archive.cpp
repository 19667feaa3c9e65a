#include "frame/base/archive.h"

#include "frame/base/object.h"
#include "frame/storage/stream.h"

#include <cstdint>
#include <limits>
#include <new>
#include <vector>

namespace
{

std::vector<FArchive::Hook>& beforeWriteHooks()
{
    // Built on first use, so that hooks registered by other files' static set-up find it; freed at exit.
    static std::vector<FArchive::Hook> hooks;
    return hooks;
}

} // namespace

FArchive::FArchive(FStream& stream, bool mode) : stream_(&stream), mode_(mode)
{
}

int32_t FArchive::classVersion() const
{
    return classVersion_;
}

int32_t FArchive::storedClassVersion(const char*)
{
    return 0;
}

bool FArchive::keepUntilClose(CmObject*)
{
    return false;
}

int64_t FArchive::bytesLeft() const
{
    if (limit_ < 0)
        return std::numeric_limits<int64_t>::max();
    const int64_t position = stream_->tell();
    return position < 0 || position > limit_ ? 0 : limit_ - position;
}

void FArchive::releaseWhenClosed(CmObject* object)
{
    if (object && !keepUntilClose(object))
        object->release();
}

void FArchive::fail(int32_t code)
{
    if (errorCode_ == 0)
        errorCode_ = code;
}

bool FArchive::addBeforeWriteHook(Hook hook)
{
    try
    {
        beforeWriteHooks().push_back(hook);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

void FArchive::runBeforeWriteHooks()
{
    for (Hook hook : beforeWriteHooks())
        if (hook)
            hook();
}
