/*
 * Draws batches of triangles through OpenGL ES 2, onto the screen or into render targets, with
 * nested stencil clipping. Draws wait in batch_ until flush() sends them; the methods that change
 * the target or the stencil, or that clear, flush first, so queued draws land under the state they
 * were made for. targets_ is a stack with the screen at the bottom, and each entry carries its own
 * stencil levels. Textures and targets get their GPU side on first use in this context's
 * generation. create() needs a live context, and pushes, pops and stencil levels must balance
 * between beginFrame() and endFrame().
 */
#include "render/GLRenderer.h"

#include <cassert>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/Log.h"
#include "render/GLDevice.h"
#include "render/GLView.h"
#include "render/Image.h"
#include "render/RenderTarget.h"
#include "render/Texture2D.h"

namespace eng {

namespace {
// Each level owns one bit of the stencil buffer, and a render target's has eight
// (GL_STENCIL_INDEX8).
constexpr int kMaxStencilLevels = 8;
// Slots bound by name before linking, so both programs read the same vertex layout.
enum Attrib : unsigned { kPos = 0, kColor = 1, kUV = 2 };

const char* kVertexShader = R"(
attribute vec2 a_pos;
attribute vec4 a_color;
attribute vec2 a_uv;
uniform mat4 u_mvp;
varying vec4 v_color;
varying vec2 v_uv;
void main() {
    gl_Position = u_mvp * vec4(a_pos, 0.0, 1.0);
    v_color = a_color;
    v_uv = a_uv;
}
)";

// Texture coordinates of a tiled rectangle run far past 1; they need more
// than mediump's ten bits where the GPU offers it.
const char* kTextureFragment = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_tex;
uniform vec2 u_repeat;
varying vec4 v_color;
varying vec2 v_uv;
void main() {
    vec2 uv = mix(v_uv, fract(v_uv), u_repeat);
    gl_FragColor = texture2D(u_tex, uv) * v_color;
}
)";

// Stencil shapes mark only where they are opaque enough.
const char* kStencilFragment = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_tex;
uniform vec2 u_repeat;
uniform float u_threshold;
uniform float u_useTexture;
varying vec4 v_color;
varying vec2 v_uv;
void main() {
    vec2 uv = mix(v_uv, fract(v_uv), u_repeat);
    vec4 c = v_color * mix(vec4(1.0), texture2D(u_tex, uv), u_useTexture);
    if (c.a <= u_threshold) discard;
    gl_FragColor = c;
}
)";

// Returns 0 after logging the driver's message; the failed shader is deleted by then, so the
// caller has nothing to free.
unsigned compileShader(GLenum type, const char* source) {
    unsigned s = gl.CreateShader(type);
    gl.ShaderSource(s, 1, &source, nullptr);
    gl.CompileShader(s);
    GLint ok = 0;
    gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[512] = {};
        gl.GetShaderInfoLog(s, sizeof info, nullptr, info);
        log("GLRenderer: shader does not compile: %s", info);
        gl.DeleteShader(s);
        return 0;
    }
    return s;
}

// Column-major orthographic projection, (0, 0) at the lower-left.
void ortho(float w, float h, float out[16]) {
    for (int i = 0; i < 16; ++i) out[i] = 0;
    // Scale here and shift in out[12]: with w = 800, x = 0 lands at -1, x = 400 at 0 and x = 800
    // at 1.
    out[0] = 2.0f / w;
    out[5] = 2.0f / h;
    out[10] = -1.0f;
    out[12] = -1.0f;
    out[13] = -1.0f;
    out[15] = 1.0f;
}

// Adds the time the enclosing scope spends in the driver to a counter.
class DriverTimer {
public:
    // Holds a reference and adds to it on destruction, so the counter must outlive the timed
    // scope. It measures wall-clock time spent in the calls, not when the GPU gets the work done.
    explicit DriverTimer(double& total) : total_(total), start_(std::chrono::steady_clock::now()) {}
    ~DriverTimer() {
        total_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    double& total_;
    std::chrono::steady_clock::time_point start_;
};

// Neither answer uses mipmaps: textures get only level 0 here, and a mipmapping filter would leave
// them incomplete.
GLint glFilter(TextureFilter f) {
    return f == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
}
}  // namespace

