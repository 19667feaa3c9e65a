#include "frame/gui/draw/physical_device.h"

#include "frame/gui/draw/bitmap.h"
#include "frame/gui/draw/dib.h"
#include "frame/gui/view/view.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

FCLASS_DEFINE_NO_FACTORY(UDrawDevice, FShared, 0)
FCLASS_DEFINE_NO_FACTORY(UPhysicalDrawDevice, UDrawDevice, 0)

bool UPhysicalDrawDevice::keepPenForEllipses = false;

namespace
{

using platform::DrawTarget;

bool imaging = true;

// Fills a run of 32-bit pixels, four at a time where the processor can.
void fillRun(QRgb* line, int count, QRgb color)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32(int(color));
    for (; i + 4 <= count; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line + i), four);
#endif
    for (; i < count; ++i)
        line[i] = color;
}

QRgb opaqueOf(const UColor& color)
{
    return 0xFF000000 | color.getRGB();
}

bool directFormat(const QImage& image)
{
    const QImage::Format format = image.format();
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

QPainter::CompositionMode compositionOf(int16_t rop)
{
    switch (rop)
    {
        case UPhysicalDrawDevice::kRopMergePen:
            return QPainter::RasterOp_SourceOrDestination;
        case UPhysicalDrawDevice::kRopNotXorPen:
            return QPainter::RasterOp_NotSourceXorDestination;
        default:
            return QPainter::CompositionMode_SourceOver;
    }
}

// Rectangles and pixels in one colour and raster operation, written straight into 32-bit rasters.
class PixelWriter
{
public:
    static constexpr int16_t kInvert = -2;

    PixelWriter(std::shared_ptr<const std::vector<DrawTarget>> targets, QRgb color, int16_t rop)
        : targets_(std::move(targets)), color_(color), rop_(rop)
    {
        for (const DrawTarget& target : *targets_)
        {
            Raster raster;
            raster.target = &target;
            if (target.image && platform::canPaint(target) && directFormat(*target.image))
            {
                raster.bits = target.image->bits();
                raster.bytesPerLine = target.image->bytesPerLine();
            }
            raster.simple = target.clip.rectCount() == 1;
            raster.bounds = target.clip.boundingRect();
            rasters_.append(raster);
        }
    }

    void fill(const QRect& rect)
    {
        if (rect.isEmpty())
            return;
        for (const Raster& raster : rasters_)
        {
            const DrawTarget& target = *raster.target;
            if (!platform::canPaint(target))
                continue;
            for (const QRect& clip : target.clip)
            {
                const QRect part = clip & rect;
                if (part.isEmpty())
                    continue;
                const QRect area = platform::toImage(target, part);
                if (raster.bits)
                    fillDirect(raster, area);
                else
                {
                    platform::TargetPainter painter(target);
                    platform::setComposition(*painter,
                                             rop_ == kInvert ? QPainter::RasterOp_NotDestination : compositionOf(rop_));
                    painter->fillRect(area, QColor::fromRgb(color_));
                }
            }
        }
    }

    void plot(int32_t x, int32_t y)
    {
        const QPoint point(x, y);
        for (const Raster& raster : rasters_)
        {
            if (!(raster.simple ? raster.bounds.contains(point) : raster.target->clip.contains(point)))
                continue;
            if (!raster.bits)
            {
                fill(QRect(point, QSize(1, 1)));
                return;
            }
            const QPoint at = platform::toImage(*raster.target, point);
            QRgb* pixel = reinterpret_cast<QRgb*>(raster.bits + at.y() * raster.bytesPerLine) + at.x();
            *pixel = combine(*pixel);
        }
    }

private:
    struct Raster
    {
        const DrawTarget* target = nullptr;
        uchar* bits = nullptr;
        qsizetype bytesPerLine = 0;
        bool simple = false;
        QRect bounds;
    };

    uint32_t combine(uint32_t d) const
    {
        switch (rop_)
        {
            case UPhysicalDrawDevice::kRopMergePen:
                return d | (color_ & 0x00FFFFFF);
            case UPhysicalDrawDevice::kRopNotXorPen:
                return (~(d ^ color_) & 0x00FFFFFF) | (d & 0xFF000000);
            case kInvert:
                return d ^ 0x00FFFFFF;
            default:
                return color_;
        }
    }

    void fillDirect(const Raster& raster, const QRect& area)
    {
        for (int y = area.top(); y <= area.bottom(); ++y)
        {
            QRgb* line = reinterpret_cast<QRgb*>(raster.bits + y * raster.bytesPerLine);
            if (rop_ == UPhysicalDrawDevice::kRopCopyPen)
                fillRun(line + area.left(), area.width(), color_);
            else
                for (int x = area.left(); x <= area.right(); ++x)
                    line[x] = combine(line[x]);
        }
    }

    // Held while the writer draws: pictures of indexed sections are written back when it goes.
    std::shared_ptr<const std::vector<DrawTarget>> targets_;
    QVarLengthArray<Raster, 2> rasters_;
    QRgb color_;
    int16_t rop_;
};

// A painter on the target in device coordinates, clipped to the target's clip.
void preparePainter(QPainter& painter, const DrawTarget& target)
{
    // A painter of its own on a raster at the origin starts with the transform it needs.
    if (target.painter || target.bottomUp || !target.origin.isNull())
        painter.setTransform(platform::imageTransform(target));
    if (target.clip.rectCount() == 1)
    {
        const QRect bounds = target.clip.boundingRect();
        if (!target.image || !platform::toImage(target, bounds).contains(target.image->rect()))
            painter.setClipRect(bounds);
    }
    else
        painter.setClipRegion(target.clip);
}

// Runs draw(painter) on every raster of the context, in device coordinates, inside its clip.
template <typename Draw>
void paintOn(const std::vector<DrawTarget>& targets, Draw&& draw)
{
    for (const DrawTarget& target : targets)
    {
        if (!platform::canPaint(target) || target.clip.isEmpty())
            continue;
        platform::TargetPainter held(target);
        preparePainter(*held, target);
        draw(*held);
    }
}

// Draws outlines with the device's pen: its colour, width, dotted style and raster operation, no fill.
template <typename Draw>
void strokeOn(const std::vector<DrawTarget>& targets, const UPen& pen, int16_t rop, Draw&& draw)
{
    const QPen outline(QColor::fromRgb(opaqueOf(pen.color)), pen.width > 1 ? pen.width : 0,
                       pen.style != 0 ? Qt::DotLine : Qt::SolidLine);
    paintOn(targets,
            [&](QPainter& painter)
            {
                platform::setComposition(painter, compositionOf(rop));
                painter.setPen(outline);
                painter.setBrush(Qt::NoBrush);
                draw(painter);
            });
}

QRect toQRect(const URect& rect)
{
    return QRect(rect.left, rect.top, rect.getWidth(), rect.getHeight());
}

QPolygon toQPolygon(const UPolygon& polygon)
{
    QPolygon points;
    points.reserve(polygon.pointCount());
    for (int32_t i = 0; i < polygon.pointCount(); ++i)
        points.append(QPoint(polygon.coordinates()[2 * i], polygon.coordinates()[2 * i + 1]));
    return points;
}

QFont fontOf(HFONT font)
{
    if (font)
        return font->font;
    return static_cast<HFONT>(GetStockObject(SYSTEM_FONT))->font;
}

// Text of a symbol face is taken byte by byte; every other face reads UTF-8.
QString textOf(const char* text, int16_t charsetAndPitch, int length = -1)
{
    if (((charsetAndPitch >> 8) & 0xFF) == SYMBOL_CHARSET)
        return QString::fromLatin1(text, length);
    return QString::fromUtf8(text, length);
}

struct BlendBuffers
{
    UDIBitmap* destination = nullptr;
    UDIBitmap* source = nullptr;
};

BlendBuffers& blendBuffers()
{
    static BlendBuffers buffers;
    return buffers;
}

// Replaces the buffer by one of at least (w, h) when it is missing or too small.
UDIBitmap* ensureBuffer(UDIBitmap*& buffer, int32_t w, int32_t h)
{
    if (!buffer || buffer->getWidth() < w || buffer->getHeight() < h)
    {
        if (buffer)
            buffer->release();
        buffer = new UDIBitmap(UPoint(w, h), 32, nullptr);
    }
    return buffer->getPixels() ? buffer : nullptr;
}

} // namespace

