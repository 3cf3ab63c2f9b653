/*
 * Plain float value types for placing things in the plane, with no shared state. A transform maps
 * points with apply, is chained with then and undone with inverse, while applyRect sends a
 * rectangle's corners through apply and boxes the result. The == operators compare floats exactly;
 * fuzzyEquals is the comparison with a tolerance.
 */
#pragma once
// Points, sizes, rectangles and 2-D affine transforms in design units (pixels).
#include <cmath>

namespace eng {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;

    float length() const { return std::sqrt(x * x + y * y); }
    float distance(Vec2 o) const { return (*this - o).length(); }
    constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
    Vec2 normalized() const {
        float l = length();
        // A zero vector has no direction and comes back as (0, 0) instead of being divided by
        // zero; (3, 4) has length 5 and gives (0.6, 0.8).
        return l > 0 ? Vec2{x / l, y / l} : Vec2{};
    }
    bool fuzzyEquals(Vec2 o, float eps) const {
        // The tolerance holds for each axis, not for the distance: with eps 1, (0, 0) and (1, 1)
        // match though they are about 1.41 apart.
        return std::fabs(x - o.x) <= eps && std::fabs(y - o.y) <= eps;
    }
};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr bool operator==(const Size&) const = default;
};

struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }
    // Edges count as inside.
    constexpr bool containsPoint(Vec2 p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    constexpr bool intersectsRect(const Rect& r) const {
        // Separate only if a gap lies between them on some axis. The comparisons are strict, so x
        // ranges 0..10 and 10..20 still meet, in keeping with containsPoint.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    constexpr bool operator==(const Rect&) const = default;
};

// | a c tx |
// | b d ty |   applied to column vectors (x, y, 1).
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    constexpr bool operator==(const AffineTransform&) const = default;
    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    constexpr Size applySize(Size s) const {
        // Leaves out tx and ty, since a size has no position. A mirroring transform gives negative
        // results: a = -1 with c = 0 turns width 10 into -10.
        return {a * s.width + c * s.height, b * s.width + d * s.height};
    }
    // The transform that applies `this` first, then `outer`.
    constexpr AffineTransform then(const AffineTransform& outer) const {
        // The matrix product outer * this, so order matters: doubling and then moving by 10 takes
        // x = 3 to 16, while moving first gives 26.
        return {outer.a * a + outer.c * b,
                outer.b * a + outer.d * b,
                outer.a * c + outer.c * d,
                outer.b * c + outer.d * d,
                outer.a * tx + outer.c * ty + outer.tx,
                outer.b * tx + outer.d * ty + outer.ty};
    }
    AffineTransform inverse() const {
        float det = a * d - b * c;
        // A zero determinant means the plane was flattened and cannot be restored; the identity is
        // returned, which a caller cannot tell from a real result.
        if (det == 0) return {};
        float id = 1.0f / det;
        // The last two terms are the inverted linear part applied to (-tx, -ty). With a = d = 2
        // and tx = 10, det is 4 and the result has a = 0.5, tx = -5, which takes 16 back to 3.
        return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
    }
    // The bounding box of a transformed rectangle.
    Rect applyRect(const Rect& r) const;
};

inline Rect AffineTransform::applyRect(const Rect& r) const {
    // All four corners are needed, because after a turn or a mirroring a different one may be the
    // extreme. A quarter turn (a = 0, b = 1, c = -1, d = 0) takes the rectangle 0, 0, 4, 2 to -2,
    // 0, 2, 4.
    Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                 apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    // Starts from a real corner, not from zero, so a box far from the origin is not stretched to
    // reach it.
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::fmin(minX, q.x);
        maxX = std::fmax(maxX, q.x);
        minY = std::fmin(minY, q.y);
        maxY = std::fmax(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace eng
