#pragma once
// PngFileHandler: reads every PNG image as 32-bit premultiplied pixels and writes 24- and 32-bit bitmaps (straight
// alpha), Adam7-interlaced when its interlace option is set. PngOptionsView is the titled frame in which the user
// sets that option.

#include "frame/base/string.h"
#include "frame/gui/draw/graphic_file.h"
#include "frame/gui/view/view.h"

class FFileType;
class UCheckBox;
class UScheme;
class UValue;

class PngFileHandler : public UGraphicFileHandler
{
    FCLASS_DECLARE(PngFileHandler)
public:
    // Images above this many pixels a side are refused by the library.
    static constexpr uint32_t kMaxSide = 16384;

    PngFileHandler();
    // Both texts copied; the interlace option shared.
    PngFileHandler(const PngFileHandler& other);
    PngFileHandler& operator=(const PngFileHandler&) = delete;
    ~PngFileHandler() override;

    // The requested depth is not used. A library error answers false and leaves its message in errorText.
    bool read(UDIBitmap* bitmap, FStream* stream, int32_t depth, int32_t flags, FIDAttributes* attributes) override;
    bool canWrite() override { return true; }
    // Refuses bitmaps below 24 bits; writes the "Software" text naming the program and its version. Clears
    // errorText first.
    bool write(UDIBitmap* bitmap, FStream* stream, int32_t options) override;
    // A new PngOptionsView on the interlace option.
    UView* createOptionsView() override;
    const char* getErrorText() override { return errorText.chars() ? errorText.chars() : ""; }

    static const FFileType& fileType();
    // The PNG file type when the first 8 bytes are the PNG signature.
    static const FFileType* detect(const uint8_t* bytes, int32_t count);
    static void ensureRegistered();

    CmStringValue errorText;
    CmStringValue warningText;
    // 0 writes plain images, anything else interlaced ones.
    UValue* interlaceOption;
};

class PngOptionsView : public UView
{
    FCLASS_DECLARE(PngOptionsView)
public:
    // The frame style: titled.
    static constexpr int32_t kStyle = 3;

    PngOptionsView() : PngOptionsView(nullptr) {}
    // Titled "Portable Network Graphics", with an "Interlaced" check box on interlaceOption (retained; null gives
    // a value of its own) at the scheme's margin, and sized to it with that margin.
    explicit PngOptionsView(UValue* interlaceOption);
    ~PngOptionsView() override;

    int32_t getStyle() const { return kStyle; }
    // The scheme's window background.
    const UBrush* getBackground() const override;
    UCheckBox* getCheckBox() const { return checkBox_; }

private:
    UScheme* scheme_;
    UCheckBox* checkBox_ = nullptr;
};
