// Bitmaps, memory contexts and block transfers. Transfers read the source into a top-first premultiplied picture
// and paint it onto every raster of the destination through its clip; sections stored bottom first are read and
// painted through a vertical flip.

#include "platform/window/bitmap.h"

#include "platform/shell/resources.h"
#include "platform/window/system.h"

#include <QPainter>
#include <cstdint>
#include <cstring>
#include <new>
#include <unordered_map>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

using namespace platform;

namespace
{

BitmapObject* bitmapOf(HGDIOBJ object)
{
    GdiObject* live = liveObject(object);
    if (!live || live->kind != GdiObject::Kind::Bitmap)
        return nullptr;
    return static_cast<BitmapObject*>(live);
}

// The 1 x 1 bitmap a new memory context holds.
HBITMAP stockBitmap()
{
    static HBITMAP bitmap = []
    {
        auto* object = new BitmapObject;
        object->stock = true;
        object->image = QImage(1, 1, QImage::Format_RGB32);
        object->image.fill(0xFF000000);
        object->width = object->height = 1;
        object->bitsPerPixel = 24;
        object->rowBytes = 4;
        return static_cast<HBITMAP>(adoptObject(object));
    }();
    return bitmap;
}

bool sizeAccepted(int64_t width, int64_t height, int32_t bitsPerPixel)
{
    if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide)
        return false;
    const int64_t row = dibRowBytes(width, bitsPerPixel);
    return row > 0 && row * height <= kMaxBitmapBytes;
}

// The colour index of pixel x of a row of 1, 4 or 8 bits per pixel (the first pixel in the high bits).
uint32_t indexAt(const uint8_t* row, int32_t depth, int x)
{
    switch (depth)
    {
        case 1:
            return (row[x >> 3] >> (7 - (x & 7))) & 1u;
        case 4:
            return (x & 1) ? row[x >> 1] & 0x0Fu : uint32_t(row[x >> 1] >> 4);
        default:
            return row[x];
    }
}

void setIndexAt(uint8_t* row, int32_t depth, int x, uint32_t index)
{
    switch (depth)
    {
        case 1:
        {
            const uint8_t bit = uint8_t(0x80u >> (x & 7));
            row[x >> 3] = index ? uint8_t(row[x >> 3] | bit) : uint8_t(row[x >> 3] & ~bit);
            break;
        }
        case 4:
        {
            uint8_t& pair = row[x >> 1];
            pair = (x & 1) ? uint8_t((pair & 0xF0) | (index & 0x0F)) : uint8_t((pair & 0x0F) | (index << 4));
            break;
        }
        default:
            row[x] = uint8_t(index);
            break;
    }
}

// Device row y of a section (0 at the top).
uint8_t* sectionRow(const BitmapObject& bitmap, int y)
{
    const int row = bitmap.bottomUp ? bitmap.height - 1 - y : y;
    return bitmap.bits.get() + size_t(row) * size_t(bitmap.rowBytes);
}

QRgb tableColour(const BitmapObject& bitmap, uint32_t index)
{
    return index < bitmap.colors.size() ? (bitmap.colors[index] | 0xFF000000) : 0xFF000000;
}

// The index of the table colour nearest to the colour, the first of equal ones; colours seen before are remembered.
class NearestColour
{
public:
    explicit NearestColour(const std::vector<QRgb>& table) : table_(table) {}

    uint32_t operator()(QRgb colour)
    {
        colour &= 0x00FFFFFF;
        if (known_ && colour == last_)
            return lastIndex_;
        uint32_t index = 0;
        if (auto found = seen_.find(colour); found != seen_.end())
            index = found->second;
        else
        {
            int64_t best = INT64_MAX;
            for (size_t i = 0; i < table_.size(); ++i)
            {
                const int64_t r = qRed(table_[i]) - qRed(colour), g = qGreen(table_[i]) - qGreen(colour),
                              b = qBlue(table_[i]) - qBlue(colour);
                if (const int64_t distance = r * r + g * g + b * b; distance < best)
                {
                    best = distance;
                    index = uint32_t(i);
                }
            }
            seen_.emplace(colour, index);
        }
        known_ = true;
        last_ = colour;
        lastIndex_ = index;
        return index;
    }

private:
    const std::vector<QRgb>& table_;
    std::unordered_map<QRgb, uint32_t> seen_;
    bool known_ = false;
    QRgb last_ = 0;
    uint32_t lastIndex_ = 0;
};