std::unique_ptr<GLRenderer> GLRenderer::create(const GLView& view) {
    std::unique_ptr<GLRenderer> r(new GLRenderer());
    if (!r->init(view)) return nullptr;
    return r;
}

bool GLRenderer::init(const GLView& view) {
    // Recorded before anything is made, because the destructor frees GPU objects only under a
    // matching generation; that covers an init() that fails halfway.
    generation_ = gldevice::liveGeneration();
    if (!generation_) {
        log("GLRenderer: no GL context");
        return false;
    }
    design_ = view.getDesignSize();
    drawableW_ = view.drawableWidth();
    drawableH_ = view.drawableHeight();
    // Colour-only quads go through the texture program too, sampling a white
    // pixel: one program fewer to build, and for a driver that compiles each
    // program's code on its first draws (a software one), less of that.
    if (!buildProgram(texProgram_, kTextureFragment) ||
        !buildProgram(stencilProgram_, kStencilFragment))
        return false;
    gl.GenBuffers(1, &vbo_);
    gl.GenBuffers(1, &ibo_);
    // Colour-only quads and stencil shapes sample this instead of a texture:
    // white everywhere, so the colour comes out as it is. Set like most
    // pictures (linear, clamped), so a driver that builds its code per kind
    // of sampling shares theirs.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    gl.GenTextures(1, &whiteTexture_);
    gl.BindTexture(GL_TEXTURE_2D, whiteTexture_);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    GLint stencilBits = 0;
    gl.GetIntegerv(GL_STENCIL_BITS, &stencilBits);
    // Only logged, not a failure: everything but clipping still draws.
    if (stencilBits < 8)
        log("GLRenderer: the screen has %d stencil bits; clipping on it will not work",
            stencilBits);
    // The screen's entry, so that targets_.back() is valid even before the first frame.
    targets_.push_back(TargetState());
    // A canvas may be drawn before the first frame (the start screen builds
    // its textures from a timer): it must blend already.
    setFixedState();
    return true;
}

void GLRenderer::resizeScreen(const Size& design, int drawableWidth, int drawableHeight) {
    // Nothing goes to GL here; the next bindTarget() of the screen reads these for its viewport
    // and projection.
    design_ = design;
    drawableW_ = drawableWidth;
    drawableH_ = drawableHeight;
}

void GLRenderer::setFixedState() {
    // No draw sets these again, so they are sent at init() and at each beginFrame(). Culling must
    // stay off because a mirroring transform turns a quad's winding round, and scissoring because
    // it would cut glClear short.
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.Disable(GL_SCISSOR_TEST);
    gl.Enable(GL_BLEND);
}

bool GLRenderer::buildProgram(Program& p, const char* fragmentSource) {
    unsigned vs = compileShader(GL_VERTEX_SHADER, kVertexShader);
    unsigned fs = vs ? compileShader(GL_FRAGMENT_SHADER, fragmentSource) : 0;
    if (!vs || !fs) {
        // Only the vertex shader can be left over, since compileShader() deletes its own failures.
        if (vs) gl.DeleteShader(vs);
        return false;
    }
    p.id = gl.CreateProgram();
    gl.AttachShader(p.id, vs);
    gl.AttachShader(p.id, fs);
    // Linking fixes the attribute locations, so the bindings have to come before it.
    gl.BindAttribLocation(p.id, kPos, "a_pos");
    gl.BindAttribLocation(p.id, kColor, "a_color");
    gl.BindAttribLocation(p.id, kUV, "a_uv");
    gl.LinkProgram(p.id);
    // GL keeps an attached shader until its program goes, so deleting both now only ties their
    // life to the program's.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = 0;
    gl.GetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[512] = {};
        gl.GetProgramInfoLog(p.id, sizeof info, nullptr, info);
        log("GLRenderer: shader program does not link: %s", info);
        gl.DeleteProgram(p.id);
        // Zero tells the destructor there is nothing left to delete.
        p.id = 0;
        return false;
    }
    // A uniform the program lacks comes back as -1. The texture program has neither u_threshold
    // nor u_useTexture: flush() checks the latter before setting it, and sets the former only with
    // the stencil program.
    p.mvp = gl.GetUniformLocation(p.id, "u_mvp");
    p.texture = gl.GetUniformLocation(p.id, "u_tex");
    p.repeat = gl.GetUniformLocation(p.id, "u_repeat");
    p.threshold = gl.GetUniformLocation(p.id, "u_threshold");
    p.useTexture = gl.GetUniformLocation(p.id, "u_useTexture");
    gl.UseProgram(p.id);
    // A sampler's unit is kept in the program, so setting it once is enough as long as flush()
    // binds its textures to unit 0. glUniform acts on the program in use, hence the UseProgram
    // just before.
    if (p.texture >= 0) gl.Uniform1i(p.texture, 0);
    return true;
}

