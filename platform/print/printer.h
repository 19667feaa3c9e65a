#pragma once
// Printers: the system's print queues (CUPS) and "Print to File (PDF)", a printer's settings as a device mode and
// device names in global memory blocks, printer contexts and the document calls. A job's context paints with a
// painter on a full-page printer at 1200 dots per inch, so text stays text; an information context only measures.

#include "platform/memory/global_memory.h"
#include "platform/window/types.h"

#include <memory>
#include <string>
#include <vector>

class QPrinter;

// The settings of a printer.
struct DEVMODE
{
    char dmDeviceName[32] = {};
    WORD dmSize = sizeof(DEVMODE);
    DWORD dmFields = 0;
    SHORT dmOrientation = 1;
    SHORT dmPaperSize = 0;   // the platform's paper codes (QPageSize::windowsId)
    SHORT dmPaperLength = 0; // tenths of a millimetre: the paper when its code is unknown
    SHORT dmPaperWidth = 0;
    SHORT dmCopies = 1;
    SHORT dmCollate = 0;
};

constexpr DWORD DM_ORIENTATION = 0x0001;
constexpr DWORD DM_PAPERSIZE = 0x0002;
constexpr DWORD DM_PAPERLENGTH = 0x0004;
constexpr DWORD DM_PAPERWIDTH = 0x0008;
constexpr DWORD DM_COPIES = 0x0100;
constexpr DWORD DM_COLLATE = 0x8000;
constexpr SHORT DMORIENT_PORTRAIT = 1;
constexpr SHORT DMORIENT_LANDSCAPE = 2;
constexpr SHORT DMPAPER_LETTER = 1;
constexpr SHORT DMPAPER_A4 = 9;

// The names of a printer: offsets (in characters from the start of the block) of the driver, device and output
// texts that follow the record.
struct DEVNAMES
{
    WORD wDriverOffset = 0;
    WORD wDeviceOffset = 0;
    WORD wOutputOffset = 0;
    WORD wDefault = 0;
};
constexpr WORD DN_DEFAULTPRN = 0x0001;

struct DOCINFO
{
    int cbSize = sizeof(DOCINFO);
    const char* lpszDocName = nullptr;
    const char* lpszOutput = nullptr; // a file instead of the printer's output
    const char* lpszDatatype = nullptr;
    DWORD fwType = 0;
};
constexpr int SP_ERROR = -1;

// Device capabilities of printer contexts.
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int PHYSICALWIDTH = 110;
constexpr int PHYSICALHEIGHT = 111;
constexpr int PHYSICALOFFSETX = 112;
constexpr int PHYSICALOFFSETY = 113;

// A context of a listed printer with the mode's settings (null mode: the printer's defaults); null for a printer
// that is not listed. CreateIC's context measures only. Freed with DeleteDC.
HDC CreateDC(const char* driver, const char* device, const char* output, const DEVMODE* mode);
HDC CreateIC(const char* driver, const char* device, const char* output, const DEVMODE* mode);
// Opens the document on a job context: its title, and the output file when given. A positive job number, or
// SP_ERROR (an information context, a document already open, an output that cannot be written).
int StartDoc(HDC dc, const DOCINFO* info);
// Page calls answer a positive value on success, SP_ERROR otherwise. Drawing reaches the paper between StartPage
// and EndPage.
int StartPage(HDC dc);
int EndPage(HDC dc);
int EndDoc(HDC dc);
int AbortDoc(HDC dc);
// A capability of a printer context; 0 for other contexts and unknown indexes.
int GetDeviceCaps(HDC dc, int index);

namespace platform
{

inline constexpr const char* kPdfPrinterName = "Print to File (PDF)";
inline constexpr const char* kPdfDriverName = "pdf";
inline constexpr const char* kQueueDriverName = "cups";

// The system's print queues, then the PDF printer.
std::vector<std::string> printerNames();
// The system's default queue, else its first, else the PDF printer; empty when there is no printer at all.
std::string defaultPrinterName();
// Replaces the list of printers (tests); null gives the system's list back.
void setPrintersForTesting(const std::vector<std::string>* names);

// The settings a printer starts with: its default paper (for the PDF printer A4, or Letter where inches are used),
// portrait, one copy.
DEVMODE defaultDevMode(const std::string& printer);
// Global memory blocks of the settings; null when memory ran out.
HGLOBAL makeDevMode(const DEVMODE& mode);
HGLOBAL makeDevNames(const std::string& driver, const std::string& device, const std::string& output, bool isDefault);
// The texts of a device-names block; false for a block too small or not terminated.
bool readDevNames(HGLOBAL block, std::string& driver, std::string& device, std::string& output);
// A device mode block's record; false for a block too small.
bool readDevMode(HGLOBAL block, DEVMODE& mode);

// A full-page printer at 1200 dots per inch for a listed printer, its output file and the mode's settings (an
// unknown paper code leaves the page as it was); null for a printer that is not listed.
std::unique_ptr<QPrinter> makePrinter(const std::string& device, const std::string& output, const DEVMODE* mode);
// The paper, orientation and copies of a printer written into a mode.
void readPrinterSettings(const QPrinter& printer, DEVMODE& mode);

} // namespace platform