// Writes the pixels a drawing changed in the picture of a section's part back into the section.
void writeBackIndexed(HBITMAP handle, const QRect& area, const QImage& before, const QImage& drawn)
{
    const BitmapObject* bitmap = bitmapOf(handle);
    if (!bitmap || !bitmap->bits || area.size() != drawn.size())
        return;
    NearestColour nearest(bitmap->colors);
    for (int y = 0; y < area.height(); ++y)
    {
        const QRgb* was = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        const QRgb* now = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        uint8_t* row = sectionRow(*bitmap, area.top() + y);
        for (int x = 0; x < area.width(); ++x)
            if (((was[x] ^ now[x]) & 0x00FFFFFF) != 0)
                setIndexAt(row, bitmap->bitsPerPixel, area.left() + x, nearest(now[x]));
    }
}

QPainter::CompositionMode compositionFor(DWORD rop)
{
    switch (rop)
    {
        case SRCPAINT:
            return QPainter::RasterOp_SourceOrDestination;
        case SRCAND:
            return QPainter::RasterOp_SourceAndDestination;
        case SRCINVERT:
            return QPainter::RasterOp_SourceXorDestination;
        case SRCNOTXOR:
            return QPainter::RasterOp_NotSourceXorDestination;
        case NOTSRCCOPY:
            return QPainter::RasterOp_NotSource;
        default:
            return QPainter::CompositionMode_Source;
    }
}

// A painter on a target in image coordinates, clipped to the target's clip.
void beginOn(QPainter& painter, const DrawTarget& target)
{
    if (target.clip.rectCount() == 1)
    {
        const QRect bounds = toImage(target, target.clip.boundingRect());
        if (!target.image || !bounds.contains(target.image->rect()))
            painter.setClipRect(bounds);
        return;
    }
    QRegion clip;
    for (const QRect& part : target.clip)
        clip |= toImage(target, part);
    painter.setClipRegion(clip);
}

// Paints the picture into the destination rectangle of every raster of the context.
template <typename Setup>
void paintPicture(HDC dc, const QRect& rect, const QImage& picture, Setup setup)
{
    if (rect.isEmpty() || picture.isNull())
        return;
    for (const DrawTarget& target : drawTargets(dc))
    {
        if (!canPaint(target) || target.clip.isEmpty())
            continue;
        TargetPainter held(target);
        QPainter& painter = *held;
        beginOn(painter, target);
        setup(painter);
        painter.drawImage(toImage(target, rect), target.bottomUp ? picture.mirrored(false, true) : picture);
    }
}

// Paints part of a memory context's 32-bit bitmap straight from its pixels, turning the rows over when the bitmap
// and a target store them in opposite orders. False when the source holds no such bitmap.
template <typename Setup>
bool paintFromBitmap(HDC dc, const QRect& rect, HDC source, const QRect& sourceRect, Setup setup)
{
    const BitmapObject* bitmap = selectedBitmap(source);
    if (!bitmap || bitmap->image.isNull() || bitmap->image.depth() != 32)
        return false;
    const QRect from = bitmap->bottomUp
                           ? QRect(sourceRect.left(), bitmap->height - sourceRect.top() - sourceRect.height(),
                                   sourceRect.width(), sourceRect.height())
                           : sourceRect;
    for (const DrawTarget& target : drawTargets(dc))
    {
        if (!canPaint(target) || target.clip.isEmpty())
            continue;
        TargetPainter held(target);
        QPainter& painter = *held;
        beginOn(painter, target);
        setup(painter);
        const QRect to = toImage(target, rect);
        if (bitmap->bottomUp == target.bottomUp)
        {
            painter.drawImage(to, bitmap->image, from);
            continue;
        }
        // Rows in the opposite order: one turned-over copy of the part (a transform would take the slow path).
        const QRect part = from & bitmap->image.rect();
        if (part.isEmpty())
            continue;
        const QImage view(bitmap->image.constScanLine(part.top()) + part.left() * 4, part.width(), part.height(),
                          bitmap->image.bytesPerLine(), bitmap->image.format());
        const QRect placed(to.left() + (part.left() - from.left()) * to.width() / from.width(),
                           to.top() + (from.bottom() - part.bottom()) * to.height() / from.height(),
                           part.width() * to.width() / from.width(), part.height() * to.height() / from.height());
        painter.drawImage(placed, view.mirrored(false, true));
    }
    return true;
}

