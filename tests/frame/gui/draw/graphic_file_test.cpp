// Graphic file handlers: bitmap, PNG and layered image files read pixel-exact against PIL's decode of fixtures made
// by PIL and ImageMagick, the bitmap reader's messages, what the writers produce (checked by PIL and pngcheck), the
// registry and entry points, the "Image Options" dialog, the save path question, and malformed or truncated files.

#include "frame/base/class_registry.h"
#include "frame/collect/array.h"
#include "frame/collect/attribute_value.h"
#include "frame/collect/linked_list.h"
#include "frame/collect/message.h"
#include "frame/gui/controls/control.h"
#include "frame/gui/controls/value.h"
#include "frame/gui/draw/bitmap_file.h"
#include "frame/gui/draw/dib.h"
#include "frame/gui/draw/png_file.h"
#include "frame/gui/draw/psd_file.h"
#include "frame/gui/draw/scheme.h"
#include "frame/gui/view/alert.h"
#include "frame/storage/file_type.h"
#include "frame/storage/memory_stream.h"
#include "tests/frame/gui/draw/draw_test_support.h"
#include "tests/frame/gui/draw/image_options_double.h"
#include "tests/frame/storage/file_selector_double.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

std::string sourceFolder()
{
    std::string file = __FILE__;
    return file.substr(0, file.rfind('/'));
}

std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const void* data, size_t size)
{
    std::ofstream(path, std::ios::binary).write(static_cast<const char*>(data), std::streamsize(size));
}

class GraphicFileTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ardevorz::testing::ensureGuiApplication();
        folder_ = ardevorz::testing::TestEnvironment::makeFolder("graphic_files");
        const std::string command = "/usr/bin/python3 " + sourceFolder() + "/graphic_file_fixtures.py " + folder_;
        made_ = std::system(command.c_str()) == 0;
        UGraphicFileHandler::ensureBuiltInHandlers();
    }

    void SetUp() override { ASSERT_TRUE(made_) << "the fixture script failed"; }

    static std::string path(const std::string& name) { return folder_ + "/" + name; }

    static FMemoryStream* streamOf(const std::vector<uint8_t>& bytes)
    {
        auto* stream = new FMemoryStream;
        stream->write(bytes.data(), int32_t(bytes.size()));
        stream->rewind();
        return stream;
    }

    // Reads name with handler (null: through the stream entry point).
    static UDIBitmap* load(const std::string& name, int32_t depth, UGraphicFileHandler* handler = nullptr,
                           bool* answer = nullptr)
    {
        FMemoryStream* stream = streamOf(readFile(path(name)));
        UDIBitmap* bitmap;
        if (handler)
        {
            bitmap = new UDIBitmap;
            const bool result = handler->read(bitmap, stream, depth, 0, nullptr);
            if (answer)
                *answer = result;
        }
        else
            bitmap = new UDIBitmap(stream, depth);
        stream->release();
        return bitmap;
    }

    // Pixels equal PIL's decode of name: 24 bits blue, green, red; 32 bits premultiplied.
    static void expectPixels(UDIBitmap* bitmap, const std::string& name)
    {
        const std::vector<uint8_t> reference = readFile(path(name) + ".rgba");
        ASSERT_GE(reference.size(), 8u) << name;
        int32_t width, height;
        std::memcpy(&width, reference.data(), 4);
        std::memcpy(&height, reference.data() + 4, 4);
        ASSERT_EQ(bitmap->getWidth(), width) << name;
        ASSERT_EQ(bitmap->getHeight(), height) << name;
        ASSERT_TRUE(bitmap->getPixels()) << name;
        const int32_t step = bitmap->getBitDepth() / 8;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
            {
                const uint8_t* rgba = reference.data() + 8 + (size_t(y) * width + x) * 4;
                const uint8_t* p = bitmap->getRow(y) + size_t(x) * step;
                uint32_t a = step == 4 ? rgba[3] : 255;
                const auto pre = [&](uint8_t c) { return a == 0 ? 0 : a == 255 ? c : (c * a) >> 8; };
                EXPECT_EQ(p[0], pre(rgba[2])) << name << " blue at " << x << "," << y;
                EXPECT_EQ(p[1], pre(rgba[1])) << name << " green at " << x << "," << y;
                EXPECT_EQ(p[2], pre(rgba[0])) << name << " red at " << x << "," << y;
                if (step == 4)
                {
                    EXPECT_EQ(p[3], a) << name << " alpha at " << x << "," << y;
                }
            }
    }

    static UGraphicFileHandler* handlerOf(const FFileType& type) { return UGraphicFileHandler::findHandler(&type); }

    static std::string python(const std::string& code)
    {
        const std::string script = path("check.py");
        writeFile(script, code.data(), code.size());
        const std::string command = "/usr/bin/python3 " + script + " > " + path("check.out") + " 2>&1";
        const int status = std::system(command.c_str());
        const std::vector<uint8_t> out = readFile(path("check.out"));
        return (status == 0 ? "" : "failed: ") + std::string(out.begin(), out.end());
    }

    static std::string folder_;
    static bool made_;
};

