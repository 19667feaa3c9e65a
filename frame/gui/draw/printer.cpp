#include "frame/gui/draw/printer.h"

#include "frame/base/archive.h"
#include "frame/base/hooks.h"
#include "frame/collect/default_pool.h"
#include "frame/gui/view/controller.h"
#include "frame/storage/stream.h"
#include "platform/base/locale_info.h"
#include "platform/dialogs/print_dialog.h"
#include "platform/print/printer.h"

#include <algorithm>
#include <cstring>
#include <string>

FCLASS_DEFINE(UPrinter, UPhysicalDrawDevice, 0)
FCLASS_DEFINE(USavePrinterSettings, CmObject, 0)

namespace
{

constexpr const char* kGroup = "UPrinter";
constexpr const char* kJobTitle = "Quenvar Framework Printout";
// Hundredths of a millimetre to thousandths of an inch (times ten).
constexpr double kInchFactor = 0.039375;

HGLOBAL devMode = nullptr;
HGLOBAL devNames = nullptr;
URect margins(1500, 1500, 1500, 1500);
bool inUse = false;
int32_t storedOrientation = 0;

HWND frameHandle()
{
    const UController* controller = UController::instance();
    return controller ? controller->getFrameHandle() : nullptr;
}

bool readMode(DEVMODE& mode)
{
    return UPrinter::ensureSettings() && platform::readDevMode(devMode, mode);
}

void writeMode(const DEVMODE& mode)
{
    std::memcpy(GlobalLock(devMode), &mode, sizeof mode);
    GlobalUnlock(devMode);
}

bool noHook()
{
    return true;
}

FInitializer printerSetUp(noHook, "UPrinter");
FTerminator printerShutDown(&UPrinter::releaseSettings, "UPrinter");

const bool hooksRegistered = []
{
    FDefaultPool::instance().addLoadHook(&UPrinter::loadSettings);
    FDefaultPool::instance().addSaveHook(&UPrinter::saveSettings);
    return true;
}();

} // namespace

UPrinter::UPrinter() = default;

UPrinter::UPrinter(const UPrinter& other) : UPhysicalDrawDevice(other)
{
}

UPrinter::~UPrinter()
{
    restoreObjects();
    if (ownsContext_ && context_)
        DeleteDC(context_);
}

bool UPrinter::startJob(UPrintRange* range)
{
    PRINTDLG dialog;
    dialog.hwndOwner = frameHandle();
    dialog.hDevMode = devMode;
    dialog.hDevNames = devNames;
    dialog.nCopies = 1;
    dialog.Flags = PD_RETURNDC | PD_USEDEVMODECOPIESANDCOLLATE;
    if (range && range->flags & UPrintRange::kPageRange)
    {
        dialog.nFromPage = dialog.nMinPage = 1;
        dialog.nToPage = dialog.nMaxPage = WORD(std::clamp(range->pageCount, 1, 0xFFFF));
    }
    else
        dialog.Flags |= PD_NOPAGENUMS;
    if (!range || !(range->flags & UPrintRange::kSelection))
        dialog.Flags |= PD_NOSELECTION;
    if (!PrintDlg(&dialog))
        return false;
    devMode = dialog.hDevMode;
    devNames = dialog.hDevNames;
    if (!dialog.hDC)
        return false;
    if (ownsContext_ && context_)
    {
        restoreObjects();
        DeleteDC(context_);
    }
    context_ = dialog.hDC;
    ownsContext_ = true;
    resetState();
    if (range)
    {
        range->flags = (dialog.Flags & PD_PAGENUMS ? UPrintRange::kPageRange : 0) |
                       (dialog.Flags & PD_SELECTION ? UPrintRange::kSelection : 0);
        range->firstPage = dialog.nFromPage;
        range->pageCount = int32_t(dialog.nToPage) - int32_t(dialog.nFromPage) + 1;
    }
    DOCINFO info;
    info.lpszDocName = kJobTitle;
    return StartDoc(context_, &info) > 0;
}

bool UPrinter::startPage()
{
    if (!context_ || StartPage(context_) < 1)
        return false;
    resetState();
    return true;
}

bool UPrinter::endPage()
{
    return context_ && EndPage(context_) > 0;
}

bool UPrinter::endJob()
{
    return context_ && EndDoc(context_) > 0;
}

bool UPrinter::prepare()
{
    inUse = true;
    return ensureSettings();
}

bool UPrinter::ensureSettings()
{
    if (devMode && devNames)
        return true;
    releaseSettings();
    PRINTDLG dialog;
    dialog.Flags = PD_RETURNDEFAULT;
    if (!PrintDlg(&dialog))
        return false;
    devMode = dialog.hDevMode;
    devNames = dialog.hDevNames;
    return devMode && devNames;
}

bool UPrinter::isLandscape()
{
    DEVMODE mode;
    return readMode(mode) && mode.dmOrientation == DMORIENT_LANDSCAPE;
}

bool UPrinter::setLandscape(bool landscape)
{
    DEVMODE mode;
    if (!readMode(mode))
        return false;
    mode.dmOrientation = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    mode.dmFields |= DM_ORIENTATION;
    writeMode(mode);
    return true;
}

int16_t UPrinter::getPaperSize()
{
    DEVMODE mode;
    return readMode(mode) ? mode.dmPaperSize : 0;
}

bool UPrinter::setPaperSize(int16_t code)
{
    DEVMODE mode;
    if (!readMode(mode))
        return false;
    mode.dmPaperSize = code;
    mode.dmFields |= DM_PAPERSIZE;
    writeMode(mode);
    return true;
}

