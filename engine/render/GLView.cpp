/*
 * Opens an SDL window holding an OpenGL ES 2.0 context, and keeps the design size and the pixel
 * size in step with that window. create() goes in stages: options, video, attributes, window,
 * context, device functions. A stage that fails undoes the ones before it and returns null, so a
 * view the caller receives has both a window and a context. The destructor takes the same steps
 * backwards. Afterwards options_ is the shared state: refreshSize rewrites its width and height,
 * while the scale stays as create() left it.
 */
#include "render/GLView.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#endif

#include "base/Log.h"
#include "render/GLDevice.h"

namespace eng {

namespace {
// Under the leak checker only: SDL unloads the GL driver when its context
// goes, and the driver's lifetime allocations would then be reported from an
// unnamed module that no suppression can match. Kept loaded, they carry the
// driver's name.
void keepDriverLoadedForTheLeakChecker() {
#if defined(__SANITIZE_ADDRESS__)
    // Once per process is enough: RTLD_NODELETE keeps a library mapped whatever is closed later.
    // The handles are dropped, and a library that is not there is passed over.
    static bool done = false;
    if (done) return;
    done = true;
    for (const char* lib : {
             "libEGL_mesa.so.0", "libGLX_mesa.so.0",
#if defined(__x86_64__)
                 "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
#elif defined(__aarch64__)
                            "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so",
#endif
         })
        dlopen(lib, RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL);
#endif
}

void* loadProc(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

// Brings up SDL's video, on the offscreen driver when asked and nothing else
// runs yet. Returns false (logged) on failure.
bool initVideo(bool offscreen) {
    // SDL counts its subsystem users, so this only adds one, to be matched by one
    // SDL_QuitSubSystem. The driver is already chosen by then, so the offscreen wish has no
    // effect.
    if (SDL_WasInit(SDL_INIT_VIDEO)) return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // SDL reads the hint while video starts, so it is set just before and reset just after, on
    // failure too; otherwise a later windowed view would also get the offscreen driver.
    if (offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    int rc = SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (rc != 0) {
        log("GLView: cannot start SDL video: %s", SDL_GetError());
        return false;
    }
    return true;
}
}  // namespace

std::unique_ptr<GLView> GLView::create(const Options& options) {
    if (options.width <= 0 || options.height <= 0 || options.scale <= 0) {
        log("GLView: bad screen size %dx%d (scale %g)", options.width, options.height,
            options.scale);
        return nullptr;
    }
    // Checked before SDL is touched, so refusing a second context leaves nothing to undo.
    if (gldevice::liveGeneration() != 0) {
        log("GLView: a GL context already exists");
        return nullptr;
    }
    keepDriverLoadedForTheLeakChecker();
    if (!initVideo(options.offscreen)) return nullptr;

    std::unique_ptr<GLView> view(new GLView());
    view->options_ = options;
    if (options.offscreen) view->options_.scale = 1.0f;

    // These attributes are global to SDL and are read when the window and context are made: they
    // must be set before SDL_CreateWindow, and the reset drops whatever an earlier user left.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // Blends that read the destination's alpha and stencil clipping need both.
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    // Adding a half rounds to the nearest point: 721 units at 0.75 are 540.75, so 541. refreshSize
    // repeats this formula to recognise an unchanged side, so the two must stay alike.
    int winW = static_cast<int>(options.width * view->options_.scale + 0.5f);
    int winH = static_cast<int>(options.height * view->options_.scale + 0.5f);
    Uint32 flags = SDL_WINDOW_OPENGL | (options.offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    if (!options.offscreen) {
        flags |= SDL_WINDOW_ALLOW_HIGHDPI;
        if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    }
    view->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, winW, winH, flags);
    if (!view->window_) {
        log("GLView: cannot create a %dx%d window: %s", winW, winH, SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    view->context_ = SDL_GL_CreateContext(view->window_);
    if (!view->context_) {
        log("GLView: cannot create an OpenGL ES 2.0 context: %s", SDL_GetError());
        // Undone by hand, with the member nulled: the view's destructor still runs on return, and
        // would otherwise destroy the window and quit video a second time.
        SDL_DestroyWindow(view->window_);
        view->window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_MakeCurrent(view->window_, view->context_);
    if (!gldevice::contextCreated(&loadProc)) {
        // Clearing context_ also keeps the destructor from calling contextLost() for a device that
        // did not come up.
        SDL_GL_DeleteContext(view->context_);
        view->context_ = nullptr;
        SDL_DestroyWindow(view->window_);
        view->window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    if (!options.offscreen) SDL_GL_SetSwapInterval(1);
    SDL_GL_GetDrawableSize(view->window_, &view->drawableW_, &view->drawableH_);
    // Falls back to one pixel per point when SDL reports no drawable size.
    if (view->drawableW_ <= 0 || view->drawableH_ <= 0) {
        view->drawableW_ = winW;
        view->drawableH_ = winH;
    }
    // glGetString may return null, which a std::string must not be built from.
    const auto* version = reinterpret_cast<const char*>(gl.GetString(GL_VERSION));
    view->version_ = version ? version : "";
    return view;
}

// The device hears of the loss first, while the context still exists, and the window goes last.
// Without a window there is no video to quit: create() has already given it back.
GLView::~GLView() {
    if (context_) {
        gldevice::contextLost();
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(context_);
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

bool GLView::refreshSize() {
    if (!window_ || options_.offscreen) return false;
    int w = 0, h = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    if (w <= 0 || h <= 0) return false;  // minimised to nothing: keep the last size
    if (dw <= 0 || dh <= 0) {
        dw = w;
        dh = h;
    }
    // A side the window still has keeps its design length: at a scale such as
    // 0.75 a 720-unit side is 540 points, and 540 points read back must not
    // become 719 units.
    auto follow = [this](int points, int design) {
        // At scale 0.4 a 721-unit side is 288 points, and 288 / 0.4 is 720: without this test each
        // refresh could shift a side nobody resized.
        if (static_cast<int>(static_cast<float>(design) * options_.scale + 0.5f) == points)
            return design;
        // A side that did change is converted back: 600 points at 0.75 are 800 units. The lower
        // bound of 1 matters at large scales, where one point at scale 4 would round to 0.
        return std::max(1, static_cast<int>(static_cast<float>(points) / options_.scale + 0.5f));
    };
    const int designW = follow(w, options_.width);
    const int designH = follow(h, options_.height);
    // The pixel size is compared too, since it can change alone when the window moves to a display
    // of another density.
    if (designW == options_.width && designH == options_.height && dw == drawableW_ &&
        dh == drawableH_)
        return false;
    options_.width = designW;
    options_.height = designH;
    drawableW_ = dw;
    drawableH_ = dh;
    return true;
}

// Divides by the scale, then turns y over: in a 1280-unit design at 0.5, y = 640 is the bottom
// edge and gives 0.
Vec2 GLView::windowToDesign(float x, float y) const {
    float s = options_.scale;
    return {x / s, static_cast<float>(options_.height) - y / s};
}

bool GLView::makeCurrent() {
    if (!context_) return false;
    if (SDL_GL_MakeCurrent(window_, context_) != 0) {
        log("GLView: cannot make the context current: %s", SDL_GetError());
        return false;
    }
    return true;
}

// The thread that holds the context must call this before another thread's makeCurrent() can
// succeed.
void GLView::releaseCurrent() {
    if (context_) SDL_GL_MakeCurrent(window_, nullptr);
}

void GLView::swapBuffers() {
    if (window_) SDL_GL_SwapWindow(window_);
}

Image GLView::readPixels(Image into) const {
    Image image = into.width() == drawableW_ && into.height() == drawableH_
                      ? std::move(into)
                      : Image(drawableW_, drawableH_);
    // Without a context a picture passed in comes back with the pixels it already had.
    if (!context_ || image.empty()) return image;
    // The screen's framebuffer is bound for the read, and the earlier binding is not put back
    // here.
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gldevice::readFramebuffer(image, true);
    image.setPremultipliedAlpha(true);
    return image;
}

// With every alpha set to 255, encodePng takes its three-channel path. An empty picture ends as an
// empty encoding, and so as false.
bool GLView::saveScreenshot(const std::string& path) const {
    Image image = readPixels();
    image.makeOpaque();
    return image.saveToFile(path);
}

}  // namespace eng