// x × a / 255 per 8-bit channel, rounded as the painter rounds.
inline uint32_t byteMul(uint32_t x, uint32_t a)
{
    uint32_t t = (x & 0x00FF00FF) * a;
    t = ((t + ((t >> 8) & 0x00FF00FF) + 0x00800080) >> 8) & 0x00FF00FF;
    x = ((x >> 8) & 0x00FF00FF) * a;
    x = (x + ((x >> 8) & 0x00FF00FF) + 0x00800080) & 0xFF00FF00;
    return x | t;
}

// Rows of premultiplied source pixels to blend over destination rows: `height` rows of `width` pixels, each next
// row `step` bytes on (either sign, for rows stored bottom first).
struct BlendBlock
{
    uchar* target;
    qsizetype targetStep;
    const uchar* source;
    qsizetype sourceStep;
    int width;
    int height;
};

// Premultiplied source pixels over destination pixels at a constant alpha (0 to 255), with the painter's rounding:
// s' = s × alpha, d = s' + d × (255 - alpha of s'); pixels from to count of a row.
inline void blendPixels(QRgb* d, const QRgb* s, int from, int count, uint32_t alpha)
{
    for (int i = from; i < count; ++i)
    {
        const uint32_t source = byteMul(s[i], alpha);
        d[i] = source + byteMul(d[i], 255 - (source >> 24));
    }
}

#if defined(__x86_64__)
// byteMul on four pixels; the factor is given in both 16-bit halves of each pixel's lane.
inline __m128i byteMul4(__m128i x, __m128i factor)
{
    const __m128i mask = _mm_set1_epi32(0x00FF00FF);
    const __m128i half = _mm_set1_epi16(0x80);
    __m128i ag = _mm_mullo_epi16(_mm_srli_epi16(x, 8), factor);
    __m128i rb = _mm_mullo_epi16(_mm_and_si128(x, mask), factor);
    ag = _mm_add_epi16(_mm_add_epi16(ag, _mm_srli_epi16(ag, 8)), half);
    rb = _mm_add_epi16(_mm_add_epi16(rb, _mm_srli_epi16(rb, 8)), half);
    return _mm_or_si128(_mm_andnot_si128(mask, ag), _mm_srli_epi16(rb, 8));
}

// blendPixels four at a time from `from` on; answers where it stopped.
inline int blendFours(QRgb* d, const QRgb* s, int from, int count, __m128i constant)
{
    const __m128i full = _mm_set1_epi16(255);
    int i = from;
    for (; i + 4 <= count; i += 4)
    {
        const __m128i source = byteMul4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)), constant);
        __m128i rest = _mm_srli_epi32(source, 24);
        rest = _mm_sub_epi16(full, _mm_or_si128(rest, _mm_slli_epi32(rest, 16)));
        const __m128i target = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_add_epi8(source, byteMul4(target, rest)));
    }
    return i;
}

// byteMul on eight pixels, as byteMul4.
__attribute__((target("avx2"))) inline __m256i byteMul8(__m256i x, __m256i factor)
{
    const __m256i mask = _mm256_set1_epi32(0x00FF00FF);
    const __m256i half = _mm256_set1_epi16(0x80);
    __m256i ag = _mm256_mullo_epi16(_mm256_srli_epi16(x, 8), factor);
    __m256i rb = _mm256_mullo_epi16(_mm256_and_si256(x, mask), factor);
    ag = _mm256_add_epi16(_mm256_add_epi16(ag, _mm256_srli_epi16(ag, 8)), half);
    rb = _mm256_add_epi16(_mm256_add_epi16(rb, _mm256_srli_epi16(rb, 8)), half);
    return _mm256_or_si256(_mm256_andnot_si256(mask, ag), _mm256_srli_epi16(rb, 8));
}

// blendPixels eight at a time from `from` on; answers where it stopped.
__attribute__((target("avx2"))) inline int blendEights(QRgb* d, const QRgb* s, int from, int count, __m256i constant)
{
    const __m256i full = _mm256_set1_epi16(255);
    int i = from;
    for (; i + 8 <= count; i += 8)
    {
        const __m256i source = byteMul8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i)), constant);
        __m256i rest = _mm256_srli_epi32(source, 24);
        rest = _mm256_sub_epi16(full, _mm256_or_si256(rest, _mm256_slli_epi32(rest, 16)));
        const __m256i target = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_add_epi8(source, byteMul8(target, rest)));
    }
    return i;
}