// ---- UDrawDevice --------------------------------------------------------------------------------------------

void UDrawDevice::placeString(const char* text, const URect& rect, int32_t align, int32_t margin)
{
    if (!text)
        return;
    const int32_t width = getStringWidth(text);
    UFontMetrics metrics;
    getFontMetrics(metrics);
    int32_t x = 0;
    switch (align & 0x0F)
    {
        case kAlignLeft:
            x = rect.left + margin;
            break;
        case kAlignRight:
            x = rect.right - width - margin - 1;
            break;
        default:
            x = rect.left + (rect.right - rect.left - width) / 2;
            break;
    }
    int32_t y = 0;
    switch (align & 0xF0)
    {
        case kAlignTop:
            y = rect.top + metrics.ascent - metrics.descent;
            break;
        case kAlignBottom:
            y = rect.bottom;
            break;
        default:
            y = rect.top + (rect.bottom - rect.top - metrics.ascent - metrics.descent) / 2 + metrics.ascent;
            break;
    }
    drawString(text, UPoint(x, y));
}

// ---- UPhysicalDrawDevice ------------------------------------------------------------------------------------

UPhysicalDrawDevice::UPhysicalDrawDevice() = default;

UPhysicalDrawDevice::UPhysicalDrawDevice(const UPhysicalDrawDevice& other)
    : UDrawDevice(other), context_(other.context_), owner_(other.owner_), penPosition_(other.penPosition_),
      clip_(other.clip_), brush_(other.brush_), pen_(other.pen_), font_(other.font_), applied_(other.applied_),
      initialBrush_(other.initialBrush_), initialPen_(other.initialPen_), initialFont_(other.initialFont_)
{
    // The created objects stay the other's to delete; this copy makes its own when it needs them.
    applied_ = AppliedState();
}

struct UPhysicalDrawDevice::TextLayouts
{
    struct Entry
    {
        QFont font;
        QString text;
        int dpiX = 0;
        int dpiY = 0;
        QList<QGlyphRun> runs;
        qreal ascent = 0;
    };