GLRenderer::~GLRenderer() {
    // Only if our context is still the live one; otherwise it took all along.
    if (generation_ == 0 || generation_ != gldevice::liveGeneration()) return;
    for (Program* p : {&texProgram_, &stencilProgram_})
        if (p->id) gl.DeleteProgram(p->id);
    if (vbo_) gl.DeleteBuffers(1, &vbo_);
    if (ibo_) gl.DeleteBuffers(1, &ibo_);
    if (whiteTexture_) gl.DeleteTextures(1, &whiteTexture_);
}

Size GLRenderer::currentTargetSize() const {
    const TargetState& t = targets_.back();
    // The screen answers in design units, the space its projection covers, not in drawable pixels.
    return t.target ? t.target->getSize() : design_;
}

void GLRenderer::beginFrame() {
    stats_ = RenderStats();
    // Draws left from before the frame are dropped. This must precede clear(), whose flush() would
    // otherwise send them.
    batch_.reset();
    targets_.assign(1, TargetState());
    // Forgets the cached blend function, so the next setBlend() sends it even if other code
    // changed GL's own meanwhile.
    blend_.reset();
    setFixedState();
    bindTarget(current());
    clear(clearColor_);
}

void GLRenderer::endFrame() {
    flush();
    assert(targets_.size() == 1 && "a render target is still pushed at the end of the frame");
    assert(current().stencil.empty() && "a stencil level is still open at the end of the frame");
    // Where asserts are compiled out, an unbalanced frame is put right here: leftover targets and
    // levels are dropped and the screen is bound again.
    if (targets_.size() != 1 || !current().stencil.empty()) {
        targets_.assign(1, TargetState());
        bindTarget(current());
    }
}

void GLRenderer::setBlend(BlendFunc blend) {
    if (blend_ && *blend_ == blend) return;
    // The factors go to GL as they are, so the enum's values have to be GL's own constants.
    gl.BlendFunc(static_cast<GLenum>(blend.src), static_cast<GLenum>(blend.dst));
    blend_ = blend;
}

bool GLRenderer::prepareTexture(Texture2D* texture) {
    Texture2D::GpuState& g = texture->gpu();
    // A different stamp means this context has no copy of the texture. The old name is overwritten
    // without a delete, because the context it belonged to took it along.
    if (g.generation != generation_) {
        g = Texture2D::GpuState();
        gl.GenTextures(1, &g.name);
        g.generation = generation_;
        gl.BindTexture(GL_TEXTURE_2D, g.name);
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // A null pointer still allocates the storage, with undefined contents, which is enough for
        // a texture that is drawn into.
        const void* pixels = texture->pixels().empty() ? nullptr : texture->pixels().data();
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture->pixelsWide(), texture->pixelsHigh(), 0,
                      GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        // A new texture starts with GL's defaults, whose minification filter expects mipmaps, so
        // the parameters must be sent at least once.
        g.paramsDirty = true;
    } else {
        gl.BindTexture(GL_TEXTURE_2D, g.name);
    }
    if (g.paramsDirty) {
        const TexParams& p = texture->getTexParameters();
        // ES 2 cannot repeat other sizes than powers of two (the texture would
        // sample black); the shader repeats those instead.
        bool pot = texture->isPowerOfTwo();
        auto wrap = [pot](TextureWrap w) {
            return (w == TextureWrap::Repeat && pot) ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        };
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, glFilter(p.minFilter));
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, glFilter(p.magFilter));
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap(p.wrapS));
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap(p.wrapT));
        g.paramsDirty = false;
    }
    return true;
}

