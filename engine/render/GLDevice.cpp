#include "render/GLDevice.h"

#include "base/Log.h"

namespace eng {

GLApi gl;

namespace gldevice {
namespace {
unsigned g_live = 0;
unsigned g_next = 1;
}  // namespace

bool contextCreated(ProcLoader loader) {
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
