// The print and page-setup dialogs shown with Qt's own (non-native) dialogs on a printer set up from the request.

#include "platform/dialogs/dialog_driver.h"

#include <QApplication>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <cmath>

namespace platform
{

namespace
{

bool widgetsAvailable()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// The printer the dialog chose: the PDF printer when it writes a PDF file.
std::string chosenPrinter(const QPrinter& printer, std::string& output)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
    {
        output = printer.outputFileName().toStdString();
        return kPdfPrinterName;
    }
    return printer.printerName().toStdString();
}

class QtDialogs : public DialogDriver
{
public:
    bool print(HWND, PrintRequest& request) override
    {
        if (!widgetsAvailable())
            return false;
        std::unique_ptr<QPrinter> printer = makePrinter(request.printer, request.output, &request.mode);
        if (!printer)
            return false;
        QPrintDialog dialog(printer.get());
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, request.selectionAllowed);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, request.pageNumbersAllowed);
        if (request.pageNumbersAllowed)
        {
            dialog.setMinMax(request.minPage, request.maxPage);
            printer->setFromTo(request.fromPage, request.toPage);
        }
        if (dialog.exec() != QDialog::Accepted)
            return false;
        request.printer = chosenPrinter(*printer, request.output);
        readPrinterSettings(*printer, request.mode);
        switch (printer->printRange())
        {
            case QPrinter::Selection:
                request.range = PrintRequest::Range::Selection;
                break;
            case QPrinter::PageRange:
                request.range = PrintRequest::Range::Pages;
                request.fromPage = printer->fromPage();
                request.toPage = printer->toPage();
                break;
            default:
                request.range = PrintRequest::Range::All;
                break;
        }
        return true;
    }

    bool pageSetup(HWND, PageSetupRequest& request) override
    {
        if (!widgetsAvailable())
            return false;
        std::unique_ptr<QPrinter> printer = makePrinter(request.printer, request.output, &request.mode);
        if (!printer)
            return false;
        const QPageLayout::Unit unit = request.inches ? QPageLayout::Inch : QPageLayout::Millimeter;
        const double scale = request.inches ? 1000.0 : 100.0;
        QPageLayout layout = printer->pageLayout();
        layout.setUnits(unit);
        const RECT& m = request.margins;
        layout.setMargins(QMarginsF(m.left / scale, m.top / scale, m.right / scale, m.bottom / scale));
        printer->setPageLayout(layout);
        QPageSetupDialog dialog(printer.get());
        if (dialog.exec() != QDialog::Accepted)
            return false;
        const QMarginsF chosen = printer->pageLayout().margins(unit);
        request.margins = RECT{LONG(std::lround(chosen.left() * scale)), LONG(std::lround(chosen.top() * scale)),
                               LONG(std::lround(chosen.right() * scale)), LONG(std::lround(chosen.bottom() * scale))};
        request.printer = chosenPrinter(*printer, request.output);
        readPrinterSettings(*printer, request.mode);
        return true;
    }
};

} // namespace

DialogDriver& qtDialogs()
{
    static QtDialogs dialogs;
    return dialogs;
}

} // namespace platform