bool GLRenderer::prepareTarget(RenderTarget* target) {
    RenderTarget::GpuState& g = target->gpu();
    // An incomplete target is remembered as well: until the generation changes, later calls answer
    // false without building or logging again.
    if (g.generation == generation_) return g.complete;
    g = RenderTarget::GpuState();
    g.generation = generation_;
    // The colour texture needs its GPU name first, as it is attached below.
    prepareTexture(target->getTexture());
    gl.GenFramebuffers(1, &g.framebuffer);
    // The new framebuffer stays bound on return, so a caller has to bind the one it wants after
    // this call, not before.
    gl.BindFramebuffer(GL_FRAMEBUFFER, g.framebuffer);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                            target->getTexture()->gpu().name, 0);
    gl.GenRenderbuffers(1, &g.stencil);
    gl.BindRenderbuffer(GL_RENDERBUFFER, g.stencil);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, target->width(), target->height());
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, g.stencil);
    GLenum status = gl.CheckFramebufferStatus(GL_FRAMEBUFFER);
    g.complete = status == GL_FRAMEBUFFER_COMPLETE;
    if (!g.complete)
        log("GLRenderer: render target %dx%d is incomplete (0x%x); drawing into it is skipped",
            target->width(), target->height(), status);
    return g.complete;
}

void GLRenderer::bindTarget(const TargetState& t) {
    DriverTimer timer(stats_.driverSeconds);
    float mvp[16];
    if (t.target) {
        prepareTarget(t.target);
        gl.BindFramebuffer(GL_FRAMEBUFFER, t.target->gpu().framebuffer);
        gl.Viewport(0, 0, t.target->width(), t.target->height());
        ortho(static_cast<float>(t.target->width()), static_cast<float>(t.target->height()), mvp);
    } else {
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.Viewport(0, 0, drawableW_, drawableH_);
        // The viewport is in pixels but the projection in design units: a design 400 wide on a
        // drawable 800 wide is drawn at twice the size.
        ortho(design_.width, design_.height, mvp);
    }
    // Uniforms belong to a program, so both get the projection now and flush() can switch between
    // them without sending it again.
    for (Program* p : {&texProgram_, &stencilProgram_}) {
        gl.UseProgram(p->id);
        gl.UniformMatrix4fv(p->mvp, 1, GL_FALSE, mvp);
    }
    applyStencil(t);
}

void GLRenderer::applyStencil(const TargetState& t) {
    // With no level open the test goes off and colour writes come back on, undoing what a write
    // pass set.
    if (t.stencil.empty()) {
        gl.Disable(GL_STENCIL_TEST);
        gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        return;
    }
    gl.Enable(GL_STENCIL_TEST);
    const auto level = static_cast<int>(t.stencil.size());
    // Levels count from 1, so the third one owns bit 1 << 2 = 4.
    const GLuint bit = 1u << (level - 1);
    if (t.stencil.back().writing) {
        // The shapes write this level's bit wherever they are opaque enough,
        // whatever the outer levels say (the test combines all bits).
        gl.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        gl.StencilMask(bit);
        // The reference value is also what GL_REPLACE stores: the level's bit for a plain clip, 0
        // for an inverted one. StencilMask keeps the other levels' bits from changing.
        gl.StencilFunc(GL_ALWAYS, t.stencil.back().inverted ? 0 : static_cast<GLint>(bit), bit);
        gl.StencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    } else {
        // With three levels open this is (1 << 3) - 1 = 7, so a pixel passes only where bits 1, 2
        // and 4 are all set, that is, where each level shows it. The zero mask and GL_KEEP leave
        // those bits alone while the contents are drawn.
        const GLuint all = (1u << level) - 1;
        gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl.StencilMask(0);
        gl.StencilFunc(GL_EQUAL, static_cast<GLint>(all), all);
        gl.StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    }
}

