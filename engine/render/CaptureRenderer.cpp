#include "render/CaptureRenderer.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

#include "render/DrawBatch.h"
#include "render/Image.h"

namespace eng {

// Each recording is owned by either pending_ or one entry of open_; entries drawn for real hold
// null, which delete accepts.
CaptureRenderer::~CaptureRenderer() {
    for (Recording* r : pending_) delete r;
    for (Open& o : open_) delete o.recording;
}

Renderer& CaptureRenderer::real() {
    if (!real_) {
        if (makeReal_) real_ = makeReal_();
        makeReal_ = nullptr;
        if (!real_) real_ = &standIn_;  // nothing to draw with: all goes to the stand-in
        if (clearColor_) real_->setClearColor(*clearColor_);
    }
    return *real_;
}

void CaptureRenderer::beginFrame() {
    frameReal_ = !chooser_ || chooser_();
    if (frameReal_) {
        real();
        ++realFrames_;
        // The canvases this frame shows were drawn (recorded) by the timers.
        drawPending(nullptr);
    }
    screen().beginFrame();
    followTarget();
}

Size CaptureRenderer::currentTargetSize() const {
    if (!open_.empty()) return open_.back().target->getSize();
    return screen().currentTargetSize();
}

void CaptureRenderer::keepTexture(Recording& r, Texture2D* t) {
    if (!t) return;
    for (const RefPtr<Texture2D>& kept : r.textures)
        if (kept.get() == t) return;
    r.textures.emplace_back(t);
}

void CaptureRenderer::record(Command c) {
    Recording& r = *recordingNow();
    if (c.op == Op::Draw) keepTexture(r, c.material.texture);
    r.commands.push_back(c);
}

// The returned room is unwritten, and a later append may move the buffer. Commands therefore keep
// offsets into the buffers, not pointers.
template <class T>
T* CaptureRenderer::Grown<T>::append(std::size_t more) {
    if (size_ + more > capacity_)
        growPlainBuffer(items_, size_, capacity_, size_ + more, std::size_t{1024});
    T* at = items_.get() + size_;
    size_ += more;
    return at;
}

// Corners go into world space as they are recorded, so replay needs no transform. Indices count
// from their command's own first vertex and start again at 0 in each piece. A count of zero or
// less records nothing.
void CaptureRenderer::drawQuads(const Material& material, const Quad* quads, int count,
                                const AffineTransform& xf) {
    Recording* r = recordingNow();
    if (!r) {
        live().drawQuads(material, quads, count, xf);
        return;
    }
    // As triangles, in pieces a single draw can hold.
    constexpr int perCommand = DrawBatch::kMaxVertices / 4;
    const AffineTransform t = xf;  // in a register, whatever the stores below touch
    for (int done = 0; done < count;) {
        const int n = std::min(count - done, perCommand);
        Command c;
        c.material = material;
        c.firstVertex = static_cast<int>(r->vertices.size());
        c.vertexCount = n * 4;
        c.firstIndex = static_cast<int>(r->indices.size());
        c.indexCount = n * 6;
        Vertex* vo = r->vertices.append(static_cast<std::size_t>(n) * 4);
        std::uint16_t* io = r->indices.append(static_cast<std::size_t>(n) * 6);
        for (int i = 0; i < n; ++i, vo += 4) {
            const Quad& q = quads[done + i];
            moveCorner(vo[0], q.bl, t);
            moveCorner(vo[1], q.br, t);
            moveCorner(vo[2], q.tl, t);
            moveCorner(vo[3], q.tr, t);
        }
        // Quad i's (b, b+1, b+2) and (b+2, b+1, b+3), b = 4i, as three pairs
        // of indices that each grow by four a quad.
        static_assert(std::endian::native == std::endian::little, "indices packed low first");
        // Low half first, these read 0,1 then 2,2 then 1,3, so quad 0 gets 0 1 2 2 1 3. Adding 4
        // to both halves gives quad 1 the indices 4 5 6 6 5 7.
        std::uint32_t pairs[3] = {0x00010000u, 0x00020002u, 0x00030001u};
        for (int i = 0; i < n; ++i, io += 6) {
            std::memcpy(io, pairs, sizeof pairs);
            for (std::uint32_t& pair : pairs) pair += 0x00040004u;
        }
        record(c);
        done += n;
    }
}

void CaptureRenderer::drawTriangles(const Material& material, const Vertex* vertices,
                                    int vertexCount, const std::uint16_t* indices, int indexCount,
                                    const AffineTransform& xf) {
    Recording* r = recordingNow();
    if (!r) {
        live().drawTriangles(material, vertices, vertexCount, indices, indexCount, xf);
        return;
    }
    // Checked before anything is appended, so a rejected draw leaves no stray vertices or indices
    // in the recording.
    if (vertexCount <= 0 || indexCount <= 0 ||
        !DrawBatch::validTriangles(vertexCount, indices, indexCount))
        return;
    Command c;
    c.material = material;
    c.firstVertex = static_cast<int>(r->vertices.size());
    c.vertexCount = vertexCount;
    c.firstIndex = static_cast<int>(r->indices.size());
    c.indexCount = indexCount;
    const AffineTransform t = xf;
    Vertex* vo = r->vertices.append(static_cast<std::size_t>(vertexCount));
    for (int i = 0; i < vertexCount; ++i) moveCorner(vo[i], vertices[i], t);
    std::memcpy(r->indices.append(static_cast<std::size_t>(indexCount)), indices,
                sizeof(std::uint16_t) * static_cast<std::size_t>(indexCount));
    record(c);
}

void CaptureRenderer::pushRenderTarget(RenderTarget* target, std::optional<Color4F> clear) {
    assert(target);
    if (!target) return;
    // Only a push with nothing open can start a recording, so at most one is open at a time, at
    // the bottom of the stack.
    if (!open_.empty()) {
        // A target inside a recorded one: both become real.
        goLive();
        // An older recording of this target has to land first, or its clear would later wipe out
        // the new drawing.
        drawPending(target);
        real().pushRenderTarget(target, clear);
        open_.push_back({target, nullptr});
        followTarget();
        return;
    }
    // Without a clear the new drawing would build on the old contents, so an earlier recording
    // could not be dropped.
    if (!frameReal_ && target->isRedrawnEachFrame() && clear) {
        // Its last drawing is of no use any more: this one starts afresh.
        Recording* r = nullptr;
        auto it = std::find_if(pending_.begin(), pending_.end(),
                               [&](Recording* p) { return p->target.get() == target; });
        // Reuse keeps the buffers' room and leaves at most one pending recording per target.
        // Popping puts it back at the end, so pending_ follows the order in which drawings
        // finished.
        if (it != pending_.end()) {
            r = *it;
            pending_.erase(it);
            r->commands.clear();
            r->vertices.clear();
            r->indices.clear();
            r->textures.clear();
        } else {
            r = new Recording;
            r->target = target;
        }
        open_.push_back({target, r});
        followTarget();
        Command c;
        c.op = Op::Clear;
        c.color = *clear;
        record(c);
        return;
    }
    drawPending(target);
    real().pushRenderTarget(target, clear);
    open_.push_back({target, nullptr});
    followTarget();
}

void CaptureRenderer::popRenderTarget() {
    assert(!open_.empty() && "popRenderTarget without a push");
    if (open_.empty()) return;
    const Open top = open_.back();
    open_.pop_back();
    followTarget();
    // A recording turned live by goLive is null here, and the pop sent on matches the push goLive
    // made.
    if (top.recording)
        pending_.push_back(top.recording);
    else
        real().popRenderTarget();
}

void CaptureRenderer::clear(const Color4F& color) {
    if (recordingNow()) {
        Command c;
        c.op = Op::Clear;
        c.color = color;
        record(c);
        return;
    }
    live().clear(color);
}

void CaptureRenderer::beginStencilWrite(float alphaThreshold, bool inverted) {
    if (recordingNow()) {
        Command c;
        c.op = Op::StencilWrite;
        c.threshold = alphaThreshold;
        c.inverted = inverted;
        record(c);
        return;
    }
    live().beginStencilWrite(alphaThreshold, inverted);
}

void CaptureRenderer::beginStencilTest() {
    if (recordingNow()) {
        Command c;
        c.op = Op::StencilTest;
        record(c);
        return;
    }
    live().beginStencilTest();
}

void CaptureRenderer::endStencil() {
    if (recordingNow()) {
        Command c;
        c.op = Op::StencilEnd;
        record(c);
        return;
    }
    live().endStencil();
}

Image CaptureRenderer::readPixels(RenderTarget* target, bool flipY) {
    if (!target) return screen().readPixels(nullptr, flipY);
    // Draws what has been recorded so far, so that it can be read. Looking at the innermost entry
    // is enough, as those below it are already live.
    if (!open_.empty() && open_.back().target == target) goLive();
    drawPending(target);
    return real().readPixels(target, flipY);
}

void CaptureRenderer::replay(const Recording& r, bool wrap) {
    // The target is pushed without a clear because the recording's first command is one.
    if (wrap) real().pushRenderTarget(r.target.get(), std::nullopt);
    for (const Command& c : r.commands) {
        switch (c.op) {
            case Op::Clear:
                real().clear(c.color);
                break;
            case Op::Draw:
                real().drawTriangles(c.material, r.vertices.data() + c.firstVertex, c.vertexCount,
                                     r.indices.data() + c.firstIndex, c.indexCount,
                                     AffineTransform::identity());
                break;
            case Op::StencilWrite:
                real().beginStencilWrite(c.threshold, c.inverted);
                break;
            case Op::StencilTest:
                real().beginStencilTest();
                break;
            case Op::StencilEnd:
                real().endStencil();
                break;
        }
    }
    if (wrap) real().popRenderTarget();
}

// Replays oldest first, taking each recording off the list before it is drawn.
void CaptureRenderer::drawPending(RenderTarget* target) {
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (target && (*it)->target.get() != target) {
            ++it;
            continue;
        }
        Recording* r = *it;
        it = pending_.erase(it);
        replay(*r, true);
        delete r;
    }
}

// Needs an open target. The real target stays pushed after the replay, so later calls, which
// live() sends to the real renderer, continue on top of it until popRenderTarget closes it.
void CaptureRenderer::goLive() {
    Open& top = open_.back();
    if (!top.recording) return;
    Recording* r = top.recording;
    top.recording = nullptr;
    real().pushRenderTarget(top.target, std::nullopt);
    replay(*r, false);
    delete r;
}

}  // namespace eng
