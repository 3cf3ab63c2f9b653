#pragma once
// The desktop binary's sheets scene (--scene sheets): the contact sheet of
// one resolution folder, every frame of its two sprite sheets with its name,
// scaled to the window's width and scrolled by dragging.
#include "ContactSheet.h"
#include "DesktopOptions.h"
#include "scene/Layer.h"

class ContactSheetLayer : public eng::Layer {
public:
    // Autoreleased; null without a canvas.
    static ContactSheetLayer* create(contactsheet::Page page);

    bool onTouchBegan(eng::Touch*) override { return true; }
    void onTouchMoved(eng::Touch* touch) override;

    float getShownScale() const { return scale_; }
    // How far the page is pushed up, in window pixels: 0 shows its top, the
    // most shows its bottom at the window's bottom.
    float getScroll() const { return scroll_; }
    float getMaxScroll() const { return maxScroll_; }
    eng::RenderTexture* getPage() const { return page_.canvas.get(); }

private:
    explicit ContactSheetLayer(contactsheet::Page page) : page_(std::move(page)) {}
    bool init() override;
    void place();

    contactsheet::Page page_;
    float scale_ = 1;
    float scroll_ = 0;
    float maxScroll_ = 0;
};

// Runs the scene; false (with a log line) when no page can be made.
bool startContactSheetScene(const DesktopOptions& options);
