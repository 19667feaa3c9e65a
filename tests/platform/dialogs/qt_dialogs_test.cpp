// Qt's print and page-setup dialogs, accepted as they show, each in a child process of its own: the dialogs need a
// widget application, and the test program's other tests run a plain one.

#include "platform/dialogs/dialog_driver.h"

#include "tests/support/test_environment.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace
{

using ardevorz::testing::TestEnvironment;

void acceptWhenShown()
{
    QTimer::singleShot(10,
                       []
                       {
                           if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                               dialog->accept();
                           else
                               acceptWhenShown();
                       });
}

QApplication* widgetApplication()
{
    static int argc = 1;
    static char name[] = "tests";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
}

[[noreturn]] void printThroughQt(const std::string& output)
{
    widgetApplication();
    platform::PrintRequest request;
    request.printers = platform::printerNames();
    request.printer = platform::kPdfPrinterName;
    request.output = output;
    request.mode = platform::defaultDevMode(request.printer);
    request.mode.dmPaperSize = DMPAPER_LETTER;
    request.mode.dmOrientation = DMORIENT_LANDSCAPE;
    request.pageNumbersAllowed = true;
    request.maxPage = 5;
    request.fromPage = 1;
    request.toPage = 5;
    acceptWhenShown();
    const bool accepted = platform::qtDialogs().print(nullptr, request);
    std::fprintf(stderr, "accepted=%d printer=%s output=%s paper=%d orientation=%d range=%d\n", accepted,
                 request.printer.c_str(), request.output.c_str(), request.mode.dmPaperSize, request.mode.dmOrientation,
                 int(request.range));
    std::_Exit(accepted ? 0 : 1);
}

[[noreturn]] void pageSetupThroughQt()
{
    widgetApplication();
    platform::PageSetupRequest request;
    request.printers = platform::printerNames();
    request.printer = platform::kPdfPrinterName;
    request.mode = platform::defaultDevMode(request.printer);
    request.mode.dmPaperSize = DMPAPER_A4;
    request.margins = RECT{1500, 1200, 1000, 2500};
    acceptWhenShown();
    const bool accepted = platform::qtDialogs().pageSetup(nullptr, request);
    std::fprintf(stderr, "accepted=%d margins=%d,%d,%d,%d paper=%d\n", accepted, request.margins.left,
                 request.margins.top, request.margins.right, request.margins.bottom, request.mode.dmPaperSize);
    std::_Exit(accepted ? 0 : 1);
}

TEST(QtDialogs, PrintDialogKeepsThePdfPrinterAndItsSettings)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string output = TestEnvironment::makeFolder("qt-print") + "/out.pdf";
    EXPECT_EXIT(printThroughQt(output), ::testing::ExitedWithCode(0),
                "accepted=1 printer=Print to File \\(PDF\\) output=.*qt-print/out.pdf paper=1 orientation=2 range=0");
}

TEST(QtDialogs, PageSetupDialogKeepsTheMargins)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(pageSetupThroughQt(), ::testing::ExitedWithCode(0), "accepted=1 margins=1500,1200,1000,2500 paper=9");
}

TEST(QtDialogs, CancelWithoutAWidgetApplication)
{
    platform::PrintRequest print;
    print.printer = platform::kPdfPrinterName;
    platform::PageSetupRequest setup;
    setup.printer = platform::kPdfPrinterName;
    EXPECT_FALSE(platform::qtDialogs().print(nullptr, print));
    EXPECT_FALSE(platform::qtDialogs().pageSetup(nullptr, setup));
}

} // namespace