std::string GraphicFileTest::folder_;
bool GraphicFileTest::made_ = false;

TEST_F(GraphicFileTest, BitmapFilesReadPixelExact)
{
    struct Case
    {
        const char* name;
        int32_t depth;
        int32_t expectedDepth;
    };
    const Case cases[] = {
        {"rgb24.bmp", 0, 24}, {"rgb24.bmp", 32, 32}, {"rgba32.bmp", 0, 32}, {"rgba32.bmp", 24, 32},
        {"p256.bmp", 24, 24}, {"p16.bmp", 32, 32},   {"p4.bmp", 24, 24},    {"core.bmp", 32, 32},
    };
    for (const Case& c : cases)
    {
        UDIBitmap* bitmap = load(c.name, c.depth);
        EXPECT_EQ(bitmap->getBitDepth(), c.expectedDepth) << c.name;
        expectPixels(bitmap, c.name);
        bitmap->release();
    }
    // At its own 8 bits the rows and the colour table are the file's.
    UDIBitmap* indexed = load("p16.bmp", 0);
    ASSERT_EQ(indexed->getBitDepth(), 8);
    EXPECT_EQ(indexed->getColorCount(), 16);
    EXPECT_EQ(indexed->getRow(2)[3], 3);
    indexed->release();
}

TEST_F(GraphicFileTest, BitmapHeaderDescriptionAndMessages)
{
    auto* handler = static_cast<UBitmapFileHandler*>(handlerOf(UBitmapFileHandler::fileType()));
    ASSERT_TRUE(handler);
    FMemoryStream* stream = streamOf(readFile(path("p16.bmp")));
    UDIBitmap bitmap;
    FIDAttributes attributes;
    EXPECT_TRUE(handler->read(&bitmap, stream, 0, UGraphicFileHandler::kDescriptionOnly, &attributes));
    stream->release();
    EXPECT_EQ(bitmap.getPixels(), nullptr);
    EXPECT_EQ(bitmap.getWidth(), 1);
    UGraphicFormat* format = UGraphicFormat::find(attributes);
    ASSERT_TRUE(format);
    EXPECT_EQ(format->size.x, 6);
    EXPECT_EQ(format->size.y, 3);
    EXPECT_EQ(format->horizontalResolution, 2835);
    EXPECT_EQ(format->bitDepth, 8);
    EXPECT_EQ(format->colorKind, UGraphicFormat::kIndexed);

    struct Case
    {
        const char* name;
        int32_t depth;
        const char* message;
    };
    const Case cases[] = {
        {"plain.png", 0, "'BM' signature not found!"},
        {"v4.bmp", 0, "Invalid info header size!"},
        {"rle.bmp", 0, "Bitmap decompression not supported!"},
        {"mono.bmp", 0, "Bit depth not supported!"},
        {"zero.bmp", 0, "Invalid image size!"},
        {"huge.bmp", 0, "Invalid image size!"},
        {"big.bmp", 0, "Invalid image size!"},
        {"rgb24.bmp", 8, "Bit depth not supported!"},
    };
    for (const Case& c : cases)
    {
        bool answer = true;
        UDIBitmap* bitmap = load(c.name, c.depth, handler, &answer);
        EXPECT_FALSE(answer) << c.name;
        EXPECT_STREQ(handler->getErrorText(), c.message) << c.name;
        EXPECT_EQ(bitmap->getPixels(), nullptr) << c.name;
        bitmap->release();
    }
    // The newer header fails on its size field alone: nothing after it is read.
    FMemoryStream* v4 = streamOf(readFile(path("v4.bmp")));
    UDIBitmap unread;
    handler->read(&unread, v4, 0, 0, nullptr);
    EXPECT_EQ(v4->tell(), 18);
    v4->release();
}