    // The glyph runs of the text in the font on the device, or null for text that is not one plain line.
    const Entry* find(const QFont& font, const QString& text, const QPaintDevice& device)
    {
        const int dpiX = device.logicalDpiX();
        const int dpiY = device.logicalDpiY();
        for (const Entry& entry : entries)
            if (entry.dpiX == dpiX && entry.dpiY == dpiY && entry.text == text && entry.font == font)
                return &entry;
        for (QChar c : text)
            if (c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
                return nullptr;
        QTextLayout layout(text, font, const_cast<QPaintDevice*>(&device));
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        if (!line.isValid() || layout.lineCount() != 1)
            return nullptr;
        Entry& entry = entries[next];
        next = (next + 1) % entries.size();
        entry = Entry{font, text, dpiX, dpiY, layout.glyphRuns(), line.ascent()};
        return &entry;
    }

    std::array<Entry, 8> entries;
    size_t next = 0;
};

UPhysicalDrawDevice::~UPhysicalDrawDevice()
{
    delete static_cast<QPainterPath*>(path_);
}

std::shared_ptr<const std::vector<DrawTarget>> UPhysicalDrawDevice::targets()
{
    const bool keep = context_ && context_->kind == platform::DeviceContext::Kind::Image;
    if (keep && targets_ && targetsContext_ == context_ && targetsChanges_ == context_->changes)
        return targets_;
    auto list = std::make_shared<const std::vector<DrawTarget>>(platform::drawTargets(context_));
    const bool pictures = std::any_of(list->begin(), list->end(), [](const DrawTarget& t) { return t.picture; });
    targets_ = keep && !pictures ? list : nullptr;
    targetsContext_ = targets_ ? context_ : nullptr;
    targetsChanges_ = targets_ ? context_->changes : 0;
    return list;
}

bool UPhysicalDrawDevice::imagingAvailable()
{
    return imaging;
}

void UPhysicalDrawDevice::setImagingForTesting(bool available)
{
    imaging = available;
}

void UPhysicalDrawDevice::restoreObjects()
{
    if (!context_)
        return;
    if (initialBrush_)
        SelectObject(context_, initialBrush_);
    if (initialPen_)
        SelectObject(context_, initialPen_);
    if (initialFont_)
        SelectObject(context_, initialFont_);
    for (HGDIOBJ created :
         {static_cast<HGDIOBJ>(createdBrush_), static_cast<HGDIOBJ>(createdPen_), static_cast<HGDIOBJ>(createdFont_)})
        if (created)
            DeleteObject(created);
    createdBrush_ = nullptr;
    createdPen_ = nullptr;
    createdFont_ = nullptr;
    initialBrush_ = nullptr;
    initialPen_ = nullptr;
    initialFont_ = nullptr;
    applied_ = AppliedState();
}

void UPhysicalDrawDevice::selectPalette()
{
    // Displays here show true colour: there is no palette to select; the flag records the attempt.
    applied_.paletteSelected = 1;
}

bool UPhysicalDrawDevice::applyClip()
{
    if (clip_.differs(applied_.clip) && context_)
    {
        HRGN region = CreateRectRgn(clip_.left, clip_.top, clip_.right, clip_.bottom);
        SelectClipRgn(context_, region);
        DeleteObject(region);
        applied_.clip = clip_;
    }
    return !clip_.isEmpty();
}

bool UPhysicalDrawDevice::preparePen()
{
    if (!context_)
        return false;
    const int32_t color = int32_t(pen_.color.getEncoded());
    const int16_t style = pen_.style != 0 ? 2 : 0;
    if (color != applied_.penColor || pen_.width != applied_.penWidth || style != applied_.penStyle)
    {
        HPEN pen = CreatePen(style == 2 ? PS_DOT : PS_SOLID, pen_.width, COLORREF(color) & 0x00FFFFFF);
        HGDIOBJ previous = SelectObject(context_, pen);
        if (createdPen_)
            DeleteObject(createdPen_);
        else
            initialPen_ = static_cast<HPEN>(previous);
        createdPen_ = pen;
        applied_.penColor = color;
        applied_.penWidth = pen_.width;
        applied_.penStyle = style;
    }
    if (applied_.backgroundMode != OPAQUE)
    {
        SetBkMode(context_, OPAQUE);
        applied_.backgroundMode = OPAQUE;
    }
    const int16_t rop = pen_.mode == UPen::kMerge    ? kRopMergePen
                        : pen_.mode == UPen::kNotXor ? kRopNotXorPen
                                                     : kRopCopyPen;
    applied_.rasterOperation = rop;
    if (!applied_.paletteSelected)
        selectPalette();
    return applyClip();
}

bool UPhysicalDrawDevice::prepareBrush()
{
    if (!context_)
        return false;
    const int32_t color = int32_t(brush_.color.getEncoded());
    if (color != applied_.brushColor || !createdBrush_)
    {
        HBRUSH brush = CreateSolidBrush(COLORREF(color) & 0x00FFFFFF);
        HGDIOBJ previous = SelectObject(context_, brush);
        if (createdBrush_)
            DeleteObject(createdBrush_);
        else
            initialBrush_ = static_cast<HBRUSH>(previous);
        createdBrush_ = brush;
        applied_.brushColor = color;
    }
    if (!applied_.paletteSelected)
        selectPalette();
    return applyClip();
}

bool UPhysicalDrawDevice::prepareFill()
{
    const bool visible = prepareBrush();
    UBitmap* pattern = dynamic_cast<UBitmap*>(brush_.getPattern());
    applied_.pattern = pattern ? pattern->getHandle() : nullptr;
    return visible;
}

bool UPhysicalDrawDevice::prepareText()
{
    if (!context_)
        return false;
    const int32_t textColor = int32_t(font_.getColor().getEncoded());
    if (textColor != applied_.textColor)
    {
        SetTextColor(context_, COLORREF(textColor) & 0x00FFFFFF);
        applied_.textColor = textColor;
    }
    if (font_.getBackgroundMode() == 1)
    {
        const int32_t background = int32_t(brush_.color.getEncoded());
        if (background != applied_.backgroundColor)
        {
            SetBkColor(context_, COLORREF(background) & 0x00FFFFFF);
            applied_.backgroundColor = background;
        }
        if (applied_.backgroundMode != OPAQUE)
        {
            SetBkMode(context_, OPAQUE);
            applied_.backgroundMode = OPAQUE;
        }
    }
    else if (applied_.backgroundMode != TRANSPARENT)
    {
        SetBkMode(context_, TRANSPARENT);
        applied_.backgroundMode = TRANSPARENT;
    }
    const bool hasFace =
        font_.getCharsetAndPitch() == UFont::kDescribed ? font_.getDescription() != nullptr : *font_.getFaceName() != 0;
    if (hasFace &&
        (applied_.fontFace != font_.getFaceName() || applied_.fontCharsetAndPitch != font_.getCharsetAndPitch() ||
         applied_.fontSize != font_.getSize() || applied_.fontStyle != font_.getStyle()))
    {
        HFONT font = nullptr;
        if (const LOGFONT* description = font_.getDescription())
            font = CreateFontIndirect(description);
        else
            font = font_.createHFONT();
        HGDIOBJ previous = SelectObject(context_, font);
        if (createdFont_)
            DeleteObject(createdFont_);
        else
            initialFont_ = static_cast<HFONT>(previous);
        createdFont_ = font;
        applied_.fontFace = font_.getFaceName();
        applied_.fontCharsetAndPitch = font_.getCharsetAndPitch();
        applied_.fontSize = font_.getSize();
        applied_.fontStyle = font_.getStyle();
    }
    if (!applied_.paletteSelected)
        selectPalette();
    return applyClip();
}

bool UPhysicalDrawDevice::prepareImage(int16_t)
{
    if (!context_)
        return false;
    if (!applied_.paletteSelected)
        selectPalette();
    return applyClip();
}

void UPhysicalDrawDevice::resetState()
{
    brush_ = UBrush(UColor::named(UColor::kWhite));
    brush_.style = 0;
    pen_ = UPen(UColor::named(UColor::kBlack));
    clip_ = initialClip();
    const char* face = font_.getFaceName();
    UFont font(int16_t(0), *face ? face : nullptr, font_.getSize(), font_.getStyle(), font_.getBackgroundMode(),
               font_.getScale());
    font.setColor(font_.getColor());
    font_ = font;
    applied_ = AppliedState();
}

int32_t UPhysicalDrawDevice::getMinCoordinate()
{
    return std::min(clip_.left, clip_.top) - 5;
}

int32_t UPhysicalDrawDevice::getMaxCoordinate()
{
    return std::max(clip_.right, clip_.bottom) + 10;
}

void UPhysicalDrawDevice::setPen(int32_t colorIndex)
{
    pen_ = UPen(colorIndex);
}

void UPhysicalDrawDevice::setBrush(int32_t colorIndex)
{
    brush_.setPattern(nullptr);
    brush_.color = UColor::named(colorIndex);
    brush_.mode = 0;
    brush_.style = 1;
}

void UPhysicalDrawDevice::moveTo(const UPoint& target)
{
    penPosition_ = target;
    if (recordingPath_)
        static_cast<QPainterPath*>(path_)->moveTo(target.x, target.y);
}

void UPhysicalDrawDevice::move(const UPoint& delta)
{
    penPosition_.x += delta.x;
    penPosition_.y += delta.y;
}

// ---- Lines --------------------------------------------------------------------------------------------------

void UPhysicalDrawDevice::lineTo(const UPoint& target)
{
    const UPoint from = penPosition_;
    penPosition_ = target;
    if (recordingPath_)
    {
        static_cast<QPainterPath*>(path_)->lineTo(target.x, target.y);
        return;
    }
    if (!preparePen())
        return;
    if (pen_.style != 0)
        drawDottedLine(from, target);
    else
        drawSolidLine(from, target);
}

void UPhysicalDrawDevice::drawDottedLine(UPoint from, UPoint to)
{
    const int32_t max = getMaxCoordinate();
    const int32_t min = 0;
    PixelWriter writer(targets(), opaqueOf(pen_.color), applied_.rasterOperation);
    if (from.x == to.x || from.y == to.y)
    {
        const bool vertical = from.x == to.x && from.y != to.y;
        int32_t start = vertical ? from.y : from.x;
        int32_t end = vertical ? to.y : to.x;
        const int32_t across = vertical ? from.x : from.y;
        if (start > end)
            std::swap(start, end);
        if (end < min || start > max || across < min || across > max)
            return;
        if (start < min)
            start = (start & 1) ? min - 1 : min;
        end = std::min(end, max);
        for (int32_t i = start; i <= end; i += 2)
            vertical ? writer.plot(across, i) : writer.plot(i, across);
        return;
    }
    UPoint p1 = from;
    UPoint p2 = to;
    if (!URect(0, 0, max, max).clipLine(p1, p2))
        return;
    const double x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y;
    if (std::abs(p2.y - p1.y) > std::abs(p2.x - p1.x))
    {
        if (p1.y > p2.y)
            std::swap(p1, p2);
        for (int32_t y = p1.y; y <= p2.y; y += 2)
            writer.plot(int32_t(x1 + (y - y1) * (x2 - x1) / (y2 - y1)), y);
    }
    else
    {
        if (p1.x > p2.x)
            std::swap(p1, p2);
        for (int32_t x = p1.x; x <= p2.x; x += 2)
            writer.plot(x, int32_t(y1 + (x - x1) * (y2 - y1) / (x2 - x1)));
    }
}

void UPhysicalDrawDevice::drawSolidLine(UPoint from, UPoint to)
{
    const int32_t min = getMinCoordinate();
    const int32_t max = getMaxCoordinate();
    const int32_t width = std::max(pen_.width, 1);
    const QRgb color = opaqueOf(pen_.color);
    if (from.x == to.x || from.y == to.y)
    {
        const bool vertical = from.x == to.x;
        const int32_t across = vertical ? from.x : from.y;
        if (across < min || across > max)
            return;
        int32_t a = vertical ? from.y : from.x;
        int32_t b = vertical ? to.y : to.x;
        if ((a < min && b < min) || (a > max && b > max))
            return;
        a = std::clamp(a, min, max);
        b = std::clamp(b, min, max);
        if (a > b)
            std::swap(a, b);
        if (width <= 1)
        {
            // Both end points are set.
            PixelWriter writer(targets(), color, applied_.rasterOperation);
            writer.fill(vertical ? QRect(across, a, 1, b - a + 1) : QRect(a, across, b - a + 1, 1));
            return;
        }
        // A wide pen is centred on the line and ends flat at the end point.
        const int32_t half = width / 2;
        PixelWriter writer(targets(), color, applied_.rasterOperation);
        writer.fill(vertical ? QRect(across - half, a, width, b - a) : QRect(a, across - half, b - a, width));
        return;
    }
    UPoint p1 = from;
    UPoint p2 = to;
    if (!URect(0, 0, max, max).clipLine(p1, p2))
        return;
    if (p1.x > p2.x)
        std::swap(p1, p2);
    if (width <= 1)
    {
        // Bresenham from the left end; the right end pixel is left out.
        PixelWriter writer(targets(), color, applied_.rasterOperation);
        const int32_t dx = p2.x - p1.x;
        const int32_t dy = std::abs(p2.y - p1.y);
        const int32_t stepY = p2.y > p1.y ? 1 : -1;
        int32_t x = p1.x;
        int32_t y = p1.y;
        int32_t error = dx - dy;
        while (!(x == p2.x && y == p2.y))
        {
            writer.plot(x, y);
            const int32_t twice = 2 * error;
            if (twice > -dy)
            {
                error -= dy;
                x += 1;
            }
            if (twice < dx)
            {
                error += dx;
                y += stepY;
            }
        }
        return;
    }
    const int16_t rop = applied_.rasterOperation;
    paintOn(*targets(),
            [&](QPainter& painter)
            {
                platform::setComposition(painter, compositionOf(rop));
                painter.setPen(QPen(QColor::fromRgb(color), width, Qt::SolidLine, Qt::FlatCap));
                painter.drawLine(p1.x, p1.y, p2.x, p2.y);
            });
}

void UPhysicalDrawDevice::drawLines(int32_t* coordinates, int32_t count)
{
    if (!coordinates || count < 4 || !preparePen())
        return;
    const UPoint saved = penPosition_;
    for (int32_t i = 0; i + 3 < count; i += 4)
    {
        const UPoint from(coordinates[i], coordinates[i + 1]);
        const UPoint to(coordinates[i + 2], coordinates[i + 3]);
        pen_.style != 0 ? drawDottedLine(from, to) : drawSolidLine(from, to);
    }
    penPosition_ = saved;
}

// ---- Rectangles ---------------------------------------------------------------------------------------------

void UPhysicalDrawDevice::eraseRect(const URect& rect)
{
    if (rect.isEmpty() || !prepareBrush())
        return;
    PixelWriter writer(targets(), 0xFFFFFFFF, kRopCopyPen);
    writer.fill(toQRect(rect));
}

void UPhysicalDrawDevice::frameRect(const URect& rect)
{
    if (rect.isEmpty() || !preparePen())
        return;
    URect r = rect;
    r.left = std::max(r.left, getMinCoordinate());
    r.right = std::min(r.right, getMaxCoordinate());
    const UPoint saved = penPosition_;
    penPosition_ = UPoint(r.left, r.top);
    lineTo(UPoint(r.right - 1, r.top));
    lineTo(UPoint(r.right - 1, r.bottom - 1));
    lineTo(UPoint(r.left, r.bottom - 1));
    lineTo(UPoint(r.left, r.top));
    penPosition_ = saved;
}

void UPhysicalDrawDevice::fillRect(const URect& rect)
{
    if (rect.isEmpty() || !prepareFill())
        return;
    URect area = rect;
    if (!area.bound(applied_.clip))
        return;
    if (!applied_.pattern)
    {
        PixelWriter writer(targets(), opaqueOf(brush_.color), kRopCopyPen);
        writer.fill(toQRect(area));
        return;
    }
    // Whole tiles from the rectangle's own corner, cut only by the context's clip.
    HDC memory = CreateCompatibleDC(context_);
    HGDIOBJ previous = SelectObject(memory, applied_.pattern);
    const int32_t w = applied_.pattern->width;
    const int32_t h = applied_.pattern->height;
    if (w > 0 && h > 0)
        for (int32_t x = rect.left; x < rect.right; x += w)
            for (int32_t y = rect.top; y < rect.bottom; y += h)
                BitBlt(context_, x, y, w, h, memory, 0, 0, SRCCOPY);
    SelectObject(memory, previous);
    DeleteDC(memory);
}

void UPhysicalDrawDevice::drawRoundRect(const URect& rect, int32_t cornerDiameter)
{
    if (rect.isEmpty() || !prepareFill())
        return;
    const QColor fill = QColor::fromRgb(opaqueOf(brush_.color));
    const QColor outline = createdPen_ ? platform::toQColor(createdPen_->color) : QColor(Qt::black);
    const int penWidth = createdPen_ ? std::max(createdPen_->width, 1) : 1;
    const int16_t rop = applied_.rasterOperation;
    paintOn(*targets(),
            [&](QPainter& painter)
            {
                platform::setComposition(painter, compositionOf(rop));
                painter.setPen(QPen(outline, penWidth > 1 ? penWidth : 0));
                painter.setBrush(fill);
                painter.drawRoundedRect(QRectF(rect.left, rect.top, rect.getWidth() - 1, rect.getHeight() - 1),
                                        cornerDiameter / 2.0, cornerDiameter / 2.0);
            });
}

void UPhysicalDrawDevice::invertRect(const URect& rect)
{
    if (rect.isEmpty() || !applyClip() || !context_)
        return;
    PixelWriter writer(targets(), 0, PixelWriter::kInvert);
    writer.fill(toQRect(rect));
}

// ---- Ellipses and polygons ----------------------------------------------------------------------------------

void UPhysicalDrawDevice::frameEllipse(const URect& rect)
{
    if (rect.isEmpty() || !preparePen())
        return;
    strokeOn(*targets(), pen_, applied_.rasterOperation,
             [&](QPainter& painter)
             { painter.drawEllipse(QRectF(rect.left, rect.top, rect.getWidth() - 1, rect.getHeight() - 1)); });
}

void UPhysicalDrawDevice::fillEllipse(const URect& rect)
{
    if (rect.isEmpty() || !prepareFill())
        return;
    const UPen saved = pen_;
    if (!keepPenForEllipses)
        pen_ = UPen(brush_.color);
    if (preparePen())
    {
        const QColor fill = QColor::fromRgb(opaqueOf(brush_.color));
        const QColor outline = QColor::fromRgb(opaqueOf(pen_.color));
        const int width = pen_.width > 1 ? pen_.width : 0;
        const int16_t rop = applied_.rasterOperation;
        paintOn(*targets(),
                [&](QPainter& painter)
                {
                    platform::setComposition(painter, compositionOf(rop));
                    painter.setPen(QPen(outline, width));
                    painter.setBrush(fill);
                    painter.drawEllipse(QRectF(rect.left, rect.top, rect.getWidth() - 1, rect.getHeight() - 1));
                });
    }
    pen_ = saved;
}

void UPhysicalDrawDevice::drawPolygon(const UPolygon& polygon)
{
    if (polygon.pointCount() < 2 || !preparePen())
        return;
    const QPolygon points = toQPolygon(polygon);
    strokeOn(*targets(), pen_, applied_.rasterOperation, [&](QPainter& painter) { painter.drawPolygon(points); });
}

void UPhysicalDrawDevice::fillPolygon(const UPolygon& polygon)
{
    if (polygon.pointCount() < 3 || !prepareFill())
        return;
    const QPolygon points = toQPolygon(polygon);
    const QColor color = QColor::fromRgb(opaqueOf(brush_.color));
    paintOn(*targets(),
            [&](QPainter& painter)
            {
                painter.setPen(Qt::NoPen);
                painter.setBrush(color);
                painter.drawPolygon(points, Qt::OddEvenFill);
            });
}

void UPhysicalDrawDevice::drawPolyline(const UPolygon& polygon)
{
    if (polygon.pointCount() < 2 || !preparePen())
        return;
    const QPolygon points = toQPolygon(polygon);
    strokeOn(*targets(), pen_, applied_.rasterOperation, [&](QPainter& painter) { painter.drawPolyline(points); });
}

// ---- Text ---------------------------------------------------------------------------------------------------

void UPhysicalDrawDevice::drawString(const char* text, const UPoint& at)
{
    if (!text || !prepareText())
        return;
    if (at.x < -32768 || at.x > 32767)
        return;
    const QFont font = fontOf(createdFont_);
    const QString string = textOf(text, font_.getCharsetAndPitch());
    const QColor color = QColor::fromRgb(opaqueOf(font_.getColor()));
    const bool opaque = applied_.backgroundMode == OPAQUE;
    const QColor background = QColor::fromRgb(opaqueOf(brush_.color));
    const auto list = targets();
    for (const DrawTarget& target : *list)
    {
        if (!platform::canPaint(target) || target.clip.isEmpty())
            continue;
        // Through the target's transform glyphs stay upright in a picture stored bottom first as well.
        platform::TargetPainter held(target);
        QPainter& painter = *held;
        preparePainter(painter, target);
        painter.setFont(font);
        if (opaque)
        {
            const QFontMetrics metrics(font);
            painter.fillRect(QRect(at.x, at.y - metrics.ascent(), metrics.horizontalAdvance(string),
                                   metrics.ascent() + metrics.descent()),
                             background);
        }
        painter.setPen(color);
        // Text drawn again in the same font skips laying it out (the same glyphs at the same places).
        if (target.image && !target.bottomUp)
        {
            if (!layouts_)
                layouts_ = std::make_unique<TextLayouts>();
            if (const TextLayouts::Entry* laidOut = layouts_->find(font, string, *target.image))
            {
                for (const QGlyphRun& run : laidOut->runs)
                    painter.drawGlyphRun(QPointF(at.x, at.y - laidOut->ascent), run);
                continue;
            }
        }
        painter.drawText(QPoint(at.x, at.y), string);
    }
}

void UPhysicalDrawDevice::drawStringInRect(const char* text, const URect& rect, int32_t align, int32_t margin)
{
    placeString(text, rect, align, margin);
}

void UPhysicalDrawDevice::drawChar(char c, const UPoint& at)
{
    const char text[2] = {c, 0};
    drawString(text, at);
}

int32_t UPhysicalDrawDevice::getStringWidth(const char* text)
{
    if (!text)
        return 0;
    prepareText();
    return QFontMetrics(fontOf(createdFont_)).horizontalAdvance(textOf(text, font_.getCharsetAndPitch()));
}

void UPhysicalDrawDevice::getStringExtent(const char* text, URect& out)
{
    UFontMetrics metrics;
    getFontMetrics(metrics);
    out = URect(0, 0, getStringWidth(text), metrics.height);
}

void UPhysicalDrawDevice::getFontMetrics(UFontMetrics& out)
{
    prepareText();
    const QFontMetrics metrics(fontOf(createdFont_));
    out.ascent = metrics.ascent();
    out.descent = metrics.descent();
    out.height = out.ascent + out.descent;
    out.externalLeading = std::max(0, metrics.leading());
}

// ---- Images and scrolling -----------------------------------------------------------------------------------

void UPhysicalDrawDevice::drawImage(UBitmap* image, const URect& source, const URect& destination, int16_t mode)
{
    if (image && prepareImage(mode))
        image->draw(this, source, destination, mode);
}

void UPhysicalDrawDevice::drawBitmap(UBitmap* image, const UPoint& at, int16_t mode)
{
    if (!image)
        return;
    const int32_t w = image->getWidth();
    const int32_t h = image->getHeight();
    drawImage(image, URect(0, 0, w, h), URect(at.x, at.y, at.x + w, at.y + h), mode);
}

void UPhysicalDrawDevice::drawImageAlpha(UBitmap* image, const URect& source, const URect& destination, uint8_t alpha,
                                         int16_t mode)
{
    if (image)
        image->drawAlpha(this, source, destination, alpha, mode);
}

void UPhysicalDrawDevice::scrollRect(const URect& rect, const UPoint& delta)
{
    if (!context_ || rect.isEmpty())
        return;
    const QRect area = toQRect(rect);
    const QImage picture = platform::readPixels(context_, area);
    const QRect moved = area.translated(delta.x, delta.y) & area;
    if (!moved.isEmpty())
    {
        HRGN saved = CreateRectRgn(0, 0, 0, 0);
        HRGN limit = CreateRectRgn(moved.left(), moved.top(), moved.right() + 1, moved.bottom() + 1);
        const URect before = applied_.clip;
        CombineRgn(limit, limit, CreateRectRgn(before.left, before.top, before.right, before.bottom), RGN_AND);
        SelectClipRgn(context_, limit);
        platform::writePixels(context_, area.translated(delta.x, delta.y), picture, SRCCOPY);
        HRGN clip = CreateRectRgn(before.left, before.top, before.right, before.bottom);
        SelectClipRgn(context_, clip);
        DeleteObject(clip);
        DeleteObject(limit);
        DeleteObject(saved);
    }
    UView* window = owner_ ? owner_->getWindow() : nullptr;
    HWND handle = window ? window->getNativeHandle() : nullptr;
    if (!handle)
        return;
    QRegion uncovered = QRegion(area) - QRegion(moved);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    for (const QRect& part : uncovered)
    {
        HRGN piece = CreateRectRgn(part.left(), part.top(), part.right() + 1, part.bottom() + 1);
        CombineRgn(region, region, piece, RGN_OR);
        DeleteObject(piece);
    }
    InvalidateRgn(handle, region, FALSE);
    DeleteObject(region);
    window->onPaint(true);
}

// ---- Paths --------------------------------------------------------------------------------------------------

void UPhysicalDrawDevice::beginPath()
{
    delete static_cast<QPainterPath*>(path_);
    auto* path = new QPainterPath;
    path->setFillRule(Qt::OddEvenFill);
    path_ = path;
    recordingPath_ = true;
}

void UPhysicalDrawDevice::closeFigure()
{
    if (recordingPath_)
        static_cast<QPainterPath*>(path_)->closeSubpath();
}

void UPhysicalDrawDevice::endPath()
{
    recordingPath_ = false;
}

void UPhysicalDrawDevice::strokePath(UDrawPath* path, bool build)
{
    if (build && path)
        path->trace(*this);
    if (!path_ || !preparePen())
        return;
    const QPainterPath outline = *static_cast<QPainterPath*>(path_);
    strokeOn(*targets(), pen_, applied_.rasterOperation, [&](QPainter& painter) { painter.drawPath(outline); });
}

void UPhysicalDrawDevice::fillPath(UDrawPath* path, bool build)
{
    if (build && path)
        path->trace(*this);
    if (!path_ || !prepareFill())
        return;
    const QPainterPath outline = *static_cast<QPainterPath*>(path_);
    const QColor color = QColor::fromRgb(opaqueOf(brush_.color));
    paintOn(*targets(),
            [&](QPainter& painter)
            {
                painter.setPen(Qt::NoPen);
                painter.setBrush(color);
                painter.drawPath(outline);
            });
}

void UPhysicalDrawDevice::clipToPath(UDrawPath* path)
{
    if (!path || !context_)
        return;
    path->trace(*this);
    if (!path_)
        return;
    const QRegion region(static_cast<QPainterPath*>(path_)->toFillPolygon().toPolygon(), Qt::OddEvenFill);
    if (region.isEmpty())
        return;
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    for (const QRect& part : region)
    {
        HRGN piece = CreateRectRgn(part.left(), part.top(), part.right() + 1, part.bottom() + 1);
        CombineRgn(clip, clip, piece, RGN_OR);
        DeleteObject(piece);
    }
    // The applied clip stays as recorded: the path's region holds until the device's clip changes.
    SelectClipRgn(context_, clip);
    DeleteObject(clip);
}

void UPhysicalDrawDevice::setClipRect(const URect& rect)
{
    clip_ = rect;
    if (clip_.right < clip_.left)
        clip_.left = clip_.right;
    if (clip_.bottom < clip_.top)
        clip_.top = clip_.bottom;
}

// ---- Software imaging ---------------------------------------------------------------------------------------

bool UPhysicalDrawDevice::softAlphaBlend(UPhysicalDrawDevice* device, const URect& destination, UBitmap* image,
                                         const URect& source, uint8_t alpha, int16_t)
{
    const int32_t w = destination.getWidth();
    const int32_t h = destination.getHeight();
    if (w <= 0 || h <= 0 || !device || !image)
        return false;
    BlendBuffers& buffers = blendBuffers();
    UDIBitmap* target = ensureBuffer(buffers.destination, w, h);
    if (!target)
        return false;
    target->retain();
    target->copyFromDevice(device, destination, URect(0, 0, w, h), 4);
    UDIBitmap* dib = dynamic_cast<UDIBitmap*>(image);
    const uint8_t* sourcePixels = nullptr;
    int32_t sourceBytes = 4;
    int32_t sourceRow = 0;
    int32_t sourceHeight = 0;
    UDIBitmap* held = nullptr;
    if (dib && dib->getBitDepth() >= 24 && dib->getPixels() && source.getWidth() == w && source.getHeight() == h)
    {
        sourceBytes = dib->getBitDepth() / 8;
        sourcePixels = dib->getPixels();
        sourceRow = dib->getRowBytes();
        sourceHeight = dib->getHeight();
    }
    else
    {
        held = ensureBuffer(buffers.source, w, h);
        if (!held)
        {
            target->release();
            return false;
        }
        held->retain();
        held->copyFrom(image, source, URect(0, 0, w, h), 4);
        sourcePixels = held->getPixels();
        sourceRow = held->getRowBytes();
        sourceHeight = held->getHeight();
    }
    const int32_t sourceLeft = held ? 0 : source.left;
    const int32_t sourceTop = held ? 0 : source.top;
    uint8_t* targetPixels = target->getPixels();
    const int32_t targetRow = target->getRowBytes();
    const int32_t targetHeight = target->getHeight();
    const uint32_t a = alpha;
    for (int32_t y = 0; y < h; ++y)
    {
        uint8_t* d = targetPixels + size_t(targetHeight - 1 - y) * size_t(targetRow);
        const uint8_t* s = sourcePixels + size_t(sourceHeight - 1 - (sourceTop + y)) * size_t(sourceRow) +
                           size_t(sourceLeft) * size_t(sourceBytes);
        for (int32_t x = 0; x < w; ++x, d += 4, s += sourceBytes)
        {
            if (sourceBytes == 3)
            {
                for (int c = 0; c < 3; ++c)
                    d[c] = a == 255 ? s[c] : uint8_t((s[c] * a + d[c] * (255 - a)) >> 8);
                continue;
            }
            const uint32_t sourceAlpha = s[3];
            if (a == 255)
                for (int c = 0; c < 3; ++c)
                    d[c] = uint8_t(std::min<uint32_t>(255, s[c] + ((d[c] * (255 - sourceAlpha)) >> 8)));
            else
            {
                const uint32_t f = (65025 - sourceAlpha * a) >> 8;
                for (int c = 0; c < 3; ++c)
                    d[c] = uint8_t(std::min<uint32_t>(255, (s[c] * a + d[c] * f) >> 8));
            }
        }
    }
    target->drawNormal(device, URect(0, 0, w, h), destination, 4);
    if (held)
        held->release();
    target->release();
    return true;
}

HBITMAP UPhysicalDrawDevice::createTransparencyMask(HDC, HBITMAP image, uint32_t transparentColor)
{
    BITMAP description;
    if (!GetObject(image, sizeof description, &description))
        return nullptr;
    HBITMAP mask = CreateCompatibleBitmap(nullptr, description.bmWidth, description.bmHeight);
    if (!mask)
        return nullptr;
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(source, image);
    const QImage picture = platform::readPixels(source, QRect(0, 0, description.bmWidth, description.bmHeight));
    SelectObject(source, previous);
    DeleteDC(source);
    // One bit per pixel kept as black and white: white where the image has the transparent colour.
    const QRgb key = qRgb(GetRValue(transparentColor), GetGValue(transparentColor), GetBValue(transparentColor));
    for (int y = 0; y < picture.height(); ++y)
    {
        const QRgb* in = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(mask->image.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            out[x] = ((in[x] & 0x00FFFFFF) == (key & 0x00FFFFFF)) ? 0xFFFFFFFF : 0xFF000000;
    }
    return mask;
}

void UPhysicalDrawDevice::transparentBlit(HDC destination, HBITMAP image, HBITMAP mask, int32_t x, int32_t y,
                                          int32_t sourceX, int32_t sourceY, int32_t width, int32_t height)
{
    if (!image || !mask)
        return;
    if (width == 0 && height == 0)
    {
        width = image->width;
        height = image->height;
    }
    HDC imageDC = CreateCompatibleDC(destination);
    HGDIOBJ imagePrevious = SelectObject(imageDC, image);
    HDC maskDC = CreateCompatibleDC(destination);
    HGDIOBJ maskPrevious = SelectObject(maskDC, mask);
    // The image's area is kept aside and put back, so the image is unchanged afterwards.
    HBITMAP saved = CreateCompatibleBitmap(destination, width, height);
    HDC savedDC = CreateCompatibleDC(destination);
    HGDIOBJ savedPrevious = SelectObject(savedDC, saved);
    BitBlt(savedDC, 0, 0, width, height, imageDC, sourceX, sourceY, SRCCOPY);
    HBITMAP inverted = CreateCompatibleBitmap(destination, width, height);
    HDC invertedDC = CreateCompatibleDC(destination);
    HGDIOBJ invertedPrevious = SelectObject(invertedDC, inverted);
    BitBlt(invertedDC, 0, 0, width, height, maskDC, sourceX, sourceY, NOTSRCCOPY);
    HBITMAP back = CreateCompatibleBitmap(destination, image->width, image->height);
    HDC backDC = CreateCompatibleDC(destination);
    HGDIOBJ backPrevious = SelectObject(backDC, back);
    BitBlt(backDC, sourceX, sourceY, width, height, destination, x, y, SRCCOPY);
    BitBlt(backDC, sourceX, sourceY, width, height, maskDC, sourceX, sourceY, SRCAND);
    BitBlt(imageDC, sourceX, sourceY, width, height, invertedDC, 0, 0, SRCAND);
    BitBlt(backDC, sourceX, sourceY, width, height, imageDC, sourceX, sourceY, SRCPAINT);
    BitBlt(destination, x, y, width, height, backDC, sourceX, sourceY, SRCCOPY);
    BitBlt(imageDC, sourceX, sourceY, width, height, savedDC, 0, 0, SRCCOPY);
    SelectObject(backDC, backPrevious);
    SelectObject(invertedDC, invertedPrevious);
    SelectObject(savedDC, savedPrevious);
    SelectObject(maskDC, maskPrevious);
    SelectObject(imageDC, imagePrevious);
    for (HDC dc : {backDC, invertedDC, savedDC, maskDC, imageDC})
        DeleteDC(dc);
    for (HBITMAP bitmap : {back, inverted, saved})
        DeleteObject(bitmap);
}

void UPhysicalDrawDevice::releaseBlendBuffers()
{
    BlendBuffers& buffers = blendBuffers();
    for (UDIBitmap** buffer : {&buffers.destination, &buffers.source})
        if (*buffer)
        {
            (*buffer)->release();
            *buffer = nullptr;
        }
}
