#pragma once
// Draws the screen through a stand-in (the null renderer) on every frame but
// the ones asked for, which go through the real renderer. A headless run that
// saves a screenshot thus pays for real drawing of one frame only.
//
// Render targets stay real: what is drawn into them may be read back (a
// picture baked into a texture) or shown frames later. The exception is a
// target that promises to be cleared and redrawn every frame
// (RenderTarget::isRedrawnEachFrame): outside real frames its drawing is only
// recorded, the last recording replacing the one before, and the recording
// is drawn for real when a real frame begins, when its pixels are read, or
// when something else is drawn into it.
//
// Which frames are real is asked at each beginFrame, after the frame's timers
// have run, so "the frame in which the game ends" can be one of them.
//
// Drawing that goes straight to a stand-in which only counts (the screen of
// a frame that is not real, and what the timers draw outside any canvas) is
// discarded as the stand-in's is (discardsVertices()): nodes skip working out
// corners, and a label changed meanwhile rasterises only if a real frame
// shows it.
//
// The real renderer may also be handed over late, by a function asked the
// first time real drawing is needed (the first real frame, a canvas that is
// kept or read): a drawing context can thus still be opening while the game
// starts. Should it give none, everything is drawn by the stand-in.
#include <functional>
#include <optional>
#include <vector>

#include "base/RefPtr.h"
#include "render/PlainBuffer.h"
#include "render/RenderTarget.h"
#include "render/Renderer.h"
#include "render/Texture2D.h"

namespace eng {

class CaptureRenderer : public Renderer {
public:
    CaptureRenderer(Renderer& real, Renderer& standIn) : real_(&real), standIn_(standIn) {
        followTarget();
    }
    CaptureRenderer(std::function<Renderer*()> real, Renderer& standIn)
        : makeReal_(std::move(real)), standIn_(standIn) {
        followTarget();
    }
    ~CaptureRenderer() override;

    // True draws this frame's screen through the real renderer. Without a
    // chooser every frame does.
    void setFrameChooser(std::function<bool()> drawsForReal) { chooser_ = std::move(drawsForReal); }
    // Whether the current (or, after endFrame, the last) frame was real.
    bool isFrameReal() const { return frameReal_; }
    int realFrames() const { return realFrames_; }
    // Recordings waiting to be drawn for real.
    std::size_t pendingRecordings() const { return pending_.size(); }

    void beginFrame() override;
    void endFrame() override { screen().endFrame(); }
    // Some frames are real (the ones chosen), whatever this one is.
    bool showsFrames() const override { return true; }
    void setClearColor(const Color4F& color) override {
        clearColor_ = color;
        if (real_) real_->setClearColor(color);
        standIn_.setClearColor(color);
    }
    Size screenSize() const override { return (real_ ? *real_ : standIn_).screenSize(); }
    // Whether the real renderer is in hand yet.
    bool hasReal() const { return real_ != nullptr; }
    Size currentTargetSize() const override;

    void drawQuads(const Material& material, const Quad* quads, int count,
                   const AffineTransform& xf) override;
    void drawWorldQuads(const Material& material, const Quad* quads, int count) override {
        drawQuads(material, quads, count, AffineTransform::identity());
    }
    void drawTriangles(const Material& material, const Vertex* vertices, int vertexCount,
                       const std::uint16_t* indices, int indexCount,
                       const AffineTransform& xf) override;

    void pushRenderTarget(RenderTarget* target, std::optional<Color4F> clear) override;
    void popRenderTarget() override;
    void clear(const Color4F& color) override;

    void beginStencilWrite(float alphaThreshold, bool inverted) override;
    void beginStencilTest() override;
    void endStencil() override;

    // A render target's pixels come from the real renderer, the screen's from
    // whichever drew the last frame.
    Image readPixels(RenderTarget* target, bool flipY) override;

    const RenderStats& stats() const override { return screen().stats(); }

private:
    enum class Op : std::uint8_t { Clear, Draw, StencilWrite, StencilTest, StencilEnd };
    struct Command {
        Op op = Op::Draw;
        Material material;
        int firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
        Color4F color;
        float threshold = 0;
        bool inverted = false;
    };
    // Plain storage for what a recording draws: grown geometrically and
    // written in place, never filled first (a canvas redrawn every frame is
    // recorded every frame). Keeps its room when cleared.
    template <class T>
    class Grown {
    public:
        T* data() { return items_.get(); }
        const T* data() const { return items_.get(); }
        std::size_t size() const { return size_; }
        void clear() { size_ = 0; }
        // Room for `more` at the end, counted in; returns where they go.
        T* append(std::size_t more);

    private:
        PlainBuffer<T> items_;
        std::size_t size_ = 0, capacity_ = 0;
    };
    // One target's drawing from its clear to its pop, in world space.
    struct Recording {
        RefPtr<RenderTarget> target;
        std::vector<Command> commands;
        Grown<Vertex> vertices;
        Grown<std::uint16_t> indices;
        std::vector<RefPtr<Texture2D>> textures;  // kept alive until drawn
    };
    struct Open {
        RenderTarget* target;
        Recording* recording;  // null: drawn for real
    };

    // The real renderer, asked for on first use.
    Renderer& real();
    Renderer& screen() const { return frameReal_ && real_ ? *real_ : standIn_; }
    Recording* recordingNow() const { return open_.empty() ? nullptr : open_.back().recording; }
    Renderer& live() { return open_.empty() ? screen() : real(); }
    void record(Command c);
    void keepTexture(Recording& r, Texture2D* t);
    // Draws the commands of `r` into the real renderer, inside `r.target`
    // when `wrap` (otherwise the target is already pushed there).
    void replay(const Recording& r, bool wrap);
    // Draws the pending recording of `target` (all of them when null) for
    // real and forgets it.
    void drawPending(RenderTarget* target);
    // The open recording becomes real drawing from here on.
    void goLive();
    // Whether what is drawn now only reaches a stand-in that discards it.
    void followTarget() {
        discardsVertices_ = open_.empty() && &screen() == &standIn_ && standIn_.discardsVertices();
    }

    std::function<Renderer*()> makeReal_;
    Renderer* real_ = nullptr;
    Renderer& standIn_;
    std::optional<Color4F> clearColor_;
    std::function<bool()> chooser_;
    bool frameReal_ = false;
    int realFrames_ = 0;
    std::vector<Open> open_;
    std::vector<Recording*> pending_;  // oldest first
};

}  // namespace eng
