#pragma once
// The seam between the common dialogs and what shows them: the Qt dialogs (non-native) in the program, a scripted
// driver in tests. A driver fills in the request and answers true when the user confirmed, false when cancelled.

#include "platform/print/printer.h"
#include "platform/window/types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform
{

// The print dialog: which printer, its settings, copies and which pages.
struct PrintRequest
{
    enum class Range
    {
        All,
        Selection,
        Pages,
    };
    std::vector<std::string> printers;
    std::string printer;
    std::string output; // the file the PDF printer writes
    DEVMODE mode;
    bool selectionAllowed = false;
    bool pageNumbersAllowed = false;
    int32_t minPage = 1;
    int32_t maxPage = 1;
    int32_t fromPage = 1;
    int32_t toPage = 1;
    Range range = Range::All;
};

// The page-setup dialog: the printer, paper and orientation, and the margins (left, top, right, bottom) in
// thousandths of an inch or hundredths of a millimetre.
struct PageSetupRequest
{
    std::vector<std::string> printers;
    std::string printer;
    std::string output;
    DEVMODE mode;
    RECT margins{};
    bool inches = false;
};

class DialogDriver
{
public:
    virtual ~DialogDriver() = default;
    // Both cancel unless a driver shows them.
    virtual bool print(HWND owner, PrintRequest& request);
    virtual bool pageSetup(HWND owner, PageSetupRequest& request);
};

// The driver in use: the Qt dialogs unless a test set another.
DialogDriver& dialogDriver();
// Null gives the Qt dialogs back.
void setDialogDriver(DialogDriver* driver);
// The Qt dialogs; they need the widget application the program runs, and cancel without it.
DialogDriver& qtDialogs();

} // namespace platform