TEST_F(GraphicFileTest, BitmapOddRowsAndIndices)
{
    UDIBitmap* top = load("topfirst.bmp", 0);
    ASSERT_TRUE(top->getPixels());
    EXPECT_EQ(top->getHeight(), 2);
    EXPECT_EQ(top->getRow(0)[0], 1);
    EXPECT_EQ(top->getRow(1)[0], 7);
    top->release();
    // Index 200 lies beyond the two-entry table: black.
    UDIBitmap* indexed = load("index.bmp", 24);
    ASSERT_TRUE(indexed->getPixels());
    EXPECT_EQ(indexed->getRow(0)[0], 10);
    EXPECT_EQ(indexed->getRow(0)[3], 0);
    EXPECT_EQ(indexed->getRow(0)[5], 0);
    indexed->release();
}

TEST_F(GraphicFileTest, BitmapWritingIsReadBackByPil)
{
    UDIBitmap* source = load("rgba32.bmp", 0);
    FMemoryStream written;
    written.byteSwap = 1;
    ASSERT_TRUE(handlerOf(UBitmapFileHandler::fileType())->write(source, &written, 0));
    EXPECT_EQ(written.byteSwap, 1);
    EXPECT_EQ(written.size(), 54 + 3 * UBitmapFileHandler::rowBytes(24, 5));
    EXPECT_EQ(written.data()[28], 24);
    writeFile(path("out24.bmp"), written.data(), size_t(written.size()));
    source->release();

    UDIBitmap* indexed = load("p256.bmp", 0);
    ASSERT_EQ(indexed->getBitDepth(), 8);
    FMemoryStream written8;
    ASSERT_TRUE(saveBitmapToFile(indexed, &written8, false, 0));
    uint32_t offset;
    std::memcpy(&offset, written8.data() + 10, 4);
    EXPECT_EQ(offset, 1078u);
    writeFile(path("out8.bmp"), written8.data(), size_t(written8.size()));
    indexed->release();

    // The 24-bit file carries the premultiplied colour; the 8-bit one PIL's own pixels.
    EXPECT_EQ(python("from PIL import Image\n"
                     "import struct\n"
                     "a = Image.open('" +
                     path("out8.bmp") +
                     "').convert('RGB').tobytes()\n"
                     "b = Image.open('" +
                     path("p256.bmp") +
                     "').convert('RGB').tobytes()\n"
                     "assert a == b, 'out8'\n"
                     "src = Image.open('" +
                     path("out24.bmp") +
                     "')\n"
                     "assert src.mode == 'RGB' and src.size == (5, 3)\n"
                     "ref = open('" +
                     path("rgba32.bmp.rgba") +
                     "', 'rb').read()[8:]\n"
                     "pre = bytes((ref[i] * ref[i - i % 4 + 3]) >> 8 if ref[i - i % 4 + 3] < 255 else ref[i]"
                     " for i in range(len(ref)) if i % 4 != 3)\n"
                     "assert src.tobytes() == pre, 'out24'\n"),
              "");
}

