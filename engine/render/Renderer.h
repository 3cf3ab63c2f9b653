#pragma once
// What the node tree draws through. Director::mainLoop calls beginFrame, visits
// the running scene (each node's draw() receives the renderer and its world
// transform), then endFrame. Backends: OpenGL ES 2 (GLRenderer) and a null one
// that records what would have been drawn (NullRenderer).
//
// Conventions every drawing node relies on:
// - World units are pixels of the current target, (0, 0) at its lower-left.
// - Vertices are given in node space and moved by the transform passed along.
// - Texture coordinates: (0, 0) is the first row of the texture's pixels. For a
//   texture made from an Image that is the picture's top row; for a render
//   target it is the target's bottom row, so a sprite showing a render target
//   flips it vertically to see it upright.
// - Colours are RGBA8. With a premultiplied texture the node premultiplies its
//   colour by its opacity too, so (ONE, ONE_MINUS_SRC_ALPHA) stays right.
// - Consecutive draws with the same texture, blend function and shader are
//   merged into one draw call; anything else (a new texture, a blend change, a
//   target or stencil change, the end of the frame) flushes.
#include <cstdint>
#include <optional>

#include "base/Color.h"
#include "base/Geometry.h"

namespace eng {

class DrawBatch;
class Image;
class RenderTarget;
class Texture2D;

// The GL blend factors, with their GL values so a backend can pass them on.
enum class BlendFactor : std::uint32_t {
    Zero = 0,
    One = 1,
    SrcColor = 0x0300,
    OneMinusSrcColor = 0x0301,
    SrcAlpha = 0x0302,
    OneMinusSrcAlpha = 0x0303,
    DstAlpha = 0x0304,
    OneMinusDstAlpha = 0x0305,
    DstColor = 0x0306,
    OneMinusDstColor = 0x0307,
};

struct BlendFunc {
    BlendFactor src = BlendFactor::One;
    BlendFactor dst = BlendFactor::OneMinusSrcAlpha;
    constexpr bool operator==(const BlendFunc&) const = default;

    // For textures whose colours are already multiplied by their alpha.
    static constexpr BlendFunc alphaPremultiplied() {
        return {BlendFactor::One, BlendFactor::OneMinusSrcAlpha};
    }
    // For straight-alpha colours (colour layers, vertex colours).
    static constexpr BlendFunc alphaNonPremultiplied() {
        return {BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha};
    }
    static constexpr BlendFunc additive() { return {BlendFactor::SrcAlpha, BlendFactor::One}; }
    static constexpr BlendFunc disable() { return {BlendFactor::One, BlendFactor::Zero}; }
};

enum class ShaderKind : std::uint8_t {
    // texture colour × vertex colour (sprites, labels, particles, progress)
    TextureColor,
    // vertex colour only (colour layers, filled polygons); the texture is ignored
    Color,
};

struct Vertex {
    Vec2 pos;
    Color4B color;
    Vec2 uv;
};

// Four corners of a textured rectangle. Drawn as the triangles (bl, br, tl) and
// (tl, br, tr), so any four points make a quad, not just axis-aligned ones.
struct Quad {
    Vertex bl, br, tl, tr;
};

// What a draw call is keyed on: draws with equal materials share a batch.
struct Material {
    Texture2D* texture = nullptr;  // null draws vertex colour only
    BlendFunc blend = BlendFunc::alphaPremultiplied();
    ShaderKind shader = ShaderKind::TextureColor;
    bool operator==(const Material&) const = default;
};

struct RenderStats {
    int drawCalls = 0;  // batches actually sent to the backend
    int vertices = 0;   // vertices in those batches
    int triangles = 0;
    int commands = 0;  // drawQuads/drawTriangles calls received
    int targetSwitches = 0;
    // Time spent waiting inside the GL driver's draw, clear and framebuffer
    // calls. A GPU driver returns from them at once; Mesa's software
    // rasteriser does its vertex work and its render-target waits in them, so
    // benchmarks subtract this to see the engine's own share of a frame.
    double driverSeconds = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // Starts a frame on the screen target: stats reset, screen cleared to the
    // clear colour.
    virtual void beginFrame() = 0;
    // Flushes what is pending. A render target still pushed here is a
    // programmer's mistake (asserts) and is popped.
    virtual void endFrame() = 0;

    virtual void setClearColor(const Color4F& color) = 0;
    // The screen's size in design units (pixels).
    virtual Size screenSize() const = 0;
    // The size of whatever is being drawn into now (screen or render target).
    virtual Size currentTargetSize() const = 0;

    virtual void drawQuads(const Material& material, const Quad* quads, int count,
                           const AffineTransform& modelToWorld) = 0;
    // Quads already moved to world space (a sprite keeps its corners between
    // frames while nothing about it changes): the same as drawQuads with the
    // identity, without the multiplications.
    virtual void drawWorldQuads(const Material& material, const Quad* quads, int count) {
        drawQuads(material, quads, count, AffineTransform::identity());
    }
    // One such quad; where it simply joins the batch being gathered this is
    // done inline, without a virtual call (defined in render/DrawBatch.h).
    inline void drawWorldQuad(const Material& material, const Quad& quad);
    // Only that inline part: true when the quad joined the open batch, false
    // (nothing drawn) when it needs drawWorldQuad's general path.
    inline bool appendWorldQuad(const Material& material, const Quad& quad);
    // Indexed triangles (fans of a radial progress, filled polygons). Indices
    // point into `vertices`; an index out of range is a programmer's mistake.
    virtual void drawTriangles(const Material& material, const Vertex* vertices, int vertexCount,
                               const std::uint16_t* indices, int indexCount,
                               const AffineTransform& modelToWorld) = 0;

    // Draws into `target` until the matching pop; clears it first when a
    // colour is given. Targets nest; each has its own projection.
    virtual void pushRenderTarget(RenderTarget* target,
                                  std::optional<Color4F> clear = std::nullopt) = 0;
    virtual void popRenderTarget() = 0;
    // Clears the current target (colour and stencil).
    virtual void clear(const Color4F& color) = 0;

    // Clipping: everything drawn between beginStencilWrite and beginStencilTest
    // marks the stencil where its alpha is above the threshold (its colour is
    // not drawn); what is drawn after beginStencilTest shows only inside the
    // marks (outside them when inverted) until endStencil. Up to eight levels
    // nest; inner levels clip within outer ones.
    virtual void beginStencilWrite(float alphaThreshold, bool inverted) = 0;
    virtual void beginStencilTest() = 0;
    virtual void endStencil() = 0;

    // The pixels of `target` (the screen when null) as an image; top row first
    // when flipY is set (upright), GL's bottom-first order otherwise.
    virtual Image readPixels(RenderTarget* target, bool flipY) = 0;

    // Counts of the current (or, after endFrame, the last) frame.
    virtual const RenderStats& stats() const = 0;

    // True when the vertices drawn are only counted and never looked at (a
    // null renderer keeping no records). A node may then skip working out
    // corners and colours and pass null quads to drawQuads with the count it
    // would have drawn: batching and figures stay the same.
    bool discardsVertices() const { return discardsVertices_; }
    // True when some frame drawn through this renderer is shown or read; what
    // is made for the frames to come (a picture composed ahead) is then worth
    // making early. Not so for a renderer that discards every vertex.
    virtual bool showsFrames() const { return !discardsVertices_; }

protected:
    // Set by a backend that gathers draws in a DrawBatch, for drawWorldQuad.
    DrawBatch* openBatch_ = nullptr;
    bool discardsVertices_ = false;
};

}  // namespace eng