// byteMul on sixteen pixels, as byteMul4.
__attribute__((target("avx512bw"))) inline __m512i byteMul16(__m512i x, __m512i factor)
{
    const __m512i mask = _mm512_set1_epi32(0x00FF00FF);
    const __m512i half = _mm512_set1_epi16(0x80);
    __m512i ag = _mm512_mullo_epi16(_mm512_srli_epi16(x, 8), factor);
    __m512i rb = _mm512_mullo_epi16(_mm512_and_si512(x, mask), factor);
    ag = _mm512_add_epi16(_mm512_add_epi16(ag, _mm512_srli_epi16(ag, 8)), half);
    rb = _mm512_add_epi16(_mm512_add_epi16(rb, _mm512_srli_epi16(rb, 8)), half);
    // (ag outside the mask) | rb, in one step.
    return _mm512_ternarylogic_epi32(mask, ag, _mm512_srli_epi16(rb, 8), 0xAE);
}

// The whole block eight pixels at a time, the ends of rows four and one at a time.
__attribute__((target("avx2"))) void blendBlockWide(const BlendBlock& block, uint32_t alpha)
{
    const __m256i constant = _mm256_set1_epi16(short(alpha));
    const __m128i constant4 = _mm_set1_epi16(short(alpha));
    const int width = block.width;
    for (int y = 0; y < block.height; ++y)
    {
        QRgb* d = reinterpret_cast<QRgb*>(block.target + y * block.targetStep);
        const QRgb* s = reinterpret_cast<const QRgb*>(block.source + y * block.sourceStep);
        blendPixels(d, s, blendFours(d, s, blendEights(d, s, 0, width, constant), width, constant4), width, alpha);
    }
}

// The whole block sixteen pixels at a time, the ends of rows eight, four and one at a time.
__attribute__((target("avx512bw"))) void blendBlockWidest(const BlendBlock& block, uint32_t alpha)
{
    const __m512i constant = _mm512_set1_epi16(short(alpha));
    const __m256i constant8 = _mm256_set1_epi16(short(alpha));
    const __m128i constant4 = _mm_set1_epi16(short(alpha));
    const __m512i full = _mm512_set1_epi16(255);
    // Each pixel's alpha byte into both 16-bit halves of its lane.
    const __m512i alphas = _mm512_set4_epi32(int(0xFF0FFF0F), int(0xFF0BFF0B), int(0xFF07FF07), int(0xFF03FF03));
    const int width = block.width;
    for (int y = 0; y < block.height; ++y)
    {
        QRgb* d = reinterpret_cast<QRgb*>(block.target + y * block.targetStep);
        const QRgb* s = reinterpret_cast<const QRgb*>(block.source + y * block.sourceStep);
        int i = 0;
        for (; i + 16 <= width; i += 16)
        {
            const __m512i source = byteMul16(_mm512_loadu_si512(s + i), constant);
            const __m512i rest = _mm512_sub_epi16(full, _mm512_shuffle_epi8(source, alphas));
            const __m512i target = _mm512_loadu_si512(d + i);
            _mm512_storeu_si512(d + i, _mm512_add_epi8(source, byteMul16(target, rest)));
        }
        blendPixels(d, s, blendFours(d, s, blendEights(d, s, i, width, constant8), width, constant4), width, alpha);
    }
}

// The widest registers the processor offers for blending: 0 (four pixels), 1 (eight) or 2 (sixteen).
int blendWidth()
{
    static const int width = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512bw") ? 2 : __builtin_cpu_supports("avx2") ? 1 : 0;
    }();
    return width;
}
#endif

void blendBlock(const BlendBlock& block, uint32_t alpha)
{
#if defined(__x86_64__)
    switch (blendWidth())
    {
        case 2:
            blendBlockWidest(block, alpha);
            return;
        case 1:
            blendBlockWide(block, alpha);
            return;
        default:
            break;
    }
    const __m128i constant = _mm_set1_epi16(short(alpha));
#endif
    for (int y = 0; y < block.height; ++y)
    {
        QRgb* d = reinterpret_cast<QRgb*>(block.target + y * block.targetStep);
        const QRgb* s = reinterpret_cast<const QRgb*>(block.source + y * block.sourceStep);
        int i = 0;
#if defined(__x86_64__)
        i = blendFours(d, s, i, block.width, constant);
#endif
        blendPixels(d, s, i, block.width, alpha);
    }
}

} // namespace

