/*
 * Draws the frames of a folder's two sprite sheets, with captions, onto one canvas. drawPage first
 * turns each sheet into a title cell and a cell per frame, measures them, and lets layOut place
 * them; the canvas is created only once the page size is settled. Layout counts y down from the
 * top while drawing counts it up from the bottom, so the draw loop flips it. A sheet or frame that
 * can't be found clears the complete flag and is skipped, and the rest is still drawn.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "base/Log.h"
#include "render/PropertyList.h"
#include "render/SpriteFrameCache.h"
#include "scene/LabelTTF.h"
#include "scene/LayerColor.h"
#include "scene/Sprite.h"

using namespace eng;

namespace contactsheet {
namespace {

constexpr float kPad = 12;
constexpr float kMaxPicture = 220;  // larger frames are shown scaled down
constexpr float kFontSize = 13;
constexpr float kTitleSize = 24;
constexpr float kMaxPageWidth = 8192;
const char* kFont = "exo.ttf";

struct Cell {
    RefPtr<Sprite> sprite;  // null for a sheet's title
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
    if (!frames || !frames->isDict()) return names;
    for (const auto& [name, value] : frames->dict()) names.push_back(name);
    return names;
}

// Rows left to right; a sheet's title takes a row of its own. Returns the
// page height.
float layOut(std::vector<Cell>& cells, float pageWidth) {
    float x = kPad, y = kPad, rowH = 0;
    for (Cell& c : cells) {
        const bool title = !c.sprite;
        // A title starts a new row unless it is already at the left edge, and a frame does when it
        // would cross the right one. A cell wider than the whole page wraps at the left edge too,
        // but rowH is 0 there, so no empty row appears and the cell just runs past the edge.
        if ((title && x > kPad) || x + c.w > pageWidth) {
            x = kPad;
            y += rowH;
            rowH = 0;
        }
        c.x = x;
        c.y = y;
        x += c.w;
        rowH = std::max(rowH, c.h);
        // With x at the page's width, whatever cell comes next has to wrap.
        if (title) x = pageWidth;  // nothing beside a title
    }
    return y + rowH + kPad;
}

}  // namespace

bool isSheetFolder(std::string_view folder) {
    return folder == "sd" || folder == "hd" || folder == "ipadhd";
}

Page drawPage(const std::string& folder, float pageWidth, int maxHeight) {
    Page result;
    result.complete = true;
    std::vector<Cell> cells;
    for (const char* sheet : {"quorvel_main", "quorvel_gradient"}) {
        const std::string plist = folder + "/" + sheet + ".plist";
        if (!SpriteFrameCache::getInstance().addSpriteFramesWithFile(plist)) {  // logs why
            result.complete = false;
            continue;
        }
        Cell title;
        title.label = LabelTTF::create(folder + "/" + sheet, kFont, kTitleSize);
        cells.push_back(title);
        for (const std::string& name : frameNames(plist)) {
            Cell c;
            c.sprite = Sprite::createWithSpriteFrameName(name);
            if (!c.sprite) {
                result.complete = false;
                continue;
            }
            const Size s = c.sprite->getContentSize();
            // The scale only ever shrinks: a 440 by 110 frame gets 220 / 440 = 0.5, a 100 by 50
            // one stays at 1. The 1.0f inside max keeps an empty frame from dividing by zero.
            c.scale = std::min(1.0f, kMaxPicture / std::max({s.width, s.height, 1.0f}));
            char caption[256];
            std::snprintf(caption, sizeof caption, "%s  %.0fx%.0f%s", name.c_str(), s.width,
                          s.height, c.scale < 1 ? " (scaled)" : "");
            c.label = LabelTTF::create(caption, kFont, kFontSize);
            cells.push_back(c);
        }
    }
    for (Cell& c : cells) {
        const Size pic = c.sprite ? c.sprite->getContentSize() * c.scale : Size{};
        const Size cap = c.label ? c.label->getContentSize() : Size{};
        // The padding is part of the cell, so layOut can set cells edge to edge and still leave a
        // gap to the right and below.
        c.w = std::max(pic.width, cap.width) + kPad;
        c.h = pic.height + cap.height + kPad;
    }

    float width = std::max(pageWidth, 64.0f);
    float height = layOut(cells, width);
    // Each round widens the page by 15 percent and lays every cell out again, so 1800 becomes
    // 2070. The loop also ends at kMaxPageWidth, so the height can still be above maxHeight
    // afterwards.
    while (maxHeight > 0 && height > static_cast<float>(maxHeight) && width < kMaxPageWidth) {
        width = std::min(kMaxPageWidth, std::ceil(width * 1.15f));
        height = layOut(cells, width);
    }
    result.width = static_cast<int>(std::ceil(width));
    result.height = static_cast<int>(std::ceil(height));

    result.canvas = RenderTexture::create(result.width, result.height);
    if (!result.canvas) {
        result.complete = false;
        return result;
    }
    RenderTexture* page = result.canvas.get();
    page->beginWithClear(0.11f, 0.11f, 0.13f, 1);
    for (Cell& c : cells) {
        // On a page 1000 high, a cell at y 12 has its top at 988.
        const float top = static_cast<float>(result.height) - c.y;  // y up from here
        float capH = c.label ? c.label->getContentSize().height : 0;
        if (c.sprite) {
            // A faint box shows each frame's untrimmed size.
            const Size pic = c.sprite->getContentSize() * c.scale;
            RefPtr<LayerColor> box = LayerColor::create({255, 255, 255, 28}, pic.width, pic.height);
            box->setPosition(c.x, top - pic.height);
            page->drawNode(box.get());
            c.sprite->setAnchorPoint({0, 1});
            c.sprite->setScale(c.scale);
            c.sprite->setPosition(c.x, top);
            page->drawNode(c.sprite.get());
            capH += pic.height;
            ++result.frames;
        }
        if (c.label) {
            c.label->setAnchorPoint({0, 0});
            c.label->setColor(c.sprite ? Color3B{220, 220, 220} : Color3B{255, 210, 90});
            // The label hangs from its bottom-left corner and capH now covers picture and caption.
            // With top at 988, a picture 100 high and a caption 16 high, the label sits at 872 and
            // reaches up to 888, just where the picture ends.
            c.label->setPosition(c.x, top - capH);
            page->drawNode(c.label.get());
        }
    }
    page->end();
    return result;
}

}  // namespace contactsheet
