#pragma once
// URect, UPoint and UPolygon: the integer geometry of every view, region, hit test and drawing call. Rectangles are
// half-open (left and top inside, right and bottom outside) and never normalised; an inverted rectangle is empty.

#include "frame/base/class.h"

#include <cstdint>

struct POINT;
struct RECT;
class UPoint;

class URect : public CmObject
{
    FCLASS_DECLARE(URect)
public:
    URect() = default;
    URect(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}
    URect(int32_t w, int32_t h) : right(w), bottom(h) {}
    URect(const UPoint& point, int32_t w, int32_t h);
    URect(const URect& other) = default;
    URect& operator=(const URect& other) = default;

    void toRECT(RECT& out) const;
    void fromRECT(const RECT& in);
    UPoint topLeft() const;
    UPoint getLeftBottom() const;

    int32_t getWidth() const { return right - left; }
    int32_t getHeight() const { return bottom - top; }

    void moveTo(const UPoint& point);
    void offset(int32_t dx, int32_t dy);
    void offsetBy(const UPoint& point);
    // A negative d enlarges the rectangle.
    void inset(int32_t d);
    void insetXY(int32_t dx, int32_t dy);
    // Centring keeps the size; an odd difference of sizes puts the extra pixel right (or below).
    void center(const URect& other);
    void centerH(const URect& other);
    void centerV(const URect& other);
    // Moves the rectangle into other without resizing it; false, with nothing changed, when it does not fit.
    bool moveInside(const URect& other);

    bool isEmpty() const { return left >= right || top >= bottom; }
    bool pointInside(const UPoint& point) const;
    // Equal edges count as inside; emptiness is not tested.
    bool rectInside(const URect& other) const;
    // Rectangles that only touch intersect.
    bool intersects(const URect& other) const;
    bool equals(const URect& other) const;
    bool differs(const URect& other) const { return !equals(other); }
    // 1 below the bottom, 2 above the top, 4 right of the right edge, 8 left of the left edge; the edges themselves
    // are inside.
    uint16_t outcode(const UPoint& point) const;

    // True when the edges do not cross (the result may be empty); otherwise out becomes all zero and false.
    bool intersect(const URect& other, URect& out) const;
    // Intersection in place, never inverted; true when the result is not empty.
    bool bound(const URect& other);
    // The union with no special case for empty rectangles; true when the result is not empty.
    bool join(const URect& other);
    // Removes what other covers where the rest stays a rectangle; an L-shape or a hole changes nothing.
    void subtract(const URect& other);
    // Clips the line to the rectangle (right and bottom edges inside); false, with the points unchanged when they
    // lie beyond one common edge.
    bool clipLine(UPoint& p1, UPoint& p2) const;

    // Three blanks pad the left edge to four characters: "   5 10 200 300".
    void print(std::ostream& out) const override;
    // Four int32 in the order top, left, bottom, right.
    bool load(FArchive& archive) override;
    bool store(FArchive& archive) const override;
    // Integer members "L", "T", "R", "B"; a missing member leaves its edge unchanged. Both answer true.
    bool saveAttributes(FAttributes& attributes) const override;
    bool loadAttributes(FAttributes& attributes) override;

    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

class UPoint : public CmObject
{
    FCLASS_DECLARE(UPoint)
public:
    UPoint() = default;
    UPoint(int32_t x, int32_t y) : x(x), y(y) {}
    UPoint(const UPoint& other) = default;
    UPoint& operator=(const UPoint& other) = default;

    bool isInside(const URect& rect) const { return rect.pointInside(*this); }
    // Clamps into the rectangle with both ends inclusive (left and top first); answers true.
    bool bound(const URect& rect);
    void toPOINT(POINT& out) const;
    void fromPOINT(const POINT& in);
    double distance(const UPoint& other) const;
    UPoint difference(const UPoint& other) const { return UPoint(x - other.x, y - other.y); }

    // "UPoint (3,-4)".
    void print(std::ostream& out) const override;
    // int32 x, then y.
    bool load(FArchive& archive) override;
    bool store(FArchive& archive) const override;
    // Integer members "H" (x) and "V" (y); a missing member leaves its coordinate unchanged. Both answer true.
    bool saveAttributes(FAttributes& attributes) const override;
    bool loadAttributes(FAttributes& attributes) override;

    int32_t x = 0;
    int32_t y = 0;
};

class UPolygon : public CmObject
{
    FCLASS_DECLARE(UPolygon)
public:
    // Capacity counts coordinates, two per point.
    static constexpr int16_t defaultCapacity = 48;
    static constexpr int32_t growStep = 512;

    UPolygon() : UPolygon(defaultCapacity) {}
    explicit UPolygon(int16_t capacity);
    // The other's capacity, coordinates and bounds; empty (capacity 0) when the array cannot be had.
    UPolygon(const UPolygon& other);
    UPolygon& operator=(const UPolygon&) = delete;
    ~UPolygon() override;

    // The polygon becomes this one point; the bounds are extended, not reset.
    void setStart(const UPoint& point);
    // Grows by growStep coordinates when full; false, with nothing added, when the growth cannot be had.
    bool addPoint(const UPoint& point);
    bool grow();
    void extendBounds(const UPoint& point);
    void setBounds(const URect& rect) { bounds_ = rect; }
    // Moves every point; the bounds stay.
    void offset(int32_t dx, int32_t dy);

    // The coordinate count as int32, then the coordinates; the bounds are not stored. Reading grows the array when
    // the stored count needs it, after checking the count against the data.
    bool load(FArchive& archive) override;
    bool store(FArchive& archive) const override;
    // Coordinates a stored polygon may hold.
    static constexpr int32_t kMaxStoredCount = 1 << 24;

    // x, y pairs as the draw devices read them.
    const int32_t* coordinates() const { return coordinates_; }
    int32_t count() const { return count_; }
    int32_t pointCount() const { return count_ / 2; }
    int32_t capacity() const { return capacity_; }
    // Inclusive: right and bottom are the largest x and y added.
    const URect& bounds() const { return bounds_; }

    // The bounds of a new polygon, which the first point replaces on every edge.
    static URect sentinelBounds() { return URect(32000, 32000, -32000, -32000); }

private:
    bool setCapacity(int32_t capacity);

    int32_t* coordinates_ = nullptr;
    int32_t count_ = 0;
    int32_t capacity_ = 0;
    URect bounds_ = sentinelBounds();
};
