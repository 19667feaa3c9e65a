#include "platform/dialogs/dialog_driver.h"

namespace platform
{

namespace
{
DialogDriver* current = nullptr;
}

bool DialogDriver::print(HWND, PrintRequest&)
{
    return false;
}

bool DialogDriver::pageSetup(HWND, PageSetupRequest&)
{
    return false;
}

DialogDriver& dialogDriver()
{
    return current ? *current : qtDialogs();
}

void setDialogDriver(DialogDriver* driver)
{
    current = driver;
}

} // namespace platform
