#include "platform/dialogs/print_dialog.h"

#include "platform/base/locale_info.h"
#include "platform/dialogs/dialog_driver.h"
#include "platform/print/printer.h"

#include <algorithm>
#include <cstring>

namespace
{

DWORD lastError = 0;

BOOL fail(DWORD error)
{
    lastError = error;
    return FALSE;
}

// The printer named by the blocks while it is listed, else the default printer, with its settings.
struct Held
{
    std::string device;
    std::string output;
    DEVMODE mode;
    bool isDefault = false;
};

bool resolve(HGLOBAL devMode, HGLOBAL devNames, Held& held)
{
    const std::vector<std::string> printers = platform::printerNames();
    if (printers.empty())
        return false;
    std::string driver;
    if (!platform::readDevNames(devNames, driver, held.device, held.output) ||
        std::find(printers.begin(), printers.end(), held.device) == printers.end())
    {
        held.device = platform::defaultPrinterName();
        held.output.clear();
    }
    held.isDefault = held.device == platform::defaultPrinterName();
    DEVMODE stored;
    if (platform::readDevMode(devMode, stored) &&
        std::strncmp(stored.dmDeviceName, held.device.c_str(), sizeof stored.dmDeviceName - 1) == 0)
        held.mode = stored;
    else
        held.mode = platform::defaultDevMode(held.device);
    return true;
}

// The printer and settings a dialog chose; false when the printer is not listed.
bool take(Held& held, const std::string& device, const std::string& output, const DEVMODE& mode)
{
    const std::vector<std::string> printers = platform::printerNames();
    if (std::find(printers.begin(), printers.end(), device) == printers.end())
        return false;
    held.device = device;
    held.output = output;
    held.mode = mode;
    held.isDefault = device == platform::defaultPrinterName();
    std::memset(held.mode.dmDeviceName, 0, sizeof held.mode.dmDeviceName);
    std::strncpy(held.mode.dmDeviceName, device.c_str(), sizeof held.mode.dmDeviceName - 1);
    return true;
}

// New blocks for the settings in place of the caller's; false, the caller's kept, when memory ran out.
bool hand(const Held& held, HGLOBAL& devMode, HGLOBAL& devNames)
{
    const char* driver =
        held.device == platform::kPdfPrinterName ? platform::kPdfDriverName : platform::kQueueDriverName;
    HGLOBAL mode = platform::makeDevMode(held.mode);
    HGLOBAL names = platform::makeDevNames(driver, held.device, held.output, held.isDefault);
    if (!mode || !names)
    {
        GlobalFree(mode);
        GlobalFree(names);
        return false;
    }
    GlobalFree(devMode);
    GlobalFree(devNames);
    devMode = mode;
    devNames = names;
    return true;
}

} // namespace

BOOL PrintDlg(PRINTDLG* dialog)
{
    lastError = 0;
    if (!dialog || dialog->lStructSize != sizeof(PRINTDLG))
        return fail(CDERR_STRUCTSIZE);
    Held held;
    if (!resolve(dialog->hDevMode, dialog->hDevNames, held))
        return fail(PDERR_NODEFAULTPRN);
    if (!(dialog->Flags & PD_RETURNDEFAULT))
    {
        platform::PrintRequest request;
        request.printers = platform::printerNames();
        request.printer = held.device;
        request.output = held.output;
        request.mode = held.mode;
        if (!(dialog->Flags & PD_USEDEVMODECOPIESANDCOLLATE))
            request.mode.dmCopies = SHORT(std::max<WORD>(dialog->nCopies, 1));
        request.selectionAllowed = !(dialog->Flags & PD_NOSELECTION);
        request.pageNumbersAllowed = !(dialog->Flags & PD_NOPAGENUMS);
        request.minPage = dialog->nMinPage;
        request.maxPage = dialog->nMaxPage;
        request.fromPage = dialog->nFromPage;
        request.toPage = dialog->nToPage;
        request.range = dialog->Flags & PD_PAGENUMS    ? platform::PrintRequest::Range::Pages
                        : dialog->Flags & PD_SELECTION ? platform::PrintRequest::Range::Selection
                                                       : platform::PrintRequest::Range::All;
        if (!platform::dialogDriver().print(dialog->hwndOwner, request))
            return FALSE;
        if (!take(held, request.printer, request.output, request.mode))
            return fail(PDERR_NODEFAULTPRN);
        dialog->Flags &= ~(PD_SELECTION | PD_PAGENUMS);
        if (request.range == platform::PrintRequest::Range::Selection)
            dialog->Flags |= PD_SELECTION;
        else if (request.range == platform::PrintRequest::Range::Pages)
            dialog->Flags |= PD_PAGENUMS;
        dialog->nFromPage = WORD(std::clamp(request.fromPage, 0, 0xFFFF));
        dialog->nToPage = WORD(std::clamp(request.toPage, 0, 0xFFFF));
        if (!(dialog->Flags & PD_USEDEVMODECOPIESANDCOLLATE))
        {
            dialog->nCopies = WORD(std::max<SHORT>(held.mode.dmCopies, 1));
            held.mode.dmCopies = 1;
        }
    }
    if (!hand(held, dialog->hDevMode, dialog->hDevNames))
        return fail(CDERR_MEMALLOCFAILURE);
    dialog->hDC = nullptr;
    if (dialog->Flags & PD_RETURNDC)
    {
        dialog->hDC = CreateDC(nullptr, held.device.c_str(), held.output.c_str(), &held.mode);
        if (!dialog->hDC)
            return fail(PDERR_CREATEICFAILURE);
    }
    return TRUE;
}

BOOL PageSetupDlg(PAGESETUPDLG* dialog)
{
    lastError = 0;
    if (!dialog || dialog->lStructSize != sizeof(PAGESETUPDLG))
        return fail(CDERR_STRUCTSIZE);
    Held held;
    if (!resolve(dialog->hDevMode, dialog->hDevNames, held))
        return fail(PDERR_NODEFAULTPRN);
    platform::PageSetupRequest request;
    request.printers = platform::printerNames();
    request.printer = held.device;
    request.output = held.output;
    request.mode = held.mode;
    request.inches = dialog->Flags & PSD_INTHOUSANDTHSOFINCHES       ? true
                     : dialog->Flags & PSD_INHUNDREDTHSOFMILLIMETERS ? false
                                                                     : platform::usesInches();
    if (dialog->Flags & PSD_MARGINS)
        request.margins = dialog->rtMargin;
    else
    {
        const LONG margin = request.inches ? 1000 : 2500;
        request.margins = RECT{margin, margin, margin, margin};
    }
    if (!platform::dialogDriver().pageSetup(dialog->hwndOwner, request))
        return FALSE;
    if (!take(held, request.printer, request.output, request.mode))
        return fail(PDERR_NODEFAULTPRN);
    if (!hand(held, dialog->hDevMode, dialog->hDevNames))
        return fail(CDERR_MEMALLOCFAILURE);
    dialog->rtMargin = request.margins;
    dialog->Flags |= PSD_MARGINS | (request.inches ? PSD_INTHOUSANDTHSOFINCHES : PSD_INHUNDREDTHSOFMILLIMETERS);
    return TRUE;
}

DWORD CommDlgExtendedError()
{
    return lastError;
}
