// Saves the contact sheet of a resolution folder (every frame of its two
// sprite sheets with its name, see ContactSheet.h) as one PNG.
//
//   contact-sheet --folder hd --out hd.png [--resources DIR]
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "ContactSheet.h"
#include "base/Ref.h"
#include "core/Director.h"
#include "render/GLRenderer.h"
#include "render/GLView.h"
#include "render/SpriteFrameCache.h"
#include "services/FileUtils.h"

using namespace eng;

namespace {
int usage() {
    std::fprintf(stderr,
                 "usage: contact-sheet --folder sd|hd|ipadhd --out FILE [--resources DIR]\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    std::string folder, out, resources;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--folder" && i + 1 < argc)
            folder = argv[++i];
        else if (a == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (a == "--resources" && i + 1 < argc)
            resources = argv[++i];
        else
            return usage();
    }
    // Bad arguments end here with 2, before any GL work; later failures give 1.
    if (!contactsheet::isSheetFolder(folder) || out.empty()) return usage();
    if (!resources.empty())
        FileUtils::getInstance().setResourceRoot(std::filesystem::absolute(resources).string());

    GLView::Options o;
    o.width = 64;
    o.height = 64;
    // The view is here for its GL context; the picture is read from the page's canvas, not from
    // this 64 x 64 surface.
    o.offscreen = true;
    std::unique_ptr<GLView> view = GLView::create(o);
    if (!view) return 1;  // GLView has said why
    std::unique_ptr<GLRenderer> gl = GLRenderer::create(*view);
    if (!gl) return 1;
    Director::getInstance().setRenderer(gl.get());

    // The block below ends the lives of page and image while the renderer is still set and the
    // context exists.
    int status = 0;
    {
        gl->beginFrame();
        contactsheet::Page page = contactsheet::drawPage(folder);
        Image image = page.canvas ? page.canvas->newImage(true) : Image();
        gl->endFrame();
        // An incomplete page is still saved so it can be looked at, but the exit code stays 1.
        if (!page.canvas || !page.complete) status = 1;
        if (!page.canvas || !image.saveToFile(out)) {
            status = 1;
        } else {
            std::printf("contact-sheet: %d frames of %s in %s (%dx%d)\n", page.frames,
                        folder.c_str(), out.c_str(), page.width, page.height);
        }
    }
    // The director was given a bare pointer to gl, which dies when main returns, so it is taken
    // back first. The pool and the frame cache outlive main's locals, so they are emptied here,
    // while gl and view still exist.
    Director::getInstance().setRenderer(nullptr);
    AutoreleasePool::getInstance().clear();
    SpriteFrameCache::getInstance().removeSpriteFrames();
    return status;
}
