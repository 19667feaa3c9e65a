#include "frame/gui/draw/geometry.h"

#include "frame/base/archive.h"
#include "frame/collect/attributes.h"
#include "frame/storage/stream.h"
#include "platform/window/types.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <limits>
#include <new>
#include <ostream>

FCLASS_DEFINE(URect, CmObject, 0)
FCLASS_DEFINE(UPoint, CmObject, 0)
FCLASS_DEFINE(UPolygon, CmObject, 0)

namespace
{

// Truncates toward zero; values beyond 32 bits (only from degenerate lines) saturate instead of overflowing.
int32_t truncated(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

} // namespace

URect::URect(const UPoint& point, int32_t w, int32_t h)
    : left(point.x), top(point.y), right(point.x + w), bottom(point.y + h)
{
}

void URect::toRECT(RECT& out) const
{
    out.left = left;
    out.top = top;
    out.right = right;
    out.bottom = bottom;
}

void URect::fromRECT(const RECT& in)
{
    left = in.left;
    top = in.top;
    right = in.right;
    bottom = in.bottom;
}

UPoint URect::topLeft() const
{
    return UPoint(left, top);
}

UPoint URect::getLeftBottom() const
{
    return UPoint(left, bottom);
}

void URect::moveTo(const UPoint& point)
{
    offset(point.x - left, point.y - top);
}

void URect::offset(int32_t dx, int32_t dy)
{
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
}

void URect::offsetBy(const UPoint& point)
{
    offset(point.x, point.y);
}

void URect::inset(int32_t d)
{
    insetXY(d, d);
}

void URect::insetXY(int32_t dx, int32_t dy)
{
    left += dx;
    right -= dx;
    top += dy;
    bottom -= dy;
}

void URect::center(const URect& other)
{
    centerH(other);
    centerV(other);
}

void URect::centerH(const URect& other)
{
    const int32_t w = getWidth();
    left = other.left + (other.getWidth() - w) / 2;
    right = left + w;
}

void URect::centerV(const URect& other)
{
    const int32_t h = getHeight();
    top = other.top + (other.getHeight() - h) / 2;
    bottom = top + h;
}

bool URect::moveInside(const URect& other)
{
    if (other.getWidth() < getWidth() || other.getHeight() < getHeight())
        return false;
    if (left < other.left)
        offset(other.left - left, 0);
    else if (right > other.right)
        offset(other.right - right, 0);
    if (top < other.top)
        offset(0, other.top - top);
    else if (bottom > other.bottom)
        offset(0, other.bottom - bottom);
    return true;
}

bool URect::pointInside(const UPoint& point) const
{
    return left <= point.x && point.x < right && top <= point.y && point.y < bottom;
}

bool URect::rectInside(const URect& other) const
{
    return other.left >= left && other.top >= top && other.right <= right && other.bottom <= bottom;
}

bool URect::intersects(const URect& other) const
{
    return std::max(left, other.left) <= std::min(right, other.right) &&
           std::max(top, other.top) <= std::min(bottom, other.bottom);
}

bool URect::equals(const URect& other) const
{
    return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
}

uint16_t URect::outcode(const UPoint& point) const
{
    uint16_t code = 0;
    if (point.y > bottom)
        code |= 1;
    if (point.y < top)
        code |= 2;
    if (point.x > right)
        code |= 4;
    if (point.x < left)
        code |= 8;
    return code;
}

bool URect::intersect(const URect& other, URect& out) const
{
    out.left = std::max(left, other.left);
    out.top = std::max(top, other.top);
    out.right = std::min(right, other.right);
    out.bottom = std::min(bottom, other.bottom);
    if (out.right >= out.left && out.bottom >= out.top)
        return true;
    out.left = out.top = out.right = out.bottom = 0;
    return false;
}

bool URect::bound(const URect& other)
{
    left = std::max(left, other.left);
    top = std::max(top, other.top);
    right = std::min(right, other.right);
    bottom = std::min(bottom, other.bottom);
    if (bottom < top)
        bottom = top;
    if (right < left)
        right = left;
    return !isEmpty();
}

bool URect::join(const URect& other)
{
    left = std::min(left, other.left);
    top = std::min(top, other.top);
    right = std::max(right, other.right);
    bottom = std::max(bottom, other.bottom);
    return !isEmpty();
}

void URect::subtract(const URect& other)
{
    if (other.rectInside(*this))
    {
        left = top = right = bottom = 0;
        return;
    }
    URect covered(*this);
    if (!covered.bound(other))
        return;
    if (covered.getWidth() >= getWidth())
    {
        if (covered.top > top)
            bottom = covered.top;
        else if (covered.bottom < bottom)
            top = covered.bottom;
    }
    if (covered.getHeight() >= getHeight())
    {
        if (covered.left > left)
            right = covered.left;
        else if (covered.right < right)
            left = covered.right;
    }
}

bool URect::clipLine(UPoint& p1, UPoint& p2) const
{
    uint16_t c1 = outcode(p1);
    uint16_t c2 = outcode(p2);
    if ((c1 | c2) == 0)
        return true;
    if (c1 & c2)
        return false;

    const bool vertical = p1.x == p2.x;
    const double m = vertical ? 0.0 : double(p2.y - p1.y) / double(p2.x - p1.x);
    const double b = p1.y - m * p1.x;

    UPoint a = p1;
    UPoint z = p2;
    // Each move settles one edge; rounding can cost a few more, never many.
    for (int moves = 0; moves < 16; ++moves)
    {
        UPoint& point = c1 ? a : z;
        uint16_t& code = c1 ? c1 : c2;
        if (code & 1)
        {
            point.y = bottom;
            if (!vertical)
                point.x = truncated((bottom - b) / m);
        }
        else if (code & 2)
        {
            point.y = top;
            if (!vertical)
                point.x = truncated((top - b) / m);
        }
        else if (code & 4)
        {
            point.x = right;
            point.y = truncated(m * right + b);
        }
        else
        {
            point.x = left;
            point.y = truncated(m * left + b);
        }
        code = outcode(point);
        if ((c1 | c2) == 0)
        {
            p1 = a;
            p2 = z;
            return true;
        }
        if (c1 & c2)
            return false;
    }
    return false;
}

void URect::print(std::ostream& out) const
{
    out << std::setw(4) << left << ' ' << top << ' ' << right << ' ' << bottom << std::endl;
}

bool URect::load(FArchive& archive)
{
    FStream& stream = archive.stream();
    return stream.readInt32(top) && stream.readInt32(left) && stream.readInt32(bottom) && stream.readInt32(right) &&
           archive.errorCode() == 0;
}

bool URect::store(FArchive& archive) const
{
    FStream& stream = archive.stream();
    return stream.writeInt32(top) && stream.writeInt32(left) && stream.writeInt32(bottom) && stream.writeInt32(right) &&
           archive.errorCode() == 0;
}

bool URect::saveAttributes(FAttributes& attributes) const
{
    attributes.setInt("L", left);
    attributes.setInt("T", top);
    attributes.setInt("R", right);
    attributes.setInt("B", bottom);
    return true;
}

bool URect::loadAttributes(FAttributes& attributes)
{
    attributes.getInt32("L", left);
    attributes.getInt32("T", top);
    attributes.getInt32("R", right);
    attributes.getInt32("B", bottom);
    return true;
}

bool UPoint::bound(const URect& rect)
{
    x = std::max(x, rect.left);
    x = std::min(x, rect.right);
    y = std::max(y, rect.top);
    y = std::min(y, rect.bottom);
    return true;
}

void UPoint::toPOINT(POINT& out) const
{
    out.x = x;
    out.y = y;
}

void UPoint::fromPOINT(const POINT& in)
{
    x = in.x;
    y = in.y;
}

double UPoint::distance(const UPoint& other) const
{
    const double dx = double(x) - double(other.x);
    const double dy = double(y) - double(other.y);
    return std::sqrt(dx * dx + dy * dy);
}

void UPoint::print(std::ostream& out) const
{
    out << "UPoint (" << x << ',' << y << ')' << std::endl;
}

bool UPoint::load(FArchive& archive)
{
    return archive.stream().readInt32(x) && archive.stream().readInt32(y) && archive.errorCode() == 0;
}

bool UPoint::store(FArchive& archive) const
{
    return archive.stream().writeInt32(x) && archive.stream().writeInt32(y) && archive.errorCode() == 0;
}

bool UPoint::saveAttributes(FAttributes& attributes) const
{
    attributes.setInt("H", x);
    attributes.setInt("V", y);
    return true;
}

bool UPoint::loadAttributes(FAttributes& attributes)
{
    attributes.getInt32("H", x);
    attributes.getInt32("V", y);
    return true;
}

UPolygon::UPolygon(int16_t capacity)
{
    setCapacity(std::max<int32_t>(capacity, 0));
}

UPolygon::UPolygon(const UPolygon& other) : CmObject(other), bounds_(other.bounds_)
{
    if (setCapacity(other.capacity_))
    {
        count_ = other.count_;
        if (count_ > 0)
            std::memcpy(coordinates_, other.coordinates_, size_t(count_) * sizeof(int32_t));
    }
}

UPolygon::~UPolygon()
{
    delete[] coordinates_;
}

bool UPolygon::setCapacity(int32_t capacity)
{
    int32_t* block = nullptr;
    if (capacity > 0)
    {
        block = new (std::nothrow) int32_t[size_t(capacity)];
        if (!block)
            return false;
        if (count_ > 0)
            std::memcpy(block, coordinates_, size_t(std::min(count_, capacity)) * sizeof(int32_t));
    }
    delete[] coordinates_;
    coordinates_ = block;
    capacity_ = capacity;
    count_ = std::min(count_, capacity);
    return true;
}

void UPolygon::setStart(const UPoint& point)
{
    count_ = 0;
    addPoint(point);
}

bool UPolygon::addPoint(const UPoint& point)
{
    if (count_ + 2 > capacity_ && !grow())
        return false;
    coordinates_[count_++] = point.x;
    coordinates_[count_++] = point.y;
    extendBounds(point);
    return true;
}

bool UPolygon::grow()
{
    if (capacity_ > std::numeric_limits<int32_t>::max() - growStep)
        return false;
    return setCapacity(capacity_ + growStep);
}

void UPolygon::extendBounds(const UPoint& point)
{
    bounds_.left = std::min(bounds_.left, point.x);
    bounds_.right = std::max(bounds_.right, point.x);
    bounds_.top = std::min(bounds_.top, point.y);
    bounds_.bottom = std::max(bounds_.bottom, point.y);
}

void UPolygon::offset(int32_t dx, int32_t dy)
{
    for (int32_t i = 0; i + 1 < count_; i += 2)
    {
        coordinates_[i] += dx;
        coordinates_[i + 1] += dy;
    }
}

bool UPolygon::load(FArchive& archive)
{
    FStream& stream = archive.stream();
    int32_t count = 0;
    // The count comes from the data: it must fit the bytes left before anything is allocated for it.
    if (!stream.readInt32(count) || count < 0 || count > kMaxStoredCount || count > archive.bytesLeft() / 4)
        return false;
    if (count > capacity_ && !setCapacity(count))
        return false;
    count_ = 0;
    if (!stream.readInt32Array(coordinates_, count))
        return false;
    count_ = count;
    return archive.errorCode() == 0;
}

bool UPolygon::store(FArchive& archive) const
{
    FStream& stream = archive.stream();
    return stream.writeInt32(count_) && stream.writeInt32Array(coordinates_, count_) && archive.errorCode() == 0;
}
