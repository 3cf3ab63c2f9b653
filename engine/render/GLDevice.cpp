/*
 * Fills and empties the global table of GL entry points and numbers each context that comes up, so
 * that a GPU object can tell whether the context it was made in is still the live one.
 * contextCreated() has to succeed before anything calls through gl. After contextLost() the table
 * is null again and the delete functions do nothing.
 */
#include "render/GLDevice.h"

#include "base/Log.h"
#include "render/Image.h"

namespace eng {

GLApi gl;

namespace gldevice {
namespace {
unsigned g_live = 0;
unsigned g_next = 1;
}  // namespace

bool contextCreated(ProcLoader loader) {
    // Loaded into a local table, so a missing entry point leaves gl and the live generation as
    // they were.
    GLApi loaded;
    bool ok = true;
#define QV_GL_LOAD(type, name)                                \
    loaded.name = reinterpret_cast<type>(loader("gl" #name)); \
    if (!loaded.name) {                                       \
        log("GL: entry point gl%s is missing", #name);        \
        ok = false;                                           \
    }
    QV_GL_FUNCTIONS(QV_GL_LOAD)
#undef QV_GL_LOAD
    if (!ok) return false;
    gl = loaded;
    // Numbers start at 1, leaving 0 for none. After a loss the second context gets 2, and objects
    // stamped 1 no longer match.
    g_live = g_next++;
    return true;
}

void contextLost() {
    g_live = 0;
    gl = GLApi();
}

unsigned liveGeneration() {
    return g_live;
}

void readFramebuffer(Image& image, bool upright) {
    // EXT_read_format_bgra's format: the one other than RGBA a driver may
    // name for reading back what is bound (core ES 2 asks it which).
    constexpr GLenum kBgra = 0x80E1;
    GLint format = 0, type = 0;
    gl.GetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &format);
    gl.GetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &type);
    const bool bgra = format == kBgra && type == GL_UNSIGNED_BYTE;
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(0, 0, image.width(), image.height(), bgra ? kBgra : GL_RGBA, GL_UNSIGNED_BYTE,
                  image.data());
    if (bgra) image.swapRedAndBlue();
    if (upright) image.flipVertically();
}

void deleteTexture(unsigned name, unsigned generation) {
    if (name && generation && generation == g_live) gl.DeleteTextures(1, &name);
}

void deleteFramebuffer(unsigned name, unsigned generation) {
    if (name && generation && generation == g_live) gl.DeleteFramebuffers(1, &name);
}

void deleteRenderbuffer(unsigned name, unsigned generation) {
    if (name && generation && generation == g_live) gl.DeleteRenderbuffers(1, &name);
}

}  // namespace gldevice
}  // namespace eng
