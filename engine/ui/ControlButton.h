#pragma once
// A push button: a title (a TTF or bitmap-font label, or any node) over a
// 9-slice background, each with a look per state. Pressing highlights it (and
// zooms it to 1.1 unless turned off); dragging in and out follows the finger.
#include <map>
#include <string>

#include "base/RefPtr.h"
#include "scene/Scale9Sprite.h"
#include "ui/Control.h"

namespace eng {

class ControlButton : public Control {
public:
    static constexpr float kZoomScale = 1.1f;

    // Autoreleased; null for a missing title or background.
    static ControlButton* create(Node* titleLabel, Scale9Sprite* background);
    static ControlButton* create(const std::string& title, const std::string& fontName,
                                 float fontSize);
    static ControlButton* create(Scale9Sprite* background);
    static ControlButton* create();

    bool init() override;
    virtual bool initWithLabelAndBackgroundSprite(Node* titleLabel, Scale9Sprite* background);
    virtual bool initWithBackgroundSprite(Scale9Sprite* background);

    // Per state; a state without its own value shows the normal one.
    void setTitleForState(const std::string& title, unsigned state);
    std::string getTitleForState(unsigned state) const;
    void setTitleColorForState(const Color3B& color, unsigned state);
    Color3B getTitleColorForState(unsigned state) const;
    void setTitleLabelForState(Node* label, unsigned state);
    Node* getTitleLabelForState(unsigned state) const;
    void setBackgroundSpriteForState(Scale9Sprite* sprite, unsigned state);
    void setBackgroundSpriteFrameForState(SpriteFrame* frame, unsigned state);
    Scale9Sprite* getBackgroundSpriteForState(unsigned state) const;

    // What is shown now.
    Node* getTitleLabel() const { return titleLabel_.get(); }
    Scale9Sprite* getBackgroundSprite() const { return background_.get(); }
    std::string getCurrentTitle() const;

    // The background is the title's size plus these on each side, unless a
    // preferred size is set. Buttons with parts of their own override it to
    // lay them out again.
    virtual void setMargins(int marginH, int marginV);
    int getHorizontalOrigin() const { return marginH_; }
    int getVerticalMargin() const { return marginV_; }
    void setPreferredSize(const Size& size);
    Size getPreferredSize() const { return preferredSize_; }
    void setZoomOnTouchDown(bool zoom) { zoomOnTouchDown_ = zoom; }
    bool getZoomOnTouchDown() const { return zoomOnTouchDown_; }
    void setAdjustBackgroundImage(bool adjust);
    bool doesAdjustBackgroundImage() const { return adjustBackgroundImage_; }
    void setLabelAnchorPoint(Vec2 anchor);
    bool isPushed() const { return pushed_; }

    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;
    void needsLayout() override;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

protected:
    // For buttons that take touches by rules of their own.
    void setPushed(bool pushed) { pushed_ = pushed; }

private:
    template <class V>
    static const V* lookup(const std::map<unsigned, V>& m, unsigned state);
    static void setLabelString(Node* label, const std::string& text);
    static std::string labelString(Node* label);

    RefPtr<Node> titleLabel_;
    RefPtr<Scale9Sprite> background_;
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, Color3B> titleColors_;
    std::map<unsigned, RefPtr<Node>> titleLabels_;
    std::map<unsigned, RefPtr<Scale9Sprite>> backgrounds_;
    int marginH_ = 8, marginV_ = 2;
    Size preferredSize_;
    Vec2 labelAnchor_{0.5f, 0.5f};
    bool zoomOnTouchDown_ = true;
    bool adjustBackgroundImage_ = true;
    bool pushed_ = false;
    bool inLayout_ = false;
};

}  // namespace eng
