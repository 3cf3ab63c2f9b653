#pragma once
// Storage for what is drawn (vertices, indices): plain memory, written before
// it is read and so never constructed first, grown geometrically keeping what
// it holds. With the one transform every corner drawn goes through.
#include <algorithm>
#include <cstring>
#include <memory>

#include "render/Renderer.h"

namespace eng {

struct PlainStorage {
    void operator()(void* p) const { ::operator delete(p); }
};
template <class T>
using PlainBuffer = std::unique_ptr<T[], PlainStorage>;

// Regrows `buffer`, which holds `used` items in room for `capacity`, to take
// `needed`: to twice its room at least, and to no less than `first`.
template <class T, class Size>
void growPlainBuffer(PlainBuffer<T>& buffer, Size used, Size& capacity, Size needed, Size first) {
    const Size wanted = std::max({capacity * 2, needed, first});
    PlainBuffer<T> grown(static_cast<T*>(::operator new(sizeof(T) * static_cast<size_t>(wanted))));
    if (used)
        std::memcpy(static_cast<void*>(grown.get()), buffer.get(),
                    sizeof(T) * static_cast<size_t>(used));
    buffer = std::move(grown);
    capacity = wanted;
}

// `in` moved by `xf` into `out`, its position as AffineTransform::apply gives
// it. Everything is read before anything is written, so nothing is read again
// for fear the write changed it.
inline void moveCorner(Vertex& out, const Vertex& in, const AffineTransform& xf) {
    const float x = in.pos.x, y = in.pos.y;
    const Color4B color = in.color;
    const Vec2 uv = in.uv;
    out.pos.x = xf.a * x + xf.c * y + xf.tx;
    out.pos.y = xf.b * x + xf.d * y + xf.ty;
    out.color = color;
    out.uv = uv;
}

}  // namespace eng
