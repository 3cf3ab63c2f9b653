// Draws every frame of a resolution folder's sprite sheets, each with its
// name, on a dark page, so a look at one picture shows that the sheets, their
// frame rectangles, turned frames and trims come out right.
//
//   contact-sheet --folder hd --out hd.png [--resources DIR]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/Ref.h"
#include "core/Director.h"
#include "render/GLRenderer.h"
#include "render/GLView.h"
#include "render/PropertyList.h"
#include "render/SpriteFrameCache.h"
#include "scene/LabelTTF.h"
#include "scene/LayerColor.h"
#include "scene/RenderTexture.h"
#include "scene/Sprite.h"
#include "services/FileUtils.h"

using namespace eng;

namespace {
constexpr float kPageWidth = 1800;
constexpr float kPad = 12;
constexpr float kMaxPicture = 220;  // larger frames are shown scaled down
constexpr float kFontSize = 13;
const char* kFont = "exo.ttf";

struct Cell {
    std::string name;
    RefPtr<Sprite> sprite;
    RefPtr<LabelTTF> label;
    float scale = 1;
    float w = 0, h = 0;  // the cell, picture and caption
    float x = 0, y = 0;  // top-left on the page (y down)
};

// The frame names a sheet holds, in order.
std::vector<std::string> frameNames(const std::string& plist) {
    std::vector<std::string> names;
    std::optional<PlistValue> root = PropertyList::parseFile(plist);
    const PlistValue* frames = root ? root->get("frames") : nullptr;
    if (!frames) return names;
    for (const auto& [name, value] : frames->dict()) names.push_back(name);
    return names;
}

int usage() {
    std::fprintf(stderr, "usage: contact-sheet --folder sd|hd|ipadhd --out FILE [--resources DIR]\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    std::string folder, out, resources;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--folder" && i + 1 < argc) folder = argv[++i];
        else if (a == "--out" && i + 1 < argc) out = argv[++i];
        else if (a == "--resources" && i + 1 < argc) resources = argv[++i];
        else return usage();
    }
    if ((folder != "sd" && folder != "hd" && folder != "ipadhd") || out.empty()) return usage();
    if (!resources.empty()) FileUtils::getInstance().setResourceRoot(std::filesystem::absolute(resources).string());

    GLView::Options o;
    o.width = 64;
    o.height = 64;
    o.offscreen = true;
    std::unique_ptr<GLView> view = GLView::create(o);
    if (!view) return 1;  // GLView has said why
    std::unique_ptr<GLRenderer> gl = GLRenderer::create(*view);
    if (!gl) return 1;
    Director::getInstance().setRenderer(gl.get());

    int status = 0;
    {
        std::vector<Cell> cells;
        for (const char* sheet : {"quorvel_main", "quorvel_gradient"}) {
            std::string plist = folder + "/" + sheet + ".plist";
            if (!SpriteFrameCache::getInstance().addSpriteFramesWithFile(plist)) {
                status = 1;
                continue;
            }
            Cell title;
            title.label = LabelTTF::create(folder + "/" + sheet, kFont, 24);
            cells.push_back(title);
            for (const std::string& name : frameNames(plist)) {
                Cell c;
                c.name = name;
                c.sprite = Sprite::createWithSpriteFrameName(name);
                if (!c.sprite) {
                    status = 1;
                    continue;
                }
                Size s = c.sprite->getContentSize();
                c.scale = std::min(1.0f, kMaxPicture / std::max({s.width, s.height, 1.0f}));
                char caption[256];
                std::snprintf(caption, sizeof caption, "%s  %.0fx%.0f%s", name.c_str(), s.width, s.height,
                              c.scale < 1 ? " (scaled)" : "");
                c.label = LabelTTF::create(caption, kFont, kFontSize);
                cells.push_back(c);
            }
        }

        // Rows left to right; a sheet's title starts a row of its own.
        float x = kPad, y = kPad, rowH = 0;
        for (Cell& c : cells) {
            Size pic = c.sprite ? c.sprite->getContentSize() * c.scale : Size{};
            Size cap = c.label ? c.label->getContentSize() : Size{};
            c.w = std::max(pic.width, cap.width) + kPad;
            c.h = pic.height + cap.height + kPad;
            bool title = !c.sprite;
            if ((title && x > kPad) || x + c.w > kPageWidth) {
                x = kPad;
                y += rowH;
                rowH = 0;
            }
            c.x = x;
            c.y = y;
            x += c.w;
            rowH = std::max(rowH, c.h);
            if (title) x = kPageWidth;  // nothing beside a title
        }
        const int pageH = static_cast<int>(std::ceil(y + rowH + kPad));
        const int pageW = static_cast<int>(kPageWidth);

        gl->beginFrame();
        RefPtr<RenderTexture> page = RenderTexture::create(pageW, pageH);
        if (!page) return 1;
        page->beginWithClear(0.11f, 0.11f, 0.13f, 1);
        for (Cell& c : cells) {
            const float top = static_cast<float>(pageH) - c.y;  // y up from here
            float capH = c.label ? c.label->getContentSize().height : 0;
            if (c.sprite) {
                // A faint box shows each frame's untrimmed size.
                Size pic = c.sprite->getContentSize() * c.scale;
                RefPtr<LayerColor> box = LayerColor::create({255, 255, 255, 28}, pic.width, pic.height);
                box->setPosition(c.x, top - pic.height);
                page->drawNode(box);
                c.sprite->setAnchorPoint({0, 1});
                c.sprite->setScale(c.scale);
                c.sprite->setPosition(c.x, top);
                page->drawNode(c.sprite);
                capH += pic.height;
            }
            if (c.label) {
                c.label->setAnchorPoint({0, 0});
                c.label->setColor(c.sprite ? Color3B{220, 220, 220} : Color3B{255, 210, 90});
                c.label->setPosition(c.x, top - capH);
                page->drawNode(c.label);
            }
        }
        page->end();
        Image image = page->newImage(true);
        gl->endFrame();
        if (!image.saveToFile(out)) {
            status = 1;
        } else {
            std::size_t frames = std::count_if(cells.begin(), cells.end(), [](const Cell& c) { return c.sprite; });
            std::printf("contact-sheet: %zu frames of %s in %s (%dx%d)\n", frames, folder.c_str(),
                        out.c_str(), pageW, pageH);
        }
    }
    Director::getInstance().setRenderer(nullptr);
    AutoreleasePool::getInstance().clear();
    SpriteFrameCache::getInstance().removeSpriteFrames();
    return status;
}