void UPrinter::getMargins(float& left, float& top, float& right, float& bottom)
{
    left = float(margins.left) / 100.f;
    top = float(margins.top) / 100.f;
    right = float(margins.right) / 100.f;
    bottom = float(margins.bottom) / 100.f;
}

void UPrinter::setMargins(float left, float top, float right, float bottom)
{
    margins = URect(int32_t(left * 100.f), int32_t(top * 100.f), int32_t(right * 100.f), int32_t(bottom * 100.f));
}

bool UPrinter::pageSetupDialog()
{
    PAGESETUPDLG dialog;
    dialog.hwndOwner = frameHandle();
    dialog.hDevMode = devMode;
    dialog.hDevNames = devNames;
    dialog.Flags = PSD_MARGINS;
    margins.toRECT(dialog.rtMargin);
    char measure[2] = {};
    GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, measure, sizeof measure);
    const bool metric = measure[0] == '0';
    if (metric)
        dialog.Flags |= PSD_INHUNDREDTHSOFMILLIMETERS;
    else
    {
        for (LONG* side :
             {&dialog.rtMargin.left, &dialog.rtMargin.top, &dialog.rtMargin.right, &dialog.rtMargin.bottom})
            *side = LONG(*side * kInchFactor * 10 + 0.5);
        dialog.Flags |= PSD_INTHOUSANDTHSOFINCHES;
    }
    if (!PageSetupDlg(&dialog))
        return false;
    devMode = dialog.hDevMode;
    devNames = dialog.hDevNames;
    if (!metric)
        for (LONG* side :
             {&dialog.rtMargin.left, &dialog.rtMargin.top, &dialog.rtMargin.right, &dialog.rtMargin.bottom})
            *side = LONG(*side / kInchFactor / 10 + 0.5);
    margins.fromRECT(dialog.rtMargin);
    return true;
}

HDC UPrinter::createInfoContext()
{
    DEVMODE mode;
    std::string driver, device, output;
    if (!readMode(mode) || !platform::readDevNames(devNames, driver, device, output))
        return nullptr;
    return CreateIC(driver.c_str(), device.c_str(), output.c_str(), &mode);
}

bool UPrinter::getPageInfo(int32_t kind, float& horizontal, float& vertical)
{
    HDC dc = context_;
    HDC information = nullptr;
    if (!dc)
        dc = information = createInfoContext();
    if (!dc)
        return false;
    const auto caps = [dc](int index) { return float(GetDeviceCaps(dc, index)); };
    switch (kind)
    {
        case kPrintableDots:
            horizontal = caps(HORZRES);
            vertical = caps(VERTRES);
            break;
        case kPrintableMillimetres:
            horizontal = caps(HORZSIZE);
            vertical = caps(VERTSIZE);
            break;
        case kPaperDots:
            horizontal = caps(PHYSICALWIDTH);
            vertical = caps(PHYSICALHEIGHT);
            break;
        case kPaperMillimetres:
            horizontal = caps(PHYSICALWIDTH) * caps(HORZSIZE) / caps(HORZRES);
            vertical = caps(PHYSICALHEIGHT) * caps(VERTSIZE) / caps(VERTRES);
            break;
        case kOffsetDots:
            horizontal = caps(PHYSICALOFFSETX);
            vertical = caps(PHYSICALOFFSETY);
            break;
        case kOffsetMillimetres:
            horizontal = caps(PHYSICALOFFSETX) * caps(HORZSIZE) / caps(HORZRES);
            vertical = caps(PHYSICALOFFSETY) * caps(VERTSIZE) / caps(VERTRES);
            break;
        case kDotsPerInch:
            horizontal = caps(LOGPIXELSX);
            vertical = caps(LOGPIXELSY);
            break;
        default:
            break;
    }
    if (information)
        DeleteDC(information);
    return true;
}

float UPrinter::getDotsPerInch()
{
    float horizontal = 0.f;
    float vertical = 0.f;
    getPageInfo(kDotsPerInch, horizontal, vertical);
    return horizontal;
}

int32_t UPrinter::getDotsPerInchInt()
{
    return int32_t(getDotsPerInch());
}

void UPrinter::loadSettings()
{
    if (!inUse)
        return;
    FDefaults* group = FDefaultPool::instance().getDefaults(kGroup, 0, true);
    if (!group)
        return;
    if (const CmObject* stored = group->getObject("Margins", "URect"))
        margins = *static_cast<const URect*>(stored);
    storedOrientation = group->getInt("Orientation");
    if ((storedOrientation != 0) != isLandscape())
        setLandscape(storedOrientation != 0);
}

void UPrinter::saveSettings()
{
    if (!inUse)
        return;
    FDefaults* group = FDefaultPool::instance().getDefaults(kGroup, 0, true);
    if (!group)
        return;
    if (auto* stored = static_cast<URect*>(group->getObject("Margins", "URect")))
        *stored = margins;
    else
        group->restoreObject("Margins", new URect(margins));
    group->setInt("Orientation", isLandscape() ? 1 : 0);
}

bool UPrinter::releaseSettings()
{
    devMode = GlobalFree(devMode);
    devNames = GlobalFree(devNames);
    return true;
}

bool USavePrinterSettings::load(FArchive& archive)
{
    int32_t ignored = 0;
    return archive.stream().readInt32(ignored);
}

bool USavePrinterSettings::store(FArchive& archive) const
{
    return archive.stream().writeInt32(0);
}