void GLRenderer::flush() {
    if (batch_.empty()) return;
    const TargetState& t = current();
    if (t.target && !t.target->gpu().complete) {
        // The draws are dropped rather than kept, or they would go out later into another target.
        batch_.reset();
        return;
    }
    // Someone (a screenshot) may have bound another framebuffer meanwhile.
    gl.BindFramebuffer(GL_FRAMEBUFFER, t.target ? t.target->gpu().framebuffer : 0);

    const Material& m = batch_.material();
    const bool stencilWrite = !t.stencil.empty() && t.stencil.back().writing;
    // Only a write pass needs the program that discards: a discarded fragment leaves its stencil
    // bit as it was.
    const Program* p = stencilWrite ? &stencilProgram_ : &texProgram_;
    gl.UseProgram(p->id);
    gl.ActiveTexture(GL_TEXTURE0);
    if (m.texture && m.shader == ShaderKind::TextureColor) {
        // Binds to the active unit, uploading first if need be, so ActiveTexture has to come
        // before it.
        prepareTexture(m.texture);
        // At 1 the shader takes the fraction of the coordinate, so 2.25 samples at 0.25; at 0 it
        // uses the coordinate as it is.
        if (p->repeat >= 0)
            gl.Uniform2f(p->repeat, m.texture->needsShaderRepeatS() ? 1.f : 0.f,
                         m.texture->needsShaderRepeatT() ? 1.f : 0.f);
        if (p->useTexture >= 0) gl.Uniform1f(p->useTexture, 1.f);
    } else {
        gl.BindTexture(GL_TEXTURE_2D, whiteTexture_);
        if (p->repeat >= 0) gl.Uniform2f(p->repeat, 0.f, 0.f);
        // At 0 the stencil program tests the vertex colour's alpha alone.
        if (p->useTexture >= 0) gl.Uniform1f(p->useTexture, 0.f);
    }
    if (stencilWrite) gl.Uniform1f(p->threshold, t.stencil.back().threshold);
    setBlend(m.blend);

    const int vertexCount = batch_.vertexCount(), indexCount = batch_.indexCount();
    gl.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Replacing the whole store on each flush lets the driver hand out new memory instead of
    // waiting for an earlier draw that still reads the old.
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * sizeof(Vertex)),
                  batch_.vertices(), GL_STREAM_DRAW);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                  static_cast<GLsizeiptr>(indexCount * sizeof(std::uint16_t)), batch_.indices(),
                  GL_STREAM_DRAW);
    gl.EnableVertexAttribArray(kPos);
    gl.EnableVertexAttribArray(kColor);
    gl.EnableVertexAttribArray(kUV);
    gl.VertexAttribPointer(kPos, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                           reinterpret_cast<const void*>(offsetof(Vertex, pos)));
    // GL_TRUE scales the bytes to 0..1, so 255 reaches the shader as 1.0 and leaves the texture's
    // colour unchanged.
    gl.VertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                           reinterpret_cast<const void*>(offsetof(Vertex, color)));
    gl.VertexAttribPointer(kUV, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                           reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    {
        DriverTimer timer(stats_.driverSeconds);
        // With an index buffer bound, the last argument is a byte offset into it; null means from
        // the first index.
        gl.DrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, nullptr);
    }

    ++stats_.drawCalls;
    stats_.vertices += vertexCount;
    stats_.triangles += indexCount / 3;
    batch_.reset();
}

void GLRenderer::pushRenderTarget(RenderTarget* target, std::optional<Color4F> clearColor) {
    assert(target);
    if (!target) return;
    // Has to run before the stack changes, since flush() draws into current().
    flush();
    // The new entry starts without stencil levels, so clipping open on the outer target does not
    // reach into this one. It applies again once popRenderTarget() binds the outer entry.
    TargetState t;
    t.target = target;
    targets_.push_back(t);
    ++stats_.targetSwitches;
    bindTarget(current());
    // Without a colour the target keeps its earlier contents.
    if (clearColor) clear(*clearColor);
}

