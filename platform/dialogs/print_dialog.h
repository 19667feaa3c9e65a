#pragma once
// The print and page-setup dialogs. Both take the printer's settings as device-mode and device-names blocks and,
// when the user confirms, answer new blocks in their place (the old ones are freed); cancelled, they change
// nothing. The dialogs themselves are the driver's (platform/dialogs/dialog_driver.h).

#include "platform/memory/global_memory.h"
#include "platform/window/types.h"

struct PRINTDLG
{
    DWORD lStructSize = sizeof(PRINTDLG);
    HWND hwndOwner = nullptr;
    HGLOBAL hDevMode = nullptr;
    HGLOBAL hDevNames = nullptr;
    HDC hDC = nullptr; // out, with PD_RETURNDC
    DWORD Flags = 0;
    WORD nFromPage = 0;
    WORD nToPage = 0;
    WORD nMinPage = 0;
    WORD nMaxPage = 0;
    WORD nCopies = 1;
};

constexpr DWORD PD_SELECTION = 0x00000001; // in: select the selection; out: the user chose it
constexpr DWORD PD_PAGENUMS = 0x00000002;  // in: select the page range; out: the user chose it
constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400; // the default printer's settings, without showing the dialog
constexpr DWORD PD_USEDEVMODECOPIESANDCOLLATE = 0x00040000;

struct PAGESETUPDLG
{
    DWORD lStructSize = sizeof(PAGESETUPDLG);
    HWND hwndOwner = nullptr;
    HGLOBAL hDevMode = nullptr;
    HGLOBAL hDevNames = nullptr;
    DWORD Flags = 0;
    POINT ptPaperSize{};
    RECT rtMinMargin{};
    RECT rtMargin{}; // left, top, right and bottom margins
};

constexpr DWORD PSD_MARGINS = 0x00000002;
constexpr DWORD PSD_INTHOUSANDTHSOFINCHES = 0x00000004;
constexpr DWORD PSD_INHUNDREDTHSOFMILLIMETERS = 0x00000008;

// Errors that CommDlgExtendedError answers after a dialog failed (0 after a cancel).
constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD CDERR_MEMALLOCFAILURE = 0x0009;
constexpr DWORD PDERR_CREATEICFAILURE = 0x100A;
constexpr DWORD PDERR_NODEFAULTPRN = 0x1008;

BOOL PrintDlg(PRINTDLG* dialog);
BOOL PageSetupDlg(PAGESETUPDLG* dialog);
DWORD CommDlgExtendedError();
