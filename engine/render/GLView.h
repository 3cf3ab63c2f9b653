#pragma once
// The OpenGL ES 2.0 context the GL renderer draws with, on a real SDL window or
// off-screen (SDL's "offscreen" video driver, no display needed). One view at a
// time: the engine has one screen.
//
// The design size is the screen in design units (one unit is one pixel); a
// window may show it scaled down (a 1080×1920 design in a 540×960 window), in
// which case the renderer draws at the window's pixel size with the design
// size as its projection. On a high-density display the window's pixels
// outnumber its points: the scale is in points, and drawing uses every pixel.
//
// A real window may be resized: the scale stays, and the design size follows
// the window (refreshSize), so nothing is stretched.
#include <memory>
#include <string>

#include "base/Geometry.h"
#include "render/Image.h"

struct SDL_Window;

namespace eng {

class GLView {
public:
    struct Options {
        int width = 720;  // design size in pixels
        int height = 1280;
        float scale = 1.0f;  // window size = design size × scale (a real window only)
        std::string title = "Quorvel";
        bool offscreen = false;
        bool resizable = true;  // a real window only
    };

    // Null (one log line naming what failed) when no context can be made; the
    // caller can then go on with the null renderer.
    static std::unique_ptr<GLView> create(const Options& options);
    ~GLView();
    GLView(const GLView&) = delete;
    GLView& operator=(const GLView&) = delete;

    Size getDesignSize() const {
        return {static_cast<float>(options_.width), static_cast<float>(options_.height)};
    }
    // The framebuffer's size in real pixels (the design size × scale × the
    // display's pixels per point).
    int drawableWidth() const { return drawableW_; }
    int drawableHeight() const { return drawableH_; }
    // Window points per design unit.
    float getScale() const { return options_.scale; }
    // After the window changed size: reads its size again and makes the design
    // size follow it at the same scale. True when the design or the drawable
    // size changed.
    bool refreshSize();
    bool isOffscreen() const { return options_.offscreen; }
    // "OpenGL ES 2.0 Mesa ..." as the driver reports it.
    const std::string& glVersion() const { return version_; }
    SDL_Window* window() const { return window_; }

    // Window coordinates (top-left origin, window pixels) to design units
    // (lower-left origin), for mouse input.
    Vec2 windowToDesign(float x, float y) const;

    // Makes the context current on the calling thread, or lets the calling
    // thread go of it: a context opened on one thread may draw on another,
    // current on one thread at a time.
    bool makeCurrent();
    void releaseCurrent();

    void swapBuffers();
    // The screen's pixels, upright. Read before swapBuffers: after a swap the
    // back buffer holds nothing defined. A picture of the screen's size
    // passed in (made ahead, off the frame's way) is read into and returned.
    Image readPixels(Image into = {}) const;
    // Saves the screen as an opaque PNG; false (one log line) on failure.
    bool saveScreenshot(const std::string& path) const;

private:
    GLView() = default;
    Options options_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int drawableW_ = 0;
    int drawableH_ = 0;
    std::string version_;
};

}  // namespace eng