TEST_F(GraphicFileTest, RegistryAndEntryPoints)
{
    // A stream no detector knows is not read and takes the bitmap type.
    const std::vector<uint8_t> noise(64, 0x5a);
    FMemoryStream* stream = streamOf(noise);
    UDIBitmap unread(stream, 0);
    EXPECT_EQ(unread.getWidth(), 1);
    EXPECT_EQ(unread.getHeight(), 1);
    EXPECT_EQ(unread.getPixels(), nullptr);
    EXPECT_TRUE(stream->fileType().matches(UBitmapFileHandler::fileType()));
    stream->release();

    auto* second = new UBitmapFileHandler;
    second->retain();
    EXPECT_FALSE(UGraphicFileHandler::registerHandler(FFileType(nullptr, nullptr, "bmp"), second));
    EXPECT_EQ(second->refCount(), 1);
    second->release();

    CmLinkedList types;
    types.setOwnership(CmContainer::kOwned);
    UGraphicFileHandler::collectFileTypes(types, true);
    ASSERT_EQ(types.count(), 3);
    EXPECT_TRUE(static_cast<FFileType*>(types.at(0))->matches(UBitmapFileHandler::fileType()));
    EXPECT_TRUE(static_cast<FFileType*>(types.at(1))->matches(PngFileHandler::fileType()));
    EXPECT_TRUE(static_cast<FFileType*>(types.at(2))->matches(PsdFileHandler::fileType()));
}

TEST_F(GraphicFileTest, PngFilesReadPixelExact)
{
    for (const char* name : {"trns.png", "grey16.png", "plain.png", "interlaced.png"})
    {
        UDIBitmap* bitmap = load(name, 24);
        EXPECT_EQ(bitmap->getBitDepth(), 32) << name;
        expectPixels(bitmap, name);
        bitmap->release();
    }
    FIDAttributes attributes;
    FMemoryStream* stream = streamOf(readFile(path("grey16.png")));
    UDIBitmap bitmap;
    EXPECT_TRUE(handlerOf(PngFileHandler::fileType())->read(&bitmap, stream, 0, 0, &attributes));
    stream->release();
    UGraphicFormat* format = UGraphicFormat::find(attributes);
    ASSERT_TRUE(format);
    EXPECT_EQ(format->bitDepth, 8);
    EXPECT_EQ(format->colorKind, UGraphicFormat::kRGB);
    EXPECT_EQ(format->horizontalResolution, 0);
    EXPECT_EQ(format->verticalResolution, 0);
}

TEST_F(GraphicFileTest, PngWritingIsInterlacedStraightAndNamed)
{
    auto* handler = static_cast<PngFileHandler*>(handlerOf(PngFileHandler::fileType()));
    UDIBitmap* source = load("rgb24.bmp", 0);
    FMemoryStream written;
    written.setFileType(PngFileHandler::fileType());
    handler->interlaceOption->setValue(1);
    EXPECT_TRUE(saveBitmapToFile(source, &written, false, 0));
    handler->interlaceOption->setValue(0);
    writeFile(path("out.png"), written.data(), size_t(written.size()));
    source->release();

    // A 50% pixel keeps its straight colour in the file and survives a round trip within 1.
    UDIBitmap translucent(UPoint(2, 1), 32, nullptr);
    const uint8_t pixels[8] = {200, 100, 50, 128, 10, 20, 30, 255};
    std::memcpy(translucent.getRow(0), pixels, 8);
    translucent.premultiply();
    FMemoryStream alpha;
    EXPECT_TRUE(handler->write(&translucent, &alpha, 0));
    writeFile(path("alpha.png"), alpha.data(), size_t(alpha.size()));
    alpha.rewind();
    UDIBitmap back(&alpha, 0);
    ASSERT_TRUE(back.getPixels());
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(back.getRow(0)[i], translucent.getRow(0)[i], 1) << i;

    UDIBitmap small(UPoint(2, 2), 8, nullptr);
    EXPECT_FALSE(handler->write(&small, &alpha, 0));

    EXPECT_EQ(python("import subprocess\n"
                     "from PIL import Image\n"
                     "out = subprocess.run(['pngcheck', '-v', '" +
                     path("out.png") +
                     "'], capture_output=True,"
                     " text=True).stdout\n"
                     "assert 'No errors detected' in out and '24-bit RGB, interlaced' in out, out\n"
                     "im = Image.open('" +
                     path("out.png") +
                     "')\n"
                     "assert im.info.get('Software') == 'Created by ardevorz 0.1.0', im.info\n"
                     "assert im.convert('RGBA').tobytes() == open('" +
                     path("rgb24.bmp.rgba") +
                     "', 'rb').read()[8:]\n"
                     "assert Image.open('" +
                     path("alpha.png") + "').getpixel((0, 0)) == (50, 100, 200, 128)\n"),
              "");
}

