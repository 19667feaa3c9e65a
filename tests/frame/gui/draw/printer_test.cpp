#include "frame/gui/draw/printer.h"

#include "frame/base/binary_archive.h"
#include "frame/collect/default_pool.h"
#include "frame/collect/registry.h"
#include "frame/storage/memory_stream.h"
#include "frame/storage/native_path.h"
#include "platform/dialogs/dialog_driver.h"
#include "platform/registry/registry.h"
#include "tests/support/gui_application.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/test_environment.h"
#include "tests/support/window_test.h"

#include <QImage>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace
{

using ardevorz::testing::ScopedVariable;
using ardevorz::testing::TestEnvironment;

// The dialogs a user would answer: what each was shown is kept, and the script's answer given back.
class ScriptedDialogs : public platform::DialogDriver
{
public:
    bool print(HWND, platform::PrintRequest& request) override
    {
        shownPrint = request;
        if (!confirm)
            return false;
        request.printer = platform::kPdfPrinterName;
        request.output = output;
        request.range = range;
        if (pages)
        {
            request.fromPage = pages->first;
            request.toPage = pages->second;
        }
        return true;
    }
    bool pageSetup(HWND, platform::PageSetupRequest& request) override
    {
        shownSetup = request;
        return confirm;
    }

    bool confirm = true;
    std::string output;
    platform::PrintRequest::Range range = platform::PrintRequest::Range::All;
    std::optional<std::pair<int32_t, int32_t>> pages;
    std::optional<platform::PrintRequest> shownPrint;
    std::optional<platform::PageSetupRequest> shownSetup;
};

std::string run(const std::string& command)
{
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r"))
    {
        char buffer[512];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

class PrinterTest : public ardevorz::testing::WindowTest
{
protected:
    void SetUp() override
    {
        ardevorz::testing::ensureGuiApplication();
        folder = TestEnvironment::makeFolder(
            "printer-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        dialogs.output = folder + "/out.pdf";
        platform::setDialogDriver(&dialogs);
        // Only the PDF printer: the machine's print queues play no part.
        const std::vector<std::string> pdfOnly{platform::kPdfPrinterName};
        platform::setPrintersForTesting(&pdfOnly);
        UPrinter::releaseSettings();
    }
    void TearDown() override
    {
        UPrinter::releaseSettings();
        platform::setPrintersForTesting(nullptr);
        platform::setDialogDriver(nullptr);
    }

    std::string pdfInfo() { return run("pdfinfo '" + dialogs.output + "' 2>&1"); }

    ScriptedDialogs dialogs;
    std::string folder;
};

TEST_F(PrinterTest, MarginsStartAtFifteenMillimetres)
{
    float left = 0, top = 0, right = 0, bottom = 0;
    UPrinter::getMargins(left, top, right, bottom);
    EXPECT_EQ(left, 15.0f);
    EXPECT_EQ(top, 15.0f);
    EXPECT_EQ(right, 15.0f);
    EXPECT_EQ(bottom, 15.0f);
}

TEST_F(PrinterTest, TwoLandscapePagesPrintToFileAsText)
{
    ASSERT_TRUE(UPrinter::ensureSettings());
    ASSERT_TRUE(UPrinter::setPaperSize(9));
    ASSERT_TRUE(UPrinter::setLandscape(true));
    {
        UPrinter printer;
        ASSERT_TRUE(printer.startJob(nullptr));
        EXPECT_FALSE(dialogs.shownPrint->selectionAllowed);
        EXPECT_FALSE(dialogs.shownPrint->pageNumbersAllowed);
        static_cast<UPrinter*>(printer.clone())->release(); // a copy leaves the job's context to the original
        ASSERT_TRUE(printer.startPage());
        UFont font(int16_t(0), "DejaVu Sans", 200, 0, 0, 1.f);
        printer.setFont(font);
        printer.drawString("Quenvar printing check", UPoint(1200, 2400));
        ASSERT_TRUE(printer.endPage());
        ASSERT_TRUE(printer.startPage());
        printer.setBrush(UBrush(UColor::named(UColor::kBlack)));
        printer.fillRect(URect(1200, 0, 2400, 1200)); // one inch square, one inch from the left
        // Paper cannot be read back.
        EXPECT_EQ(platform::readPixels(printer.getNativeContext(), QRect(1300, 100, 1, 1)).pixel(0, 0), 0u);
        ASSERT_TRUE(printer.endPage());
        ASSERT_TRUE(printer.endJob());
    }
    const std::string info = pdfInfo();
    EXPECT_NE(info.find("Title:           Quenvar Framework Printout"), std::string::npos) << info;
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
    EXPECT_NE(info.find("842 x 595 pts (A4)"), std::string::npos) << info;
    EXPECT_NE(run("pdftotext -f 1 -l 1 '" + dialogs.output + "' -").find("Quenvar printing check"), std::string::npos);

    // Page 2 at 72 dots per inch: the square covers (72, 0) to (144, 72).
    const std::string picture = folder + "/page";
    run("pdftoppm -f 2 -l 2 -r 72 -png -singlefile '" + dialogs.output + "' '" + picture + "'");
    const QImage page(QString::fromStdString(picture + ".png"));
    ASSERT_EQ(page.size(), QSize(842, 595));
    EXPECT_EQ(qGray(page.pixel(100, 30)), 0);
    EXPECT_EQ(qGray(page.pixel(140, 68)), 0);
    EXPECT_EQ(qGray(page.pixel(60, 30)), 255);
    EXPECT_EQ(qGray(page.pixel(100, 80)), 255);

    ASSERT_TRUE(UPrinter::setLandscape(false));
    ASSERT_TRUE(UPrinter::setPaperSize(1));
    {
        UPrinter printer;
        ASSERT_TRUE(printer.startJob(nullptr));
        ASSERT_TRUE(printer.startPage());
        ASSERT_TRUE(printer.endPage());
        ASSERT_TRUE(printer.endJob());
    }
    EXPECT_NE(pdfInfo().find("612 x 792 pts (letter)"), std::string::npos) << pdfInfo();
}

TEST_F(PrinterTest, PageInfoOfPortraitA4WithAndWithoutJob)
{
    ASSERT_TRUE(UPrinter::setPaperSize(9));
    ASSERT_TRUE(UPrinter::setLandscape(false));
    struct Case
    {
        int32_t kind;
        float horizontal;
        float vertical;
    };
    const Case cases[] = {{0, 9917, 14033}, {2, 9917, 14033}, {1, 210, 297},  {3, 210, 297},
                          {4, 0, 0},        {5, 0, 0},        {6, 1200, 1200}};
    for (const bool job : {false, true})
    {
        UPrinter printer;
        if (job)
        {
            ASSERT_TRUE(printer.startJob(nullptr));
        }
        for (const Case& c : cases)
        {
            float horizontal = -1, vertical = -1;
            EXPECT_TRUE(printer.getPageInfo(c.kind, horizontal, vertical));
            EXPECT_EQ(horizontal, c.horizontal) << "kind " << c.kind << (job ? " with job" : " without job");
            EXPECT_EQ(vertical, c.vertical) << "kind " << c.kind << (job ? " with job" : " without job");
        }
        float horizontal = -1, vertical = -1;
        EXPECT_TRUE(printer.getPageInfo(7, horizontal, vertical));
        EXPECT_EQ(horizontal, -1);
        EXPECT_EQ(printer.getDotsPerInchInt(), 1200);
    }
}

TEST_F(PrinterTest, PrintRangesGoThroughTheDialog)
{
    {
        // No selection, no page numbers: the dialog's pages come back as they are.
        UPrintRange range{7, 0, 0};
        dialogs.pages = std::make_pair(3, 5);
        UPrinter printer;
        ASSERT_TRUE(printer.startJob(&range));
        EXPECT_FALSE(dialogs.shownPrint->selectionAllowed);
        EXPECT_FALSE(dialogs.shownPrint->pageNumbersAllowed);
        EXPECT_EQ(range.flags, 0);
        EXPECT_EQ(range.firstPage, 3);
        EXPECT_EQ(range.pageCount, 3);
    }
    {
        UPrintRange range{5, 0, UPrintRange::kPageRange};
        dialogs.range = platform::PrintRequest::Range::Pages;
        dialogs.pages = std::make_pair(2, 3);
        UPrinter printer;
        ASSERT_TRUE(printer.startJob(&range));
        EXPECT_FALSE(dialogs.shownPrint->selectionAllowed);
        EXPECT_TRUE(dialogs.shownPrint->pageNumbersAllowed);
        EXPECT_EQ(dialogs.shownPrint->minPage, 1);
        EXPECT_EQ(dialogs.shownPrint->maxPage, 5);
        EXPECT_EQ(range.firstPage, 2);
        EXPECT_EQ(range.pageCount, 2);
        EXPECT_EQ(range.flags, UPrintRange::kPageRange);
    }
    {
        ASSERT_TRUE(UPrinter::setPaperSize(1));
        UPrintRange range{5, 0, UPrintRange::kSelection | UPrintRange::kPageRange};
        dialogs.confirm = false;
        UPrinter printer;
        EXPECT_FALSE(printer.startJob(&range));
        EXPECT_TRUE(dialogs.shownPrint->selectionAllowed);
        EXPECT_EQ(range.pageCount, 5);
        EXPECT_EQ(range.firstPage, 0);
        EXPECT_EQ(range.flags, UPrintRange::kSelection | UPrintRange::kPageRange);
        EXPECT_EQ(UPrinter::getPaperSize(), 1);
        EXPECT_FALSE(printer.startPage()); // no context
    }
}

TEST_F(PrinterTest, PageSetupShowsMarginsInTheUsersUnits)
{
    ScopedVariable all("LC_ALL", nullptr);
    UPrinter::setMargins(15.f, 15.f, 15.f, 15.f);
    {
        ScopedVariable measurement("LC_MEASUREMENT", "C");
        ASSERT_TRUE(UPrinter::pageSetupDialog());
        EXPECT_FALSE(dialogs.shownSetup->inches);
        EXPECT_EQ(dialogs.shownSetup->margins, (RECT{1500, 1500, 1500, 1500}));
    }
    ScopedVariable measurement("LC_MEASUREMENT", "en_US.UTF-8");
    dialogs.confirm = false;
    EXPECT_FALSE(UPrinter::pageSetupDialog());
    EXPECT_TRUE(dialogs.shownSetup->inches);
    EXPECT_EQ(dialogs.shownSetup->margins, (RECT{591, 591, 591, 591}));
    float left = 0, top = 0, right = 0, bottom = 0;
    UPrinter::getMargins(left, top, right, bottom);
    EXPECT_EQ(left, 15.0f);

    dialogs.confirm = true;
    ASSERT_TRUE(UPrinter::pageSetupDialog());
    UPrinter::getMargins(left, top, right, bottom);
    EXPECT_FLOAT_EQ(left, 15.01f); // 591 thousandths of an inch come back as 1501
    EXPECT_FLOAT_EQ(bottom, 15.01f);
}

TEST_F(PrinterTest, SettingsPersistOnlyOnceInUse)
{
    const std::string registry = TestEnvironment::makeFolder("printer-registry");
    ScopedVariable registryFolder("ARDEVORZ_REGISTRY_DIR", registry);
    platform::closeRegistry();
    FDefaultPool& pool = FDefaultPool::instance();
    ASSERT_TRUE(pool.open("Defaults", "PrinterTest", 1));
    ASSERT_TRUE(pool.restoreAll());
    const char* group = "Software\\Quenvar\\PrinterTest\\Defaults(1)\\UPrinter";
    const auto stored = [&](const char* name)
    { return FRegistry::instance().maxValueSize(FRegistry::kCurrentUser, FRegistry::valuePath(group, name)) > 0; };
    ASSERT_TRUE(pool.saveAll(true));
    EXPECT_FALSE(stored("Margins"));
    EXPECT_FALSE(stored("Orientation"));

    ASSERT_TRUE(UPrinter::prepare());
    UPrinter::setMargins(12.f, 13.f, 14.f, 16.f);
    ASSERT_TRUE(UPrinter::setLandscape(true));
    ASSERT_TRUE(pool.saveAll(true));
    EXPECT_TRUE(stored("Margins"));
    EXPECT_TRUE(stored("Orientation"));

    UPrinter::setMargins(1.f, 1.f, 1.f, 1.f);
    ASSERT_TRUE(UPrinter::setLandscape(false));
    UPrinter::loadSettings();
    float left = 0, top = 0, right = 0, bottom = 0;
    UPrinter::getMargins(left, top, right, bottom);
    EXPECT_EQ(left, 12.f);
    EXPECT_EQ(top, 13.f);
    EXPECT_EQ(right, 14.f);
    EXPECT_EQ(bottom, 16.f);
    EXPECT_TRUE(UPrinter::isLandscape());

    // A second save updates the stored rectangle in place.
    UPrinter::setMargins(20.f, 20.f, 20.f, 20.f);
    ASSERT_TRUE(pool.saveAll(true));
    const auto* rect = static_cast<URect*>(pool.getObject("UPrinter", "Margins", "URect", 0));
    ASSERT_NE(rect, nullptr);
    EXPECT_TRUE(rect->equals(URect(2000, 2000, 2000, 2000)));
    platform::closeRegistry();
}

TEST_F(PrinterTest, LinesClampToThePaperAndArchivesHoldAPlaceholder)
{
    UPrinter printer;
    printer.setClipRect(URect(10, 10, 20, 20));
    EXPECT_EQ(printer.getMinCoordinate(), -1);
    EXPECT_EQ(printer.getMaxCoordinate(), 32000);

    FMemoryStream stream;
    {
        FBinaryArchive archive(stream, true);
        ASSERT_TRUE(USavePrinterSettings().store(archive));
    }
    ASSERT_EQ(stream.size(), 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.data()), 4), std::string(4, '\0'));
    stream.rewind();
    FBinaryArchive reader(stream, false);
    EXPECT_TRUE(USavePrinterSettings().load(reader));
    EXPECT_EQ(stream.tell(), 4);
}

TEST_F(PrinterTest, WithoutPrintersNothingIsHeldOrMeasured)
{
    const std::vector<std::string> none;
    platform::setPrintersForTesting(&none);
    EXPECT_FALSE(UPrinter::ensureSettings());
    EXPECT_EQ(UPrinter::getPaperSize(), 0);
    EXPECT_FALSE(UPrinter::isLandscape());
    EXPECT_FALSE(UPrinter::setLandscape(true));
    EXPECT_EQ(UPrinter::createInfoContext(), nullptr);
    UPrinter printer;
    float horizontal = -1, vertical = -1;
    EXPECT_FALSE(printer.getPageInfo(0, horizontal, vertical));
    EXPECT_EQ(horizontal, -1);
    EXPECT_FALSE(printer.startJob(nullptr));
    EXPECT_FALSE(dialogs.shownPrint.has_value());
}

TEST_F(PrinterTest, UnwritableOutputAndUnknownPaperCodes)
{
    dialogs.output = folder + "/missing/out.pdf";
    UPrinter printer;
    EXPECT_FALSE(printer.startJob(nullptr));
    EXPECT_FALSE(std::filesystem::exists(dialogs.output));

    ASSERT_TRUE(UPrinter::setPaperSize(9));
    ASSERT_TRUE(UPrinter::setLandscape(false));
    ASSERT_TRUE(UPrinter::setPaperSize(999));
    EXPECT_EQ(UPrinter::getPaperSize(), 999);
    UPrinter measuring;
    float horizontal = 0, vertical = 0;
    ASSERT_TRUE(measuring.getPageInfo(UPrinter::kPaperMillimetres, horizontal, vertical));
    EXPECT_EQ(horizontal, 210);
    EXPECT_EQ(vertical, 297);
}

} // namespace
