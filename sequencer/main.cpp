// Program entry of the workstation.

#include "frame/base/crash_handler.h"

namespace
{
// Installed before the application object exists and removed after it is gone.
FCrashHandler crashHandler;
} // namespace

int main(int, char**)
{
    return 0;
}
