// Program entry of the workstation.

#include "frame/base/crash_handler.h"
#include "frame/base/resource_loader.h"
#include "platform/shell/resources.h"

namespace
{
// Installed before the application object exists and removed after it is gone.
FCrashHandler crashHandler;
} // namespace

int main(int, char**)
{
    UResLoader::defaultLoader().setModule(GetModuleHandle(nullptr));
    return 0;
}