TEST_F(GraphicFileTest, PsdFilesRead)
{
    for (const char* name : {"rgb_raw.psd", "rgb_rle.psd", "rgba.psd"})
    {
        UDIBitmap* bitmap = load(name, 0);
        EXPECT_EQ(bitmap->getBitDepth(), std::string(name) == "rgba.psd" ? 32 : 24) << name;
        expectPixels(bitmap, name);
        bitmap->release();
    }
    auto* handler = handlerOf(PsdFileHandler::fileType());
    const std::vector<uint8_t> cmyk = readFile(path("cmyk.psd"));
    EXPECT_EQ(FFileType::detect(cmyk.data(), int32_t(cmyk.size())), &PsdFileHandler::fileType());
    FIDAttributes attributes;
    FMemoryStream* stream = streamOf(cmyk);
    UDIBitmap bitmap;
    EXPECT_TRUE(handler->read(&bitmap, stream, 0, UGraphicFileHandler::kDescriptionOnly, &attributes));
    ASSERT_TRUE(UGraphicFormat::find(attributes));
    EXPECT_EQ(UGraphicFormat::find(attributes)->colorKind, UGraphicFormat::kCMYK);
    stream->rewind();
    EXPECT_FALSE(handler->read(&bitmap, stream, 0, 0, nullptr));
    stream->release();

    UDIBitmap* two = load("two.psd", 0);
    ASSERT_TRUE(two->getPixels());
    const uint8_t expected[] = {0, 40, 10, 255, 0, 50, 20, 255, 0, 60, 30, 255};
    EXPECT_EQ(std::memcmp(two->getRow(0), expected, sizeof expected), 0);
    two->release();
}