namespace platform
{

int64_t dibRowBytes(int64_t width, int32_t bitsPerPixel)
{
    if (width <= 0)
        return 0;
    int64_t bytes = 0;
    switch (bitsPerPixel)
    {
        case 1:
            bytes = (width + 7) / 8;
            break;
        case 4:
            bytes = (width + 1) / 2;
            break;
        case 8:
        case 16:
        case 24:
        case 32:
            bytes = width * (bitsPerPixel / 8);
            break;
        default:
            return 0;
    }
    return (bytes + 3) & ~int64_t(3);
}

bool bitmapIsBottomUp(HBITMAP bitmap)
{
    return bitmap && bitmap->bottomUp;
}

HGDIOBJ selectBitmap(DeviceContext* context, HBITMAP handle)
{
    if (!context || context->kind != DeviceContext::Kind::Image)
        return nullptr;
    HBITMAP previous = context->bitmap ? context->bitmap : stockBitmap();
    BitmapObject* bitmap = handle ? bitmapOf(handle) : nullptr;
    if (handle && !bitmap)
        return nullptr;
    if (auto* old = bitmapOf(context->bitmap))
        --old->selections;
    context->bitmap = bitmap;
    context->image = bitmap ? &bitmap->image : nullptr;
    ++context->changes;
    if (bitmap)
        ++bitmap->selections;
    return previous;
}

HBITMAP selectedBitmap(HDC dc)
{
    return dc ? dc->bitmap : nullptr;
}

bool blendBitmap(HDC destination, const QRect& rect, HBITMAP source, const QRect& sourceRect, uint8_t constantAlpha)
{
    const BitmapObject* bitmap = bitmapOf(source);
    if (!bitmap || rect.isEmpty() || bitmap->image.format() != QImage::Format_ARGB32_Premultiplied ||
        !bitmap->image.rect().contains(sourceRect) || rect.size() != sourceRect.size() || !isLiveContext(destination))
        return false;
    const std::vector<DrawTarget> targets = drawTargets(destination);
    for (const DrawTarget& target : targets)
        if (!target.image || (target.image->format() != QImage::Format_RGB32 &&
                              target.image->format() != QImage::Format_ARGB32_Premultiplied))
            return false;
    // The painter's opacity steps: alpha / 255 in whole 256ths, then back to 0..255.
    const double opacity = constantAlpha / 255.0;
    const uint32_t alpha = uint32_t(int(opacity * 256) * 255) >> 8;
    const qsizetype sourceLine = bitmap->image.bytesPerLine();
    for (const DrawTarget& target : targets)
    {
        const qsizetype line = target.image->bytesPerLine();
        for (const QRect& clip : target.clip)
        {
            const QRect part = clip & rect;
            if (part.isEmpty())
                continue;
            const QPoint at = toImage(target, part.topLeft());
            const int top = sourceRect.top() + (part.top() - rect.top());
            const int left = sourceRect.left() + (part.left() - rect.left());
            const int sourceRow = bitmap->bottomUp ? bitmap->height - 1 - top : top;
            blendBlock(BlendBlock{target.image->bits() + at.y() * line + at.x() * 4, target.bottomUp ? -line : line,
                                  bitmap->image.constBits() + sourceRow * sourceLine + left * 4,
                                  bitmap->bottomUp ? -sourceLine : sourceLine, part.width(), part.height()},
                       alpha);
        }
    }
    return true;
}

QImage readPixels(HDC dc, const QRect& rect)
{
    QImage picture(rect.size(), QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return picture;
    picture.fill(0);
    HBITMAP bitmap = selectedBitmap(dc);
    if (bitmap && bitmap->bitsPerPixel == 4 && bitmap->bits)
    {
        // No image format holds four bits per pixel: read the nibbles.
        for (int y = 0; y < rect.height(); ++y)
        {
            const int row = rect.top() + y;
            if (row < 0 || row >= bitmap->height)
                continue;
            const uint8_t* bits = sectionRow(*bitmap, row);
            QRgb* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < rect.width(); ++x)
                if (const int column = rect.left() + x; column >= 0 && column < bitmap->width)
                    line[x] = tableColour(*bitmap, indexAt(bits, 4, column));
        }
        return picture;
    }
    for (const DrawTarget& target : readTargets(dc))
    {
        if (!target.image || target.image->isNull())
            continue;
        for (const QRect& part : target.clip& rect)
        {
            QImage area = target.image->copy(toImage(target, part));
            if (target.bottomUp)
                area.mirror(false, true);
            if (area.format() != QImage::Format_ARGB32_Premultiplied && area.format() != QImage::Format_ARGB32 &&
                area.format() != QImage::Format_RGB32)
                area = area.convertToFormat(QImage::Format_RGB32);
            const QPoint at = part.topLeft() - rect.topLeft();
            for (int y = 0; y < area.height(); ++y)
                std::memcpy(picture.scanLine(at.y() + y) + at.x() * 4, area.constScanLine(y), size_t(area.width()) * 4);
        }
    }
    return picture;
}

std::shared_ptr<QImage> indexedDrawing(HBITMAP handle, const QRect& wanted)
{
    const BitmapObject* bitmap = bitmapOf(handle);
    if (!bitmap || !bitmap->section || !bitmap->bits || bitmap->bitsPerPixel > 8)
        return nullptr;
    const QRect area = wanted & QRect(0, 0, bitmap->width, bitmap->height);
    if (area.isEmpty())
        return nullptr;
    QImage before(area.size(), QImage::Format_RGB32);
    if (before.isNull())
        return nullptr;
    for (int y = 0; y < area.height(); ++y)
    {
        const uint8_t* row = sectionRow(*bitmap, area.top() + y);
        QRgb* line = reinterpret_cast<QRgb*>(before.scanLine(y));
        for (int x = 0; x < area.width(); ++x)
            line[x] = tableColour(*bitmap, indexAt(row, bitmap->bitsPerPixel, area.left() + x));
    }
    auto* picture = new (std::nothrow) QImage(before.copy());
    if (!picture || picture->isNull())
    {
        delete picture;
        return nullptr;
    }
    return std::shared_ptr<QImage>(picture,
                                   [handle, area, before](QImage* drawn)
                                   {
                                       writeBackIndexed(handle, area, before, *drawn);
                                       delete drawn;
                                   });
}

void writePixels(HDC dc, const QRect& rect, const QImage& picture, DWORD rop)
{
    paintPicture(dc, rect, picture, [&](QPainter& painter) { setComposition(painter, compositionFor(rop)); });
}

HBITMAP createBitmap(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    auto* bitmap = new (std::nothrow) BitmapObject;
    if (!bitmap)
        return nullptr;
    const bool alpha = image.hasAlphaChannel();
    bitmap->image = image.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    bitmap->width = bitmap->image.width();
    bitmap->height = bitmap->image.height();
    bitmap->bitsPerPixel = alpha ? 32 : 24;
    bitmap->rowBytes = int32_t(bitmap->image.bytesPerLine());
    return static_cast<HBITMAP>(adoptObject(bitmap));
}

} // namespace platform

