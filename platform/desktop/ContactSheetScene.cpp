#include "ContactSheetScene.h"

#include <algorithm>

#include "ContactSheet.h"
#include "DesktopSheets.h"
#include "base/Log.h"
#include "base/RefPtr.h"
#include "core/Director.h"
#include "input/Touch.h"
#include "scene/Scene.h"

namespace {

// The page is drawn a little wider than the window and shown at this scale,
// so the captions stay legible on a phone-sized window.
constexpr float kShownScale = 0.75f;
// Taller canvases than this are refused by many phones' GPUs; the page is
// made wider instead.
constexpr int kMaxCanvasSide = 4096;

}  // namespace

ContactSheetLayer* ContactSheetLayer::create(contactsheet::Page page) {
    auto* layer = new ContactSheetLayer(std::move(page));
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool ContactSheetLayer::init() {
    if (!Layer::init() || !page_.canvas) return false;
    const eng::Size win = eng::Director::getInstance().getWinSize();
    setContentSize(win);
    scale_ = win.width / static_cast<float>(page_.width);
    maxScroll_ = std::max(0.0f, static_cast<float>(page_.height) * scale_ - win.height);
    eng::RenderTexture* canvas = page_.canvas.get();
    canvas->setAnchorPoint({0, 1});
    canvas->setScale(scale_);
    addChild(canvas);
    place();
    setTouchEnabled(true);
    return true;
}

void ContactSheetLayer::onTouchMoved(eng::Touch* touch) {
    // The page follows the finger: dragging up brings the lower rows in.
    scroll_ = std::clamp(scroll_ + touch->getDelta().y, 0.0f, maxScroll_);
    place();
}

void ContactSheetLayer::place() {
    page_.canvas->setPosition(0, getContentSize().height + scroll_);
}

bool startContactSheetScene(const DesktopOptions& options) {
    auto& director = eng::Director::getInstance();
    const eng::Size win = director.getWinSize();
    const std::string folder =
        options.sheetFolder.empty() ? resourceFolderForWindow() : options.sheetFolder;
    const float pageWidth = std::min(contactsheet::kDefaultPageWidth, win.width / kShownScale);
    contactsheet::Page page = contactsheet::drawPage(folder, pageWidth, kMaxCanvasSide);
    if (!page.canvas || page.frames == 0) {
        eng::log("sheets scene: no frame of the %s sprite sheets could be shown", folder.c_str());
        return false;
    }
    if (!page.complete)
        eng::log("sheets scene: some sheets or frames of %s are missing (see above)",
                 folder.c_str());
    auto* layer = ContactSheetLayer::create(page);
    if (!layer) return false;
    eng::log(
        "sheets scene: the %d frames of the %s sprite sheets with their names and sizes, "
        "shown at %.2f; drag up and down to scroll",
        page.frames, folder.c_str(), layer->getShownScale());
    auto* scene = eng::Scene::create();
    scene->addChild(layer);
    director.runWithScene(scene);
    return true;
}