TEST_F(GraphicFileTest, PackBitsRuns)
{
    struct Case
    {
        std::vector<uint8_t> data;
        int32_t count;
        bool ok;
        std::vector<uint8_t> row;
        int64_t consumed;
    };
    const Case cases[] = {
        {{0x80, 0xfd, 7}, 4, true, {7, 7, 7, 7}, 3},
        {{2, 1, 2, 3, 0xff, 9}, 5, true, {1, 2, 3, 9, 9}, 6},
        {{0xfd, 5}, 2, true, {5, 5}, 2},
        {{3, 1, 2, 3, 4, 0}, 2, true, {1, 2}, 5},
        {{2, 1}, 3, false, {}, -1},
        {{0x80}, 1, false, {}, -1},
    };
    for (const Case& c : cases)
    {
        FMemoryStream stream(const_cast<uint8_t*>(c.data.data()), int32_t(c.data.size()));
        std::vector<uint8_t> row(size_t(c.count) + 1, 0xee);
        EXPECT_EQ(PsdFileHandler::unpackRow(stream, row.data(), c.count), c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(std::vector<uint8_t>(row.begin(), row.begin() + c.count), c.row);
        EXPECT_EQ(row[size_t(c.count)], 0xee);
        EXPECT_EQ(stream.tell(), c.consumed);
    }
}

TEST_F(GraphicFileTest, PsdWritingIsReadByPil)
{
    UDIBitmap* rgb = load("rgb24.bmp", 0);
    UDIBitmap* rgba = load("rgba32.bmp", 0);
    FMemoryStream out3, out4;
    auto* handler = handlerOf(PsdFileHandler::fileType());
    EXPECT_TRUE(handler->write(rgb, &out3, 0));
    EXPECT_TRUE(handler->write(rgba, &out4, 0));
    writeFile(path("out3.psd"), out3.data(), size_t(out3.size()));
    writeFile(path("out4.psd"), out4.data(), size_t(out4.size()));
    out4.rewind();
    UDIBitmap back(&out4, 0);
    ASSERT_TRUE(back.getPixels());
    for (int32_t y = 0; y < 3; ++y)
        for (int i = 0; i < 20; ++i)
            EXPECT_NEAR(back.getRow(y)[i], rgba->getRow(y)[i], 1);
    rgb->release();
    rgba->release();
    EXPECT_EQ(python("from PIL import Image\n"
                     "a = Image.open('" +
                     path("out3.psd") +
                     "')\n"
                     "assert a.convert('RGBA').tobytes() == open('" +
                     path("rgb24.bmp.rgba") +
                     "', 'rb').read()[8:]\n"
                     "b = Image.open('" +
                     path("out4.psd") +
                     "')\n"
                     "ref = open('" +
                     path("rgba32.bmp.rgba") +
                     "', 'rb').read()[8:]\n"
                     "got = b.convert('RGBA').tobytes()\n"
                     "assert b.size == (5, 3) and all(got[i] == ref[i] if i % 4 == 3 else abs(got[i] - ref[i]) <= 2"
                     " for i in range(len(ref)) if ref[i - i % 4 + 3] >= 128), (got, ref)\n"),
              "");
}

TEST_F(GraphicFileTest, TruncatedAndMalformedFilesNeverCrash)
{
    const char* names[] = {"rgb24.bmp",      "rgba32.bmp", "p16.bmp",     "p4.bmp",      "core.bmp", "trns.png",
                           "interlaced.png", "grey16.png", "rgb_raw.psd", "rgb_rle.psd", "rgba.psd"};
    for (const char* name : names)
    {
        const std::vector<uint8_t> bytes = readFile(path(name));
        for (size_t length = 0; length < bytes.size(); length += 1 + bytes.size() / 200)
        {
            FMemoryStream* stream = streamOf(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(length)));
            UDIBitmap bitmap(stream, 0);
            stream->release();
        }
    }
    // Random damage to the same files, seeded.
    EXPECT_EQ(
        python("import random, os\n"
               "random.seed(7)\n"
               "for name in " +
               std::string("['rgb24.bmp', 'p16.bmp', 'plain.png', 'rgb_rle.psd', 'rgba.psd']") +
               ":\n"
               "    data = open('" +
               folder_ +
               "/' + name, 'rb').read()\n"
               "    for k in range(40):\n"
               "        b = bytearray(data)\n"
               "        for j in range(random.randint(1, 6)):\n"
               "            b[random.randrange(len(b))] = random.choice([0, 0x7f, 0x80, 0xff, random.randrange(256)])\n"
               "        open('" +
               folder_ + "/bad_%s_%d' % (name, k), 'wb').write(b)\n"),
        "");
    for (const char* name : {"rgb24.bmp", "p16.bmp", "plain.png", "rgb_rle.psd", "rgba.psd"})
        for (int k = 0; k < 40; ++k)
        {
            FMemoryStream* stream = streamOf(readFile(path("bad_" + std::string(name) + "_" + std::to_string(k))));
            UDIBitmap bitmap(stream, 0);
            stream->release();
        }
}

// The texts of the alerts shown while a test runs.
std::vector<std::string> alerts;

int32_t recordAlert(const char* text, const char*, const char*, const char*, CmStringValue*)
{
    alerts.emplace_back(text ? text : "");
    return 1;
}

// Schemes with metrics of their own for the dialog and for views outside a window, set for one test.
class SchemesForTest
{
public:
    SchemesForTest()
    {
        dialog_->setMetric(UScheme::kMargin, 8);
        dialog_->setMetric(UScheme::kButtonHeight, 22);
        dialog_->setMetric(UScheme::kButtonWidth, 80);
        views_->setMetric(UScheme::kMargin, 6);
        UScheme::dialogScheme = dialog_;
        UScheme::currentScheme = views_;
    }
    ~SchemesForTest()
    {
        UScheme::dialogScheme = nullptr;
        UScheme::currentScheme = nullptr;
        dialog_->release();
        views_->release();
    }

private:
    UScheme* dialog_ = new UScheme;
    UScheme* views_ = new UScheme;
};

