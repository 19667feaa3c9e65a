#include "frame/gui/draw/png_file.h"

#include "frame/gui/controls/control.h"
#include "frame/gui/controls/value.h"
#include "frame/gui/draw/dib.h"
#include "frame/gui/draw/image_options.h"
#include "frame/gui/draw/scheme.h"
#include "frame/gui/skin/translated_string.h"
#include "frame/storage/file_type.h"
#include "frame/storage/stream.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

FCLASS_DEFINE(PngFileHandler, UGraphicFileHandler, 0)
FCLASS_DEFINE(PngOptionsView, UView, 0)

namespace
{
// A chunk the library keeps in memory (text, profiles) may not need more.
constexpr png_alloc_size_t kMaxChunkBytes = 8 << 20;

[[noreturn]] void onError(png_structp png, png_const_charp message)
{
    static_cast<PngFileHandler*>(png_get_error_ptr(png))->errorText = message;
    png_longjmp(png, 1);
}

void onWarning(png_structp png, png_const_charp message)
{
    static_cast<PngFileHandler*>(png_get_error_ptr(png))->warningText = message;
}

// A short read is an error: the library would otherwise decode bytes that were never read.
void readData(png_structp png, png_bytep data, size_t length)
{
    auto* stream = static_cast<FStream*>(png_get_io_ptr(png));
    if (length > 0x7fffffff || !stream->readBytes(data, int32_t(length)))
        png_error(png, "Read Error");
}

// A short write (a full disk, a fixed block) is an error: the save must not report success.
void writeData(png_structp png, png_bytep data, size_t length)
{
    auto* stream = static_cast<FStream*>(png_get_io_ptr(png));
    if (length > 0x7fffffff || !stream->writeBytes(data, int32_t(length)))
        png_error(png, "Write Error");
}

void flushData(png_structp png)
{
    static_cast<FStream*>(png_get_io_ptr(png))->flush();
}

// The library's calls only: between the jump point and them no object with a destructor is alive (the format
// stored in attributes is a temporary gone before the next call).
bool readPng(PngFileHandler* handler, FStream* stream, UDIBitmap* bitmap, int32_t flags, FIDAttributes* attributes)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, handler, onError, onWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    png_bytepp volatile rows = nullptr;
    if (setjmp(png_jmpbuf(png)))
    {
        std::free(rows);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_user_limits(png, PngFileHandler::kMaxSide, PngFileHandler::kMaxSide);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_set_chunk_cache_max(png, 1000);
    png_set_read_fn(png, stream, readData);
    png_read_info(png, info);
    const int type = png_get_color_type(png, info);
    const int bits = png_get_bit_depth(png, info);
    if (type == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA)
    {
        if (bits < 8)
            png_set_expand_gray_1_2_4_to_8(png);
        png_set_gray_to_rgb(png);
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    else
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    if (bits == 16)
        png_set_strip_16(png);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const uint32_t width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    png_uint_32 xUnit = 0, yUnit = 0;
    int unit = 0;
    png_get_pHYs(png, info, &xUnit, &yUnit, &unit);
    if (attributes)
        UGraphicFormat::store(attributes, UGraphicFormat(UPoint(int32_t(width), int32_t(height)), int32_t(xUnit),
                                                         int32_t(yUnit), png_get_bit_depth(png, info),
                                                         png_get_color_type(png, info) & PNG_COLOR_MASK_COLOR
                                                             ? UGraphicFormat::kRGB
                                                             : UGraphicFormat::kGrey));
    bool done = (flags & UGraphicFileHandler::kDescriptionOnly) != 0;
    if (!done && height > 0 && png_get_rowbytes(png, info) == size_t(width) * 4 &&
        bitmap->setup(UPoint(int32_t(width), int32_t(height)), 32, nullptr) && bitmap->getPixels())
    {
        rows = static_cast<png_bytepp>(std::calloc(height, sizeof(png_bytep)));
        if (!rows)
            png_error(png, "Out of memory");
        for (uint32_t y = 0; y < height; ++y)
            rows[y] = bitmap->getRow(int32_t(y));
        png_read_image(png, rows);
        png_read_end(png, nullptr);
        bitmap->finishLoading();
        done = true;
    }
    std::free(rows);
    png_destroy_read_struct(&png, &info, nullptr);
    return done;
}

// Rows are the bitmap's own (24 bits) or straight-alpha copies (32 bits) made by the caller.
bool writePng(PngFileHandler* handler, FStream* stream, png_bytepp rows, uint32_t width, uint32_t height, bool alpha,
              bool interlaced, char* software)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, handler, onError, onWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, stream, writeData, flushData);
    png_set_IHDR(png, info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_text text = {};
    text.compression = PNG_TEXT_COMPRESSION_NONE;
    text.key = const_cast<char*>("Software");
    text.text = software;
    png_set_text(png, info, &text, 1);
    png_write_info(png, info);
    png_set_bgr(png);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
} // namespace

PngFileHandler::PngFileHandler() : interlaceOption(new UValue)
{
}

PngFileHandler::PngFileHandler(const PngFileHandler& other)
    : UGraphicFileHandler(other), errorText(other.errorText), warningText(other.warningText),
      interlaceOption(other.interlaceOption)
{
    interlaceOption->retain();
}

PngFileHandler::~PngFileHandler()
{
    interlaceOption->release();
}

const FFileType& PngFileHandler::fileType()
{
    static FFileType type("Portable Network Graphics", "PNG", "png", "png", "image/png");
    return type;
}

const FFileType* PngFileHandler::detect(const uint8_t* bytes, int32_t count)
{
    return bytes && count >= 8 && png_sig_cmp(bytes, 0, 8) == 0 ? &fileType() : nullptr;
}

void PngFileHandler::ensureRegistered()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       FFileType& type = const_cast<FFileType&>(fileType());
                       type.description = UTranslatedString("Portable Network Graphics").text();
                       FFileType::registerType(type);
                       FFileType::registerDetector(&detect);
                       registerHandler(type, new PngFileHandler);
                   });
}

