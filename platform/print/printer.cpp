#include "platform/print/printer.h"

#include "platform/base/locale_info.h"
#include "platform/window/paint.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

using platform::DeviceContext;

namespace
{

constexpr int kDotsPerInch = 1200;

std::optional<std::vector<std::string>>& testPrinters()
{
    static std::optional<std::vector<std::string>> names;
    return names;
}

std::vector<std::string> systemQueues()
{
    std::vector<std::string> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        names.push_back(name.toStdString());
    return names;
}

bool isListed(const std::string& device)
{
    const std::vector<std::string> names = platform::printerNames();
    return std::find(names.begin(), names.end(), device) != names.end();
}

// The job behind a printer context. The painter is open from StartDoc to EndDoc.
struct PrintJob
{
    std::unique_ptr<QPrinter> printer;
    QPainter painter;
    bool measuresOnly = false;
    int pages = 0;
    bool pageOpen = false;

    ~PrintJob()
    {
        if (painter.isActive())
        {
            printer->abort();
            painter.end();
        }
    }
};

int nextJobNumber = 1;

PrintJob* jobOf(HDC dc)
{
    if (!platform::isLiveContext(dc) || dc->kind != DeviceContext::Kind::Printer)
        return nullptr;
    return static_cast<PrintJob*>(dc->job.get());
}

HDC createContext(const char* device, const char* output, const DEVMODE* mode, bool measuresOnly)
{
    if (!device)
        return nullptr;
    auto job = std::make_shared<PrintJob>();
    job->printer = platform::makePrinter(device, output ? output : "", mode);
    if (!job->printer)
        return nullptr;
    job->measuresOnly = measuresOnly;
    const QRect page(0, 0, job->printer->width(), job->printer->height());
    return platform::createPrinterDC(std::move(job), page);
}

int rounded(double value)
{
    return int(std::lround(value));
}

} // namespace

namespace platform
{

std::vector<std::string> printerNames()
{
    if (testPrinters())
        return *testPrinters();
    std::vector<std::string> names = systemQueues();
    names.push_back(kPdfPrinterName);
    return names;
}

std::string defaultPrinterName()
{
    const std::vector<std::string> names = printerNames();
    if (names.empty())
        return {};
    if (!testPrinters())
    {
        const std::string system = QPrinterInfo::defaultPrinterName().toStdString();
        if (!system.empty() && std::find(names.begin(), names.end(), system) != names.end())
            return system;
    }
    return names.front();
}

void setPrintersForTesting(const std::vector<std::string>* names)
{
    if (names)
        testPrinters() = *names;
    else
        testPrinters().reset();
}

DEVMODE defaultDevMode(const std::string& printer)
{
    DEVMODE mode;
    std::strncpy(mode.dmDeviceName, printer.c_str(), sizeof mode.dmDeviceName - 1);
    mode.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES | DM_COLLATE;
    QPageSize paper(usesInches() ? QPageSize::Letter : QPageSize::A4);
    if (printer != kPdfPrinterName)
    {
        const QPageSize queuePaper = QPrinterInfo::printerInfo(QString::fromStdString(printer)).defaultPageSize();
        if (queuePaper.isValid())
            paper = queuePaper;
    }
    mode.dmPaperSize = SHORT(paper.windowsId());
    const QSizeF millimetres = paper.size(QPageSize::Millimeter);
    mode.dmPaperWidth = SHORT(std::lround(millimetres.width() * 10));
    mode.dmPaperLength = SHORT(std::lround(millimetres.height() * 10));
    return mode;
}

HGLOBAL makeDevMode(const DEVMODE& mode)
{
    HGLOBAL block = GlobalAlloc(sizeof(DEVMODE));
    if (block)
    {
        std::memcpy(GlobalLock(block), &mode, sizeof mode);
        GlobalUnlock(block);
    }
    return block;
}

bool readDevMode(HGLOBAL block, DEVMODE& mode)
{
    if (GlobalSize(block) < sizeof(DEVMODE))
        return false;
    std::memcpy(&mode, GlobalLock(block), sizeof mode);
    GlobalUnlock(block);
    mode.dmDeviceName[sizeof mode.dmDeviceName - 1] = 0;
    return true;
}

HGLOBAL makeDevNames(const std::string& driver, const std::string& device, const std::string& output, bool isDefault)
{
    const size_t size = sizeof(DEVNAMES) + driver.size() + device.size() + output.size() + 3;
    if (size > 0xFFFF)
        return nullptr;
    HGLOBAL block = GlobalAlloc(size);
    if (!block)
        return nullptr;
    auto* bytes = static_cast<char*>(GlobalLock(block));
    DEVNAMES names;
    size_t at = sizeof(DEVNAMES);
    const auto put = [&](const std::string& text) -> WORD
    {
        const size_t offset = at;
        std::memcpy(bytes + at, text.c_str(), text.size() + 1);
        at += text.size() + 1;
        return WORD(offset);
    };
    names.wDriverOffset = put(driver);
    names.wDeviceOffset = put(device);
    names.wOutputOffset = put(output);
    names.wDefault = isDefault ? DN_DEFAULTPRN : 0;
    std::memcpy(bytes, &names, sizeof names);
    GlobalUnlock(block);
    return block;
}

bool readDevNames(HGLOBAL block, std::string& driver, std::string& device, std::string& output)
{
    const size_t size = GlobalSize(block);
    if (size < sizeof(DEVNAMES))
        return false;
    const auto* bytes = static_cast<const char*>(GlobalLock(block));
    DEVNAMES names;
    std::memcpy(&names, bytes, sizeof names);
    const auto text = [&](WORD offset, std::string& out)
    {
        if (offset < sizeof(DEVNAMES) || offset >= size)
            return false;
        const void* end = std::memchr(bytes + offset, 0, size - offset);
        if (!end)
            return false;
        out.assign(bytes + offset, static_cast<const char*>(end));
        return true;
    };
    const bool ok =
        text(names.wDriverOffset, driver) && text(names.wDeviceOffset, device) && text(names.wOutputOffset, output);
    GlobalUnlock(block);
    return ok;
}

std::unique_ptr<QPrinter> makePrinter(const std::string& device, const std::string& output, const DEVMODE* mode)
{
    if (!isListed(device))
        return nullptr;
    std::unique_ptr<QPrinter> printer;
    if (device == kPdfPrinterName)
    {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(output));
    }
    else
    {
        printer = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(QString::fromStdString(device)),
                                             QPrinter::HighResolution);
        if (!output.empty())
            printer->setOutputFileName(QString::fromStdString(output));
    }
    printer->setResolution(kDotsPerInch);
    printer->setFullPage(true);
    const DEVMODE start = mode ? *mode : defaultDevMode(device);
    const QPageSize::PageSizeId id = QPageSize::id(start.dmPaperSize);
    if (start.dmPaperSize > 0 && id != QPageSize::Custom)
        printer->setPageSize(QPageSize(id));
    else if (start.dmPaperWidth > 0 && start.dmPaperLength > 0)
        printer->setPageSize(
            QPageSize(QSizeF(start.dmPaperWidth / 10.0, start.dmPaperLength / 10.0), QPageSize::Millimeter));
    printer->setPageOrientation(start.dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                          : QPageLayout::Portrait);
    printer->setCopyCount(std::max<int>(1, start.dmCopies));
    printer->setCollateCopies(start.dmCollate != 0);
    printer->setPageMargins(QMarginsF(0, 0, 0, 0));
    return printer;
}

