#pragma once
// Test double of the main loop's step after each platform message: flush every deferred change, dispatch the
// messenger, flush again, on the calling thread as the main thread.

#include "frame/collect/dependencies.h"
#include "frame/collect/messenger.h"

namespace ardevorz::testing
{

inline void runMainLoopStep()
{
    FDependencies::instance()->flushDeferred(nullptr);
    FMessenger::instance()->dispatch();
    FDependencies::instance()->flushDeferred(nullptr);
}

} // namespace ardevorz::testing