bool PngFileHandler::read(UDIBitmap* bitmap, FStream* stream, int32_t, int32_t flags, FIDAttributes* attributes)
{
    return bitmap && stream && readPng(this, stream, bitmap, flags, attributes);
}

bool PngFileHandler::write(UDIBitmap* bitmap, FStream* stream, int32_t)
{
    // A failed save shows the error text: an earlier reading failure's message must not stand for it.
    errorText = nullptr;
    if (!bitmap || !stream || !bitmap->getPixels() || bitmap->getBitDepth() < 24)
        return false;
    const bool alpha = bitmap->getBitDepth() == 32;
    const uint32_t width = uint32_t(bitmap->getWidth()), height = uint32_t(bitmap->getHeight());
    std::vector<png_bytep> rows(height);
    std::vector<uint8_t> straight(alpha ? size_t(width) * 4 * height : 0);
    for (uint32_t y = 0; y < height; ++y)
    {
        uint8_t* row = bitmap->getRow(int32_t(y));
        if (alpha)
        {
            uint8_t* out = straight.data() + size_t(y) * width * 4;
            for (uint32_t x = 0; x < width; ++x)
                UDIBitmap::unpremultiply(row + size_t(x) * 4, out + size_t(x) * 4);
            row = out;
        }
        rows[y] = row;
    }
    char software[256];
    std::snprintf(software, sizeof software, "Created by %s %s", ARDEVORZ_NAME, ARDEVORZ_VERSION);
    return writePng(this, stream, rows.data(), width, height, alpha, interlaceOption->getValue() != 0, software);
}

UView* PngFileHandler::createOptionsView()
{
    return new PngOptionsView(interlaceOption);
}

PngOptionsView::PngOptionsView(UValue* interlaceOption)
    : UView(URect(), UTranslatedString("Portable Network Graphics").text()),
      scheme_(&UImageOptionsDialog::schemeOr(UScheme::currentScheme))
{
    scheme_->retain();
    const int32_t margin = scheme_->getMetric(UScheme::kMargin);
    if (interlaceOption)
        interlaceOption->retain();
    UView* box = scheme_->createControl(UScheme::kCheckBoxControl, URect(margin, margin, margin + 150, margin + 20), 0,
                                        interlaceOption, UTranslatedString("Interlaced").text());
    if (box && box->isKindOf("UCheckBox") && addView(box))
        checkBox_ = static_cast<UCheckBox*>(box);
    else if (box)
        box->release();
    else if (interlaceOption)
        interlaceOption->release();
    sizeToChildren(margin, margin);
}

PngOptionsView::~PngOptionsView()
{
    scheme_->release();
}

const UBrush* PngOptionsView::getBackground() const
{
    return &scheme_->getBrush(UScheme::kWindowBack);
}
