#pragma once
// UPrinter: the draw device of a print job, run page by page on the context the print dialog answers, and the
// printer settings (printer, paper, orientation) and page margins that every printer of the process shares; the
// margins and orientation persist in the "UPrinter" default settings. USavePrinterSettings: what archives hold in
// place of printer settings.

#include "frame/gui/draw/physical_device.h"

#include <cstdint>

struct UPrintRange
{
    static constexpr int32_t kSelection = 1; // in: a selection can be printed; out: the user chose it
    static constexpr int32_t kPageRange = 2; // in: a page range can be chosen; out: the user chose one

    int32_t pageCount = 0; // in: the document's pages; out: the pages chosen
    int32_t firstPage = 0; // out: 1-based
    int32_t flags = 0;
};

class UPrinter : public UPhysicalDrawDevice
{
    FCLASS_DECLARE(UPrinter)
public:
    // What getPageInfo measures.
    enum PageInfo : int32_t
    {
        kPrintableDots = 0,
        kPrintableMillimetres = 1,
        kPaperDots = 2,
        kPaperMillimetres = 3,
        kOffsetDots = 4,
        kOffsetMillimetres = 5,
        kDotsPerInch = 6,
    };

    // Without a context until startJob: then it only measures.
    UPrinter();
    // Shares the job context; only the original deletes it.
    UPrinter(const UPrinter& other);
    ~UPrinter() override;

    // Paper is not clipped to a window: lines are clamped to -1..32000 whatever the clip.
    int32_t getMinCoordinate() override { return -1; }
    int32_t getMaxCoordinate() override { return 32000; }

    // Runs the print dialog (the range says what it offers and receives what was chosen) and opens the document
    // "Quenvar Framework Printout" on the context it answers. False when cancelled or when a call fails.
    bool startJob(UPrintRange* range);
    // The drawing state is reset at every page: the platform forgets what was selected.
    bool startPage();
    bool endPage();
    bool endJob();

    // Marks the settings as in use, so that they are loaded and saved with the defaults, and makes sure they exist.
    static bool prepare();
    // The default printer's settings when none are held; false when there is no printer.
    static bool ensureSettings();
    static bool isLandscape();
    static bool setLandscape(bool landscape);
    // The platform's paper code; 0 without settings.
    static int16_t getPaperSize();
    static bool setPaperSize(int16_t code);
    // Millimetres.
    static void getMargins(float& left, float& top, float& right, float& bottom);
    // Stored in hundredths of a millimetre, truncated.
    static void setMargins(float left, float top, float right, float bottom);
    // The page-setup dialog with the margins in the user's units; false when cancelled.
    static bool pageSetupDialog();
    // A context of the held printer for measuring, or null; the caller deletes it.
    static HDC createInfoContext();

    // Measured on the job's context, else on an information context; false when there is neither. An unknown kind
    // writes nothing and answers true.
    bool getPageInfo(int32_t kind, float& horizontal, float& vertical);
    float getDotsPerInch();
    int32_t getDotsPerInchInt();

    // The default pool's hooks: both do nothing unless the settings are in use.
    static void loadSettings();
    static void saveSettings();
    // Frees the held settings (shut-down).
    static bool releaseSettings();

private:
    bool ownsContext_ = false;
};

class USavePrinterSettings : public CmObject
{
    FCLASS_DECLARE(USavePrinterSettings)
public:
    // One int32 0; reading reads one int32 and ignores it.
    bool load(FArchive& archive) override;
    bool store(FArchive& archive) const override;
};