void readPrinterSettings(const QPrinter& printer, DEVMODE& mode)
{
    const QPageLayout layout = printer.pageLayout();
    mode.dmFields |= DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES;
    mode.dmOrientation = layout.orientation() == QPageLayout::Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    mode.dmPaperSize = SHORT(layout.pageSize().windowsId());
    const QSizeF millimetres = layout.pageSize().size(QPageSize::Millimeter);
    mode.dmPaperWidth = SHORT(std::lround(millimetres.width() * 10));
    mode.dmPaperLength = SHORT(std::lround(millimetres.height() * 10));
    mode.dmCopies = SHORT(std::clamp(printer.copyCount(), 1, 9999));
}

} // namespace platform

HDC CreateDC(const char*, const char* device, const char* output, const DEVMODE* mode)
{
    return createContext(device, output, mode, false);
}

HDC CreateIC(const char*, const char* device, const char* output, const DEVMODE* mode)
{
    return createContext(device, output, mode, true);
}

int StartDoc(HDC dc, const DOCINFO* info)
{
    PrintJob* job = jobOf(dc);
    if (!job || job->measuresOnly || job->painter.isActive())
        return SP_ERROR;
    if (info && info->lpszDocName)
        job->printer->setDocName(QString::fromUtf8(info->lpszDocName));
    if (info && info->lpszOutput)
        job->printer->setOutputFileName(QString::fromUtf8(info->lpszOutput));
    if (job->printer->outputFormat() == QPrinter::PdfFormat && job->printer->outputFileName().isEmpty())
        return SP_ERROR;
    if (!job->painter.begin(job->printer.get()))
        return SP_ERROR;
    job->pages = 0;
    return nextJobNumber++;
}

int StartPage(HDC dc)
{
    PrintJob* job = jobOf(dc);
    if (!job || !job->painter.isActive() || job->pageOpen)
        return SP_ERROR;
    // The painter's start opened the first page; every later one is a new page.
    if (job->pages > 0 && !job->printer->newPage())
        return SP_ERROR;
    ++job->pages;
    job->pageOpen = true;
    dc->pagePainter = &job->painter;
    return 1;
}

int EndPage(HDC dc)
{
    PrintJob* job = jobOf(dc);
    if (!job || !job->pageOpen)
        return SP_ERROR;
    job->pageOpen = false;
    dc->pagePainter = nullptr;
    return 1;
}

int EndDoc(HDC dc)
{
    PrintJob* job = jobOf(dc);
    if (!job || !job->painter.isActive())
        return SP_ERROR;
    job->pageOpen = false;
    dc->pagePainter = nullptr;
    return job->painter.end() ? 1 : SP_ERROR;
}

int AbortDoc(HDC dc)
{
    PrintJob* job = jobOf(dc);
    if (!job || !job->painter.isActive())
        return SP_ERROR;
    job->pageOpen = false;
    dc->pagePainter = nullptr;
    job->printer->abort();
    job->painter.end();
    return 1;
}

int GetDeviceCaps(HDC dc, int index)
{
    const PrintJob* job = jobOf(dc);
    if (!job)
        return 0;
    const QPrinter& printer = *job->printer;
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    switch (index)
    {
        case HORZRES:
            return printer.width();
        case VERTRES:
            return printer.height();
        case HORZSIZE:
            return printer.widthMM();
        case VERTSIZE:
            return printer.heightMM();
        case LOGPIXELSX:
            return printer.logicalDpiX();
        case LOGPIXELSY:
            return printer.logicalDpiY();
        case PHYSICALWIDTH:
            return rounded(paper.width());
        case PHYSICALHEIGHT:
            return rounded(paper.height());
        case PHYSICALOFFSETX:
            return rounded(page.left() - paper.left());
        case PHYSICALOFFSETY:
            return rounded(page.top() - paper.top());
        default:
            return 0;
    }
}