bool sameRect(const URect& a, const URect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(GraphicFileTest, ImageOptionsDialogDecidesWhatIsWritten)
{
    SchemesForTest schemes;
    ScriptedImageOptions user;
    UAlert::setPresenter(recordAlert);
    alerts.clear();
    auto* png = static_cast<PngFileHandler*>(handlerOf(PngFileHandler::fileType()));
    UDIBitmap* source = load("rgb24.bmp", 0);
    const auto save = [&](const FFileType& type, bool ask, FMemoryStream& out)
    {
        out.setFileType(type);
        return saveBitmapToFile(source, &out, ask, 0);
    };

    // The user ticks "Interlaced" and confirms: the shared option is set and the file is interlaced.
    user.then(
        [](UImageOptionsDialog& dialog)
        {
            auto* options = static_cast<PngOptionsView*>(dialog.getOptionsView());
            options->getCheckBox()->getValue()->editValue(1);
            EXPECT_TRUE(dialog.isOpen()) << "an option does not end the dialog";
            ScriptedImageOptions::pressOk(dialog);
            EXPECT_FALSE(dialog.isOpen());
        });
    FMemoryStream interlaced;
    EXPECT_TRUE(save(PngFileHandler::fileType(), true, interlaced));
    ASSERT_EQ(user.runs.size(), 1u);
    const ScriptedImageOptions::Run& run = user.runs[0];
    EXPECT_EQ(run.title, "Image Options");
    EXPECT_EQ(run.optionsClass, "PngOptionsView");
    // Options 6 + 150 + 6 by 6 + 20 + 6 at the dialog margin 8; below them the button height 22 and two margins.
    EXPECT_TRUE(sameRect(run.options, URect(8, 8, 170, 40)));
    EXPECT_TRUE(sameRect(run.dialog, URect(0, 0, 178, 78)));
    EXPECT_TRUE(sameRect(run.ok, URect(90, 48, 170, 70)));
    EXPECT_EQ(png->interlaceOption->getValue(), 1);
    ASSERT_GT(interlaced.size(), 28);
    EXPECT_EQ(interlaced.data()[28], 1) << "Adam7 in the header";
    png->interlaceOption->setValue(0);

    // Cancelled (tag -1), closed without a button, left open, or no driver at all: nothing is written. Other
    // notifications, from values of other tags or from other objects, change nothing.
    UValue escape;
    escape.setController(nullptr, UImageOptionsDialog::kCancelTag);
    user.then([&](UImageOptionsDialog& dialog) { dialog.update(&escape, UValue::kChanged); });
    user.then([](UImageOptionsDialog& dialog) { dialog.close(); });
    UValue other;
    other.setController(nullptr, 7);
    user.then(
        [&](UImageOptionsDialog& dialog)
        {
            dialog.update(&other, UValue::kChanged);
            dialog.update(png, UValue::kChanged);
            EXPECT_TRUE(dialog.isOpen());
        });
    for (int i = 0; i < 3; ++i)
    {
        FMemoryStream out;
        EXPECT_FALSE(save(PngFileHandler::fileType(), true, out)) << i;
        EXPECT_EQ(out.size(), 0) << i;
    }
    {
        UImageOptionsDialog::Driver* installed = UImageOptionsDialog::setDriver(nullptr);
        FMemoryStream out;
        EXPECT_FALSE(save(PngFileHandler::fileType(), true, out));
        EXPECT_EQ(out.size(), 0);
        UImageOptionsDialog::setDriver(installed);
    }
    // Without asking, or for a handler without options, no dialog.
    FMemoryStream plain, bitmap;
    EXPECT_TRUE(save(PngFileHandler::fileType(), false, plain));
    EXPECT_EQ(plain.data()[28], 0);
    EXPECT_TRUE(save(UBitmapFileHandler::fileType(), true, bitmap));
    EXPECT_EQ(user.runs.size(), 4u);
    EXPECT_TRUE(alerts.empty());

    // A failed save shows the handler's text; a failure without a text, or an earlier reading failure's text,
    // shows nothing. Short writes fail every writer.
    uint8_t block[64];
    user.then(ScriptedImageOptions::pressOk);
    FMemoryStream full(block, int32_t(sizeof block));
    EXPECT_FALSE(save(PngFileHandler::fileType(), true, full));
    EXPECT_EQ(alerts, std::vector<std::string>{"Write Error"});
    for (const FFileType* type : {&UBitmapFileHandler::fileType(), &PsdFileHandler::fileType()})
    {
        FMemoryStream fixed(block, int32_t(sizeof block));
        EXPECT_FALSE(save(*type, false, fixed)) << type->description.text();
    }
    auto* bmp = static_cast<UBitmapFileHandler*>(handlerOf(UBitmapFileHandler::fileType()));
    FMemoryStream* notBitmap = streamOf(readFile(path("plain.png")));
    UDIBitmap unread;
    EXPECT_FALSE(bmp->read(&unread, notBitmap, 0, 0, nullptr));
    notBitmap->release();
    EXPECT_STRNE(bmp->getErrorText(), "");
    FMemoryStream refused(block, int32_t(sizeof block));
    EXPECT_FALSE(save(UBitmapFileHandler::fileType(), true, refused));
    EXPECT_EQ(alerts.size(), 1u);

    UAlert::setPresenter(nullptr);
    source->release();
}

TEST_F(GraphicFileTest, SavePathIsAskedAmongWritableTypes)
{
    ScriptedFileSelector user;
    auto* folder = new FNPath(folder_.c_str(), FPath::kFolder);
    auto* extension = new UView(URect(100, 20));
    user.answer({path("picture.png")});
    FNPath* chosen = UGraphicFileHandler::askSavePath("Export Picture", folder, extension);
    ASSERT_TRUE(chosen);
    CmStringValue full;
    chosen->getFullPath(full);
    EXPECT_STREQ(full.text(), path("picture.png").c_str());
    chosen->release();
    ASSERT_EQ(user.runs.size(), 1u);
    EXPECT_EQ(user.runs[0].mode, UFileSelector::kSaveFile);
    EXPECT_EQ(user.runs[0].title, "Export Picture");
    EXPECT_EQ(user.runs[0].typeCount, 3);
    EXPECT_EQ(user.runs[0].typeIndex, 0) << "the bitmap type preselected";
    EXPECT_EQ(user.runs[0].view, extension);
    EXPECT_EQ(user.runs[0].startFolder.rfind(folder_, 0), 0u) << user.runs[0].startFolder;

    // A folder that is no native path is not used; a cancelled selection answers null.
    FFileType notAFolder(nullptr, nullptr, "png");
    EXPECT_EQ(UGraphicFileHandler::askSavePath("Export Picture", &notAFolder, nullptr), nullptr);
    ASSERT_EQ(user.runs.size(), 2u);
    EXPECT_NE(user.runs[1].startFolder.rfind(folder_, 0), 0u) << user.runs[1].startFolder;
    EXPECT_EQ(user.runs[1].view, nullptr);
    folder->release();
    extension->release();
}

TEST_F(GraphicFileTest, GraphicMetaInfoCopiesLeaveOutTransientValues)
{
    CmObject* made = FClassRegistry::instance()->create("UGraphicMetaInfo");
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->isKindOf("FShared"));
    auto* info = static_cast<UGraphicMetaInfo*>(made);
    EXPECT_EQ(info->values, nullptr);
    auto* empty = static_cast<UGraphicMetaInfo*>(info->clone());
    EXPECT_EQ(empty->values, nullptr);
    empty->release();

    info->values = new CmArray;
    info->values->setOwnership(CmContainer::kOwned);
    auto* kept = new FAttributeValue;
    kept->setString("Comment", false);
    auto* transient = new FAttributeValue(2);
    transient->setInt(5);
    auto* number = new FAttributeValue;
    number->setInt(300);
    info->values->add(kept);
    info->values->add(transient);
    info->values->add(number);
    auto* copy = static_cast<UGraphicMetaInfo*>(info->clone());
    ASSERT_TRUE(copy->values);
    ASSERT_EQ(copy->values->count(), 2);
    auto* first = static_cast<FAttributeValue*>(copy->values->at(0));
    EXPECT_NE(first, kept);
    EXPECT_STREQ(first->getString(), "Comment");
    EXPECT_EQ(static_cast<FAttributeValue*>(copy->values->at(1))->intValue(), 300);
    info->release();
    EXPECT_STREQ(first->getString(), "Comment") << "the copy owns its values";
    copy->release();
}

} // namespace