void GLRenderer::popRenderTarget() {
    assert(targets_.size() > 1 && "popRenderTarget without a push");
    // The screen's entry at the bottom stays.
    if (targets_.size() <= 1) return;
    flush();
    targets_.pop_back();
    ++stats_.targetSwitches;
    bindTarget(current());
}

void GLRenderer::clear(const Color4F& color) {
    flush();
    const TargetState& t = current();
    if (t.target && !t.target->gpu().complete) return;
    // glClear obeys both masks, and an open stencil level may have narrowed them. They are opened
    // fully here and put back by applyStencil() below.
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.StencilMask(0xFF);
    gl.ClearColor(color.r, color.g, color.b, color.a);
    gl.ClearStencil(0);
    {
        DriverTimer timer(stats_.driverSeconds);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    applyStencil(t);
}

void GLRenderer::beginStencilWrite(float alphaThreshold, bool inverted) {
    // Draws queued so far belong to the outer level, so they go out before this one opens.
    flush();
    TargetState& t = current();
    assert(static_cast<int>(t.stencil.size()) < kMaxStencilLevels &&
           "more than eight nested clipping levels");
    if (static_cast<int>(t.stencil.size()) >= kMaxStencilLevels) return;
    t.stencil.push_back({alphaThreshold, true, inverted});
    const GLuint bit = 1u << (t.stencil.size() - 1);
    gl.Enable(GL_STENCIL_TEST);
    // glClear obeys this mask, so the outer levels keep their bits: at the third level the mask is
    // 4, and clearing to 0xFF sets that bit alone.
    gl.StencilMask(bit);
    // Bit 1 means "shown". Before the shapes everything is hidden for a plain
    // clip and shown when inverted; the shapes flip their area.
    gl.ClearStencil(inverted ? 0xFF : 0);
    gl.Clear(GL_STENCIL_BUFFER_BIT);
    applyStencil(t);
}

void GLRenderer::beginStencilTest() {
    TargetState& t = current();
    assert(!t.stencil.empty() && t.stencil.back().writing &&
           "beginStencilTest without beginStencilWrite");
    if (t.stencil.empty()) return;
    // The queued shapes need the writing state, so they go out before the flag changes.
    flush();
    t.stencil.back().writing = false;
    applyStencil(t);
}

void GLRenderer::endStencil() {
    TargetState& t = current();
    assert(!t.stencil.empty() && "endStencil without beginStencilWrite");
    if (t.stencil.empty()) return;
    // The clipped contents must be drawn while their level still tests.
    flush();
    t.stencil.pop_back();
    // An outer level's test takes over again. The closed level's bit stays in the buffer but
    // outside the compared mask, until a new level at this depth clears it.
    applyStencil(t);
}

Image GLRenderer::readPixels(RenderTarget* target, bool flipY) {
    // Queued draws have to reach the framebuffer first, or the picture would lack them.
    flush();
    int w = target ? target->width() : drawableW_;
    int h = target ? target->height() : drawableH_;
    Image image(w, h);
    if (target && !prepareTarget(target)) return image;
    gl.BindFramebuffer(GL_FRAMEBUFFER, target ? target->gpu().framebuffer : 0);
    gldevice::readFramebuffer(image, flipY);
    image.setPremultipliedAlpha(true);
    // Binds the current destination again; clear(), for one, relies on the binding and does not
    // set it.
    const TargetState& t = current();
    gl.BindFramebuffer(GL_FRAMEBUFFER, t.target ? t.target->gpu().framebuffer : 0);
    return image;
}

// Blocks until GL has carried out everything sent to it, the pending batch included.
void GLRenderer::finish() {
    flush();
    gl.Finish();
}

GLRenderer::WarmUpPictures GLRenderer::WarmUpPictures::make() {
    auto texture = [](int w, int h) {
        const std::vector<std::uint8_t> grey(static_cast<std::size_t>(w) * h * 4, 128);
        auto t = RefPtr<Texture2D>::adopt(new Texture2D());
        if (!t->initWithRawData(grey.data(), w, h, true)) t.reset();
        return t;
    };
    // One picture with power-of-two sides and one without, as the two may take different wrap
    // modes. A texture that fails to initialise comes out null, which warmUp() checks.
    return {texture(4, 4), texture(3, 5), RenderTarget::make(8, 8)};
}

// Draws one quad for each listed mix of destination, texture and blend, so a driver that prepares
// its code on first use does that work now rather than during a real frame. It runs as a whole
// frame of its own, so it must not be called inside another.
void GLRenderer::warmUp(const WarmUpPictures& pictures, const std::function<bool()>& stop) {
    Texture2D* const pot = pictures.powerOfTwo.get();
    Texture2D* const npot = pictures.other.get();
    RenderTarget* const canvas = pictures.canvas.get();
    if (!pot || !npot) return;
    const Color4B white{255, 255, 255, 255};
    // Corners run lower left, lower right, upper left, upper right, the order the batch's indices
    // expect. v is 1 at the bottom, so the texture's first row comes out on top.
    const Quad pixel{{{0, 0}, white, {0, 1}},
                     {{1, 0}, white, {1, 1}},
                     {{0, 1}, white, {0, 0}},
                     {{1, 1}, white, {1, 0}}};
    const BlendFunc premultiplied = BlendFunc::alphaPremultiplied();
    const BlendFunc straight = BlendFunc::alphaNonPremultiplied();
    const BlendFunc additive = BlendFunc::additive();
    // The source is scaled by the alpha already in the destination, so nothing is added where that
    // is 0.
    const BlendFunc lightsUp{BlendFactor::DstAlpha, BlendFactor::One};
    const BlendFunc copy = BlendFunc::disable();
    struct Kind {
        bool intoCanvas;
        Texture2D* texture;  // null: a colour-only quad
        BlendFunc blend;
    };
    // The commonest first: a warm-up cut short has done those. A colour-only
    // quad samples the white pixel, a power-of-two picture set as the others,
    // so it stands for those too.
    const Kind kinds[] = {
        {false, pot, premultiplied}, {false, npot, premultiplied}, {false, nullptr, straight},
        {true, npot, premultiplied}, {true, pot, premultiplied},   {true, npot, lightsUp},
        {false, npot, additive},     {false, npot, straight},      {false, pot, additive},
        {true, npot, straight},      {true, nullptr, straight},    {true, npot, copy},
        {false, pot, copy},
    };
    // A frame's clear, even when the frame is wanted at once: the first one
    // touches every part of the framebuffer and every rasteriser thread's
    // memory, which takes long, and goes on in the driver's threads while the
    // frame is built (nothing below waits for it).
    beginFrame();
    bool inCanvas = false;
    for (const Kind& k : kinds) {
        // Asked before each kind, so a stop waits for one draw at most. Breaking out, not
        // returning, lets the pop and endFrame() below still run.
        if (stop()) break;
        if (k.intoCanvas && !canvas) continue;
        // The target changes only when the next kind needs the other one: the list runs in groups
        // of three, so its thirteen kinds take four switches.
        if (k.intoCanvas != inCanvas) {
            if (inCanvas)
                popRenderTarget();
            else
                pushRenderTarget(canvas, Color4F{0, 0, 0, 0});
            inCanvas = k.intoCanvas;
        }
        drawQuads({k.texture, k.blend, k.texture ? ShaderKind::TextureColor : ShaderKind::Color},
                  &pixel, 1, AffineTransform::identity());
        // Sends each kind at once; left in the batch, its cost would fall after the next call to
        // stop().
        flush();
    }
    // endFrame() asserts that only the screen is left on the stack, and a stop can come while the
    // canvas is pushed.
    if (inCanvas) popRenderTarget();
    endFrame();
    // Hands the commands over without waiting for them, unlike finish().
    gl.Flush();
}

}  // namespace eng