HBITMAP LoadBitmap(HINSTANCE module, const char* name)
{
    if (!IS_INTRESOURCE(name))
        return nullptr;
    const WORD id = WORD(reinterpret_cast<uintptr_t>(name));
    HRSRC resource = FindResource(module, id, platform::ResourceType::Bitmap);
    if (!resource)
        return nullptr;
    QImage image;
    image.loadFromData(resource->begin, int(SizeofResource(module, resource)));
    return platform::createBitmap(image);
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height)
{
    if (!sizeAccepted(width, height, 32))
        return nullptr;
    auto* bitmap = new (std::nothrow) BitmapObject;
    if (!bitmap)
        return nullptr;
    bitmap->image = QImage(width, height, QImage::Format_RGB32);
    if (bitmap->image.isNull())
    {
        delete bitmap;
        return nullptr;
    }
    bitmap->image.fill(0xFF000000);
    bitmap->width = width;
    bitmap->height = height;
    // The colour bits a screen-compatible bitmap holds; it has no alpha channel.
    bitmap->bitsPerPixel = 24;
    bitmap->rowBytes = int32_t(bitmap->image.bytesPerLine());
    return static_cast<HBITMAP>(adoptObject(bitmap));
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, void*, DWORD)
{
    if (bits)
        *bits = nullptr;
    if (!info || usage != DIB_RGB_COLORS || info->bmiHeader.biCompression != BI_RGB)
        return nullptr;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    const int32_t depth = header.biBitCount;
    const int64_t width = header.biWidth;
    const int64_t height = header.biHeight < 0 ? -int64_t(header.biHeight) : int64_t(header.biHeight);
    if (!sizeAccepted(width, height, depth))
        return nullptr;
    const int64_t rowBytes = dibRowBytes(width, depth);
    auto* bitmap = new (std::nothrow) BitmapObject;
    if (!bitmap)
        return nullptr;
    bitmap->bits.reset(new (std::nothrow) uint8_t[size_t(rowBytes * height)]());
    if (!bitmap->bits)
    {
        delete bitmap;
        return nullptr;
    }
    bitmap->width = int32_t(width);
    bitmap->height = int32_t(height);
    bitmap->bitsPerPixel = depth;
    bitmap->rowBytes = int32_t(rowBytes);
    bitmap->bottomUp = header.biHeight > 0;
    bitmap->section = true;
    if (depth <= 8)
    {
        const uint32_t count = header.biClrUsed ? std::min<uint32_t>(header.biClrUsed, 1u << depth) : 1u << depth;
        for (uint32_t i = 0; i < count; ++i)
        {
            const RGBQUAD& entry = info->bmiColors[i];
            bitmap->colors.push_back(qRgb(entry.rgbRed, entry.rgbGreen, entry.rgbBlue));
        }
    }
    QImage::Format format = QImage::Format_Invalid;
    switch (depth)
    {
        case 1:
            format = QImage::Format_Mono;
            break;
        case 8:
            format = QImage::Format_Indexed8;
            break;
        case 16:
            format = QImage::Format_RGB555;
            break;
        case 24:
            format = QImage::Format_BGR888;
            break;
        case 32:
            format = QImage::Format_ARGB32_Premultiplied;
            break;
        default:
            break;
    }
    if (format != QImage::Format_Invalid)
    {
        bitmap->image = QImage(bitmap->bits.get(), int(width), int(height), rowBytes, format);
        if (depth <= 8)
        {
            QList<QRgb> table(bitmap->colors.begin(), bitmap->colors.end());
            table.resize(qsizetype(1) << depth, 0xFF000000);
            bitmap->image.setColorTable(table);
        }
    }
    if (bits)
        *bits = bitmap->bits.get();
    return static_cast<HBITMAP>(adoptObject(bitmap));
}

