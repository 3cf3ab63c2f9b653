/*
 * Keeps a title, colour, label node and background for each control state and shows the set that
 * fits the current one. The setters write into maps keyed by state and then call needsLayout,
 * which picks the entries through lookup, swaps the child nodes and sizes the button around them.
 * The touch callbacks turn a finger's path into control events, with pushed_ and the highlight as
 * the state they share. A press must pass onTouchBegan, or set pushed_ some other way, before
 * moves are reported as drags.
 */
#include "ui/ControlButton.h"

#include <algorithm>

#include "scene/LabelBMFont.h"
#include "scene/LabelTTF.h"

namespace eng {

namespace {
template <class F>
ControlButton* make(F&& init) {
    // The new object is not in the autorelease pool until init succeeds, so the failure path
    // deletes it directly; deleting it after autorelease would leave the pool holding a dead
    // pointer.
    auto* b = new ControlButton();
    if (!init(b)) {
        delete b;
        return nullptr;
    }
    b->autorelease();
    return b;
}
}  // namespace

ControlButton* ControlButton::create(Node* titleLabel, Scale9Sprite* background) {
    return make([&](ControlButton* b) {
        return b->initWithLabelAndBackgroundSprite(titleLabel, background);
    });
}

ControlButton* ControlButton::create(const std::string& title, const std::string& fontName,
                                     float fontSize) {
    LabelTTF* label = LabelTTF::create(title, fontName, fontSize);
    return create(label, Scale9Sprite::create());
}

ControlButton* ControlButton::create(Scale9Sprite* background) {
    return make([&](ControlButton* b) { return b->initWithBackgroundSprite(background); });
}

ControlButton* ControlButton::create() {
    return make([](ControlButton* b) { return b->init(); });
}

bool ControlButton::init() {
    return initWithLabelAndBackgroundSprite(LabelTTF::create("", "DejaVuSans.ttf", 12),
                                            Scale9Sprite::create());
}

bool ControlButton::initWithBackgroundSprite(Scale9Sprite* background) {
    return initWithLabelAndBackgroundSprite(LabelTTF::create("", "DejaVuSans.ttf", 30), background);
}

// The other create and init paths end up here. The entries stored under Normal are the ones lookup
// falls back on, so a button that gets nothing more still has a look in every state.
bool ControlButton::initWithLabelAndBackgroundSprite(Node* titleLabel, Scale9Sprite* background) {
    if (!titleLabel || !background) return false;
    if (!Control::init()) return false;
    inLayout_ = true;  // nothing to lay out until both pieces are in
    pushed_ = false;
    zoomOnTouchDown_ = true;
    adjustBackgroundImage_ = true;
    titleLabel->setAnchorPoint(labelAnchor_);
    titleLabels_[ControlState::Normal] = titleLabel;
    titles_[ControlState::Normal] = labelString(titleLabel);
    titleColors_[ControlState::Normal] = titleLabel->getColor();
    backgrounds_[ControlState::Normal] = background;
    // Must be cleared before the call below, which returns at once while the flag is set.
    inLayout_ = false;
    needsLayout();
    return true;
}

template <class V>
const V* ControlButton::lookup(const std::map<unsigned, V>& m, unsigned state) {
    // With only Normal (1) stored, asking for Highlighted (2) misses and yields the entry under 1.
    // Null comes back only when neither key exists. The pointer leads into the map, so it must not
    // be kept past an erase of that entry.
    auto it = m.find(state);
    if (it == m.end()) it = m.find(ControlState::Normal);
    return it == m.end() ? nullptr : &it->second;
}

// A node that is neither kind of label is left as it is, so a title set for it is stored but not
// drawn.
void ControlButton::setLabelString(Node* label, const std::string& text) {
    if (auto* ttf = dynamic_cast<LabelTTF*>(label))
        ttf->setString(text);
    else if (auto* bm = dynamic_cast<LabelBMFont*>(label))
        bm->setString(text);
}

std::string ControlButton::labelString(Node* label) {
    if (auto* ttf = dynamic_cast<LabelTTF*>(label)) return ttf->getString();
    if (auto* bm = dynamic_cast<LabelBMFont*>(label)) return bm->getString();
    return {};
}

void ControlButton::setTitleForState(const std::string& title, unsigned state) {
    titles_[state] = title;
    // A change to Normal always lays out again, because the state on show may be borrowing the
    // Normal title. A title for some other state just waits in the map until that state is laid
    // out.
    if (getState() == state || state == ControlState::Normal) needsLayout();
}

std::string ControlButton::getTitleForState(unsigned state) const {
    const std::string* t = lookup(titles_, state);
    return t ? *t : std::string();
}

void ControlButton::setTitleColorForState(const Color3B& color, unsigned state) {
    titleColors_[state] = color;
    needsLayout();
}

Color3B ControlButton::getTitleColorForState(unsigned state) const {
    const Color3B* c = lookup(titleColors_, state);
    return c ? *c : Color3B::white();
}

void ControlButton::setTitleLabelForState(Node* label, unsigned state) {
    if (!label) {
        // The state goes back to the Normal label; its own title and colour stay stored.
        titleLabels_.erase(state);
    } else {
        label->setAnchorPoint(labelAnchor_);
        titleLabels_[state] = label;
        // Without a title of its own the state would get the Normal title, and needsLayout would
        // write that over the label's text. A title set earlier wins: with "OK" stored, a label
        // reading "Go" shows "OK".
        if (!titles_.count(state)) titles_[state] = labelString(label);
    }
    needsLayout();
}

Node* ControlButton::getTitleLabelForState(unsigned state) const {
    const RefPtr<Node>* l = lookup(titleLabels_, state);
    return l ? l->get() : nullptr;
}

void ControlButton::setBackgroundSpriteForState(Scale9Sprite* sprite, unsigned state) {
    if (!sprite) {
        backgrounds_.erase(state);
    } else {
        backgrounds_[state] = sprite;
    }
    needsLayout();
}

void ControlButton::setBackgroundSpriteFrameForState(SpriteFrame* frame, unsigned state) {
    setBackgroundSpriteForState(Scale9Sprite::createWithSpriteFrame(frame), state);
}

Scale9Sprite* ControlButton::getBackgroundSpriteForState(unsigned state) const {
    const RefPtr<Scale9Sprite>* s = lookup(backgrounds_, state);
    return s ? s->get() : nullptr;
}

std::string ControlButton::getCurrentTitle() const {
    return getTitleForState(getState());
}

void ControlButton::setMargins(int marginH, int marginV) {
    marginH_ = marginH;
    marginV_ = marginV;
    needsLayout();
}

void ControlButton::setPreferredSize(const Size& size) {
    preferredSize_ = size;
    needsLayout();
}

void ControlButton::setAdjustBackgroundImage(bool adjust) {
    adjustBackgroundImage_ = adjust;
    needsLayout();
}

void ControlButton::setLabelAnchorPoint(Vec2 anchor) {
    labelAnchor_ = anchor;
    // Labels of states not on show are changed too, so the anchor holds when they come up later.
    for (auto& [state, label] : titleLabels_) label->setAnchorPoint(anchor);
    needsLayout();
}

void ControlButton::setEnabled(bool enabled) {
    // A disabled button lets go of the finger.
    if (!enabled) pushed_ = false;
    Control::setEnabled(enabled);
}

void ControlButton::setSelected(bool selected) {
    Control::setSelected(selected);
}

void ControlButton::setHighlighted(bool highlighted) {
    Control::setHighlighted(highlighted);
    // Zooming needs both flags, so highlighting from code without a press leaves the scale at 1.
    // While zooming is on, each call sets the scale outright and replaces one set from outside.
    if (zoomOnTouchDown_) setScale(highlighted && pushed_ ? kZoomScale : 1.0f);
}

void ControlButton::needsLayout() {
    // Stops a nested call, made while the children are being changed below, from starting a second
    // layout.
    if (inLayout_) return;
    inLayout_ = true;
    const unsigned state = getState();

    // The current state's title label, with its title and colour.
    Node* label = getTitleLabelForState(state);
    // States that share a label keep it in place. One that is swapped out stays alive through its
    // entry in titleLabels_, ready for its state to return.
    if (titleLabel_ && titleLabel_.get() != label && titleLabel_->getParent() == this)
        removeChild(titleLabel_.get(), true);
    titleLabel_ = label;
    if (label) {
        // Text goes in before the box is measured, since the sizes below depend on it.
        setLabelString(label, getTitleForState(state));
        label->setColor(getTitleColorForState(state));
        if (!label->getParent()) addChild(label, 1);
    }

    Scale9Sprite* bg = getBackgroundSpriteForState(state);
    if (background_ && background_.get() != bg && background_->getParent() == this)
        removeChild(background_.get(), true);
    background_ = bg;
    if (bg && !bg->getParent()) addChild(bg, 0);

    Size titleSize;
    if (label) {
        Rect box = label->getBoundingBox();
        titleSize = box.size;
    }
    if (bg) {
        // Both sides must be positive, or the preferred size is ignored. With the default margins
        // of 8 and 2, a title of 100 by 20 asks for a background of 116 by 24. With adjusting off
        // as well, the background keeps the size it has.
        if (preferredSize_.width > 0 && preferredSize_.height > 0) {
            bg->setPreferredSize(preferredSize_);
        } else if (adjustBackgroundImage_) {
            bg->setPreferredSize(
                {titleSize.width + 2.f * marginH_, titleSize.height + 2.f * marginV_});
        }
    }
    Size bgSize = bg ? bg->getContentSize() : Size{};
    // The larger of the two on each axis: a title of 100 by 20 over a background of 80 by 40 gives
    // 100 by 40, with both placed at 50, 20.
    Size size{std::max(titleSize.width, bgSize.width), std::max(titleSize.height, bgSize.height)};
    setContentSize(size);
    Vec2 centre{size.width / 2, size.height / 2};
    if (label) label->setPosition(centre);
    if (bg) bg->setPosition(centre);
    inLayout_ = false;
}

bool ControlButton::onTouchBegan(Touch* touch) {
    if (!isTouchInside(touch) || !isEnabled() || !hasVisibleParents()) return false;
    // Set before the highlight, because setHighlighted reads it to decide on the zoom.
    pushed_ = true;
    setHighlighted(true);
    sendActionsForControlEvents(ControlEvent::TouchDown);
    return true;
}

void ControlButton::onTouchMoved(Touch* touch) {
    // A selected button, or one disabled during the press, drops its highlight and sends no drag
    // events.
    if (!isEnabled() || !pushed_ || isSelected()) {
        if (isHighlighted()) setHighlighted(false);
        return;
    }
    // The highlight serves as the record of whether the finger was inside at the previous move. A
    // finger that slides out sends DragExit once and DragOutside on each later move; coming back
    // sends DragEnter once, then DragInside.
    const bool inside = isTouchInside(touch);
    if (inside && !isHighlighted()) {
        setHighlighted(true);
        sendActionsForControlEvents(ControlEvent::DragEnter);
    } else if (inside) {
        sendActionsForControlEvents(ControlEvent::DragInside);
    } else if (isHighlighted()) {
        setHighlighted(false);
        sendActionsForControlEvents(ControlEvent::DragExit);
    } else {
        sendActionsForControlEvents(ControlEvent::DragOutside);
    }
}

void ControlButton::onTouchEnded(Touch* touch) {
    // The press state is cleared before the event goes out, so handlers find the button already
    // released. The inside test also runs after any zoom has been undone.
    pushed_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(isTouchInside(touch) ? ControlEvent::TouchUpInside
                                                     : ControlEvent::TouchUpOutside);
}

void ControlButton::onTouchCancelled(Touch* touch) {
    pushed_ = false;
    setHighlighted(false);
    // Where the finger was does not matter here: a cancelled press is not reported as a
    // TouchUpInside, which handlers would take for a click.
    sendActionsForControlEvents(ControlEvent::TouchCancel);
}

}  // namespace eng