int GetObject(HGDIOBJ object, int size, void* out)
{
    const BitmapObject* bitmap = bitmapOf(object);
    if (!bitmap || !out || size < int(sizeof(BITMAP)))
        return 0;
    BITMAP description;
    description.bmWidth = bitmap->width;
    description.bmHeight = bitmap->height;
    description.bmWidthBytes = bitmap->rowBytes;
    description.bmBitsPixel = WORD(bitmap->bitsPerPixel);
    description.bmBits = bitmap->section ? bitmap->bits.get() : nullptr;
    std::memcpy(out, &description, sizeof description);
    return int(sizeof description);
}

HDC CreateCompatibleDC(HDC)
{
    HDC dc = createImageDC(nullptr);
    if (dc)
        selectBitmap(dc, stockBitmap());
    return dc;
}

int SetStretchBltMode(HDC dc, int mode)
{
    if (!dc || !isLiveContext(dc))
        return 0;
    const int previous = dc->stretchMode;
    dc->stretchMode = mode;
    return previous;
}

int GetStretchBltMode(HDC dc)
{
    return isLiveContext(dc) ? dc->stretchMode : 0;
}

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop)
{
    if (rop == DSTINVERT || rop == PATCOPY || rop == BLACKNESS || rop == WHITENESS)
        return PatBlt(destination, x, y, width, height, rop);
    return StretchBlt(destination, x, y, width, height, source, sourceX, sourceY, width, height, rop);
}

BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop)
{
    if (!isLiveContext(destination) || !isLiveContext(source) || width <= 0 || height <= 0 || sourceWidth <= 0 ||
        sourceHeight <= 0)
        return FALSE;
    const QImage picture = readPixels(source, QRect(sourceX, sourceY, sourceWidth, sourceHeight));
    const bool smooth = destination->stretchMode == HALFTONE;
    paintPicture(destination, QRect(x, y, width, height), picture,
                 [&](QPainter& painter)
                 {
                     setComposition(painter, compositionFor(rop));
                     painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
                 });
    return TRUE;
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop)
{
    if (!isLiveContext(dc))
        return FALSE;
    const QRect rect(x, y, width, height);
    if (rect.isEmpty())
        return TRUE;
    for (const DrawTarget& target : drawTargets(dc))
    {
        if (!canPaint(target) || target.clip.isEmpty())
            continue;
        TargetPainter held(target);
        QPainter& painter = *held;
        beginOn(painter, target);
        const QRect area = toImage(target, rect);
        switch (rop)
        {
            case DSTINVERT:
                setComposition(painter, QPainter::RasterOp_NotDestination);
                painter.fillRect(area, Qt::black);
                break;
            case BLACKNESS:
                setComposition(painter, QPainter::CompositionMode_Source);
                painter.fillRect(area, QColor(0, 0, 0));
                break;
            case WHITENESS:
                setComposition(painter, QPainter::CompositionMode_Source);
                painter.fillRect(area, QColor(255, 255, 255));
                break;
            default:
            {
                const BrushObject* brush = resolveBrush(dc->brush);
                const COLORREF color = brush ? brush->color : RGB(255, 255, 255);
                if (brush && brush->hollow)
                    break;
                setComposition(painter, QPainter::CompositionMode_Source);
                painter.fillRect(area, toQColor(color));
                break;
            }
        }
    }
    return TRUE;
}

BOOL AlphaBlend(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, BLENDFUNCTION blend)
{
    if (!isLiveContext(destination) || !isLiveContext(source) || width <= 0 || height <= 0 || sourceWidth <= 0 ||
        sourceHeight <= 0 || blend.BlendOp != AC_SRC_OVER)
        return FALSE;
    const QRect sourceRect(sourceX, sourceY, sourceWidth, sourceHeight);
    const QRect rect(x, y, width, height);
    auto setup = [&](QPainter& painter)
    {
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setOpacity(blend.SourceConstantAlpha / 255.0);
    };
    if (blend.AlphaFormat & AC_SRC_ALPHA &&
        blendBitmap(destination, rect, selectedBitmap(source), sourceRect, blend.SourceConstantAlpha))
        return TRUE;
    const BitmapObject* bitmap = selectedBitmap(source);
    const bool opaqueSource = bitmap && bitmap->image.format() == QImage::Format_RGB32;
    if ((blend.AlphaFormat & AC_SRC_ALPHA || opaqueSource) &&
        paintFromBitmap(destination, rect, source, sourceRect, setup))
        return TRUE;
    QImage picture = readPixels(source, sourceRect);
    if (!(blend.AlphaFormat & AC_SRC_ALPHA))
        for (int row = 0; row < picture.height(); ++row)
        {
            QRgb* line = reinterpret_cast<QRgb*>(picture.scanLine(row));
            for (int column = 0; column < picture.width(); ++column)
                line[column] |= 0xFF000000;
        }
    paintPicture(destination, rect, picture, setup);
    return TRUE;
}

BOOL TransparentBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                    int sourceWidth, int sourceHeight, UINT key)
{
    if (!isLiveContext(destination) || !isLiveContext(source) || width <= 0 || height <= 0 || sourceWidth <= 0 ||
        sourceHeight <= 0)
        return FALSE;
    QImage picture = readPixels(source, QRect(sourceX, sourceY, sourceWidth, sourceHeight));
    const QRgb keyColor = qRgb(GetRValue(key), GetGValue(key), GetBValue(key)) & 0x00FFFFFF;
    for (int row = 0; row < picture.height(); ++row)
    {
        QRgb* line = reinterpret_cast<QRgb*>(picture.scanLine(row));
        for (int column = 0; column < picture.width(); ++column)
            line[column] = (line[column] & 0x00FFFFFF) == keyColor ? 0 : (line[column] | 0xFF000000);
    }
    paintPicture(destination, QRect(x, y, width, height), picture,
                 [](QPainter& painter) { painter.setCompositionMode(QPainter::CompositionMode_SourceOver); });
    return TRUE;
}
