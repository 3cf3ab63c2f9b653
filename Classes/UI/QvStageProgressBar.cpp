/*
 * Draws the strip of stage units and turns drags, key focus and the tutorial timer into one
 * selected index. Parts are built once by initBar, which the mode, drawing and tutorial methods
 * call first because they may run before the bar enters a scene. drawOpenStages reads the stage
 * array and sets selected_ and maxStage_; moveStageContainer then clamps the index to them, places
 * the selector and posts kStageChanged. fillBar joins the two and fills the row of needed points,
 * so the text must be set before its width is measured. The bar keeps the caller's stage pointer
 * without copying, so that array must outlive the start-up delay and the tutorial.
 */
#include "QvStageProgressBar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "HSVTexture2D.h"
#include "LocalizedString.h"
#include "QvComfort.h"
#include "QvPlatformeManager.h"
#include "actions/Actions.h"
#include "base/Log.h"
#include "core/Director.h"
#include "input/TouchDispatcher.h"
#include "scene/RenderTexture.h"
#include "services/NotificationCenter.h"
#include "zelArray.h"
#include "zelString.h"

using namespace eng;

namespace {
// The finish screen builds the keys HAPPY_1 to HAPPY_35 from this, so it has to match the number
// of such texts in the language files.
constexpr int kHappyTexts = 35;
// Must be at least 10, since the tutorial swings the selector between indexes 9 and 10 and
// moveStageContainer clamps to this limit.
constexpr int kTutorialMaxStage = 15;

// May give null when there is no such frame, unlike sprite() below, so each caller checks the
// result.
Scale9Sprite* frame9(const char* name) {
    return QvPlatformeManager::manager()->get9Sprite(name, {});
}
Sprite* sprite(const char* name) {
    Sprite* s = QvPlatformeManager::manager()->getSprite(name, 0);
    // A missing frame is logged by the cache; an empty sprite keeps the bar whole.
    return s ? s : Sprite::create();
}
// Does not stop a fade that is already running on the node. Callers that need the new one to win
// call stopAllActions first.
void fade(Node* node, float t, std::uint8_t opacity) {
    if (node) node->runAction(FadeTo::create(t, opacity));
}
float width(const Node* node) {
    return node ? node->getContentSize().width : 0;
}
}  // namespace

QvStageProgressBar* QvStageProgressBar::create(int stageCount) {
    // Any count other than 21 becomes 20, so the rest of the code has just two layouts to tell
    // apart.
    auto* bar = new QvStageProgressBar(stageCount == 21 ? 21 : 20);
    if (!bar->init()) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

bool QvStageProgressBar::init() {
    if (!Layer::init()) return false;
    elementSize_ = static_cast<float>(QvPlatformeManager::manager()->getElementSize());
    return true;
}

// Undoes the touch registration made in initBar and the timer of startTutorial, which is still
// running if the bar goes away in mid-tutorial.
QvStageProgressBar::~QvStageProgressBar() {
    TouchDispatcher::getInstance().removeDelegate(this);
    unschedule(schedule_selector(&QvStageProgressBar::tutorialScheduler));
}

// The parts are built before the base call, so they are already children when the layer enters the
// scene.
void QvStageProgressBar::onEnter() {
    initBar();
    Layer::onEnter();
}

// Selector, label and arrows share one container, so a move is a single action on the container
// while fadeSelector fades the children one by one. The two kinds of action do not stop each
// other.
void QvStageProgressBar::creatSelectContainer() {
    const float e = elementSize_;
    selectorContainer_ = Layer::create();
    selector_ = sprite("stage_progress_bar_selector");
    selectorContainer_->addChild(selector_.get());
    stageLabel_ = LabelTTF::create("1", QvLabelTTF::kFontName, e * 0.3f);
    stageLabel_->setColor({43, 43, 43});
    stageLabel_->setPositionY(selector_->getContentSize().height * 0.09f);
    selectorContainer_->addChild(stageLabel_.get());
    leftArrow_ = sprite("stage_progress_bar_selector_l");
    rightArrow_ = sprite("stage_progress_bar_selector_r");
    selectorContainer_->addChild(leftArrow_.get());
    selectorContainer_->addChild(rightArrow_.get());
}

// Does its work once and returns at once on later calls. The order matters: the unit width has to
// be known before creatPersentBar, and the selector parts must exist before they are added here.
void QvStageProgressBar::initBar() {
    if (initialised_) return;
    const float e = elementSize_;
    const float w = Director::getInstance().getWinSize().width;
    const int n = stageCount_;

    creatSelectContainer();

    Scale9Sprite* strip = frame9("stage_progress_bar");
    const Size stripSize = strip ? strip->getOriginalSize() : Size{};
    if (strip) {
        strip->setAnchorPoint({0.5f, 0.5f});
        strip->setPreferredSize({w, stripSize.height});
        addChild(strip);
    }

    // The units fill what the strip's rounded ends leave, with a gap before,
    // between and after them.
    const float avail = w - stripSize.width * 0.6f;
    // Solves n units plus n + 1 gaps of 0.086 unit for the available width. For n = 20 the divisor
    // is 20 + 0.086 × 21 = 21.806, so 872.24 of room gives units 40 wide and gaps of 3.44.
    unitWidth_ = avail / (static_cast<float>(n) + 0.086f * static_cast<float>(n + 1));
    gap_ = unitWidth_ * 0.086f;
    // Half of the 0.6 strip width left out above, measured from the left edge of a strip that is
    // centred on x = 0.
    startX_ = stripSize.width * 0.3f - w * 0.5f;
    for (int i = 0; i < n; ++i) {
        Scale9Sprite* unit =
            frame9(n == 21 && i == 0 ? "bonus_stage_progress_unit" : "stage_progress_unit");
        // An empty unit stands in for a missing frame, so units_ holds stageCount_ entries and
        // drawOpenStages can index it without a check.
        if (!unit) unit = Scale9Sprite::create();
        // Anchored at the left edge, so a unit's x can be handed straight to the progress strip,
        // which has the same anchor.
        unit->setAnchorPoint({0, 0.5f});
        unit->setPreferredSize({unitWidth_, unit->getOriginalSize().height});
        unit->setPosition(startX_ + gap_ + gap_ * i + unitWidth_ * i, 0);
        units_.emplace_back(unit);
        addChild(unit);
    }

    needValue_ = QvScoreLabelTTF::create(0, e * 0.4f);
    needValue_->setLableColor(LABEL_COLOR_YELLOW);
    scoreIcon_ = sprite("score_icon");
    scoreIcon_->setScale(0.7f);
    needText_ = RefPtr<QvLabelTTF>::adopt(QvLabelTTF::create(" ", e * 0.4f, {}));
    needText_->setLableColor(LABEL_COLOR_YELLOW);
    addChild(scoreIcon_.get());
    addChild(needText_.get());
    addChild(needValue_.get());
    addChild(selectorContainer_.get());

    const float rowY = -e * 0.55f;
    needText_->setPosition(-width(scoreIcon_.get()) * 0.8f, rowY);
    needValue_->setPositionY(rowY);
    scoreIcon_->setPositionY(rowY);

    initialised_ = true;
    selectorContainer_->setPositionY(stripSize.height);

    TouchDispatcher::getInstance().addTargetedDelegate(this, 0, false);
    // Reaches from one element below the strip's middle to one and a half above it, so a drag may
    // also start on the need row or on the selector. focusRoad relies on y = 0 lying inside.
    touchArea_ = Rect{{-w * 0.5f, -e}, {w, e * 2.5f}};

    creatPersentBar(static_cast<int>(unitWidth_));
    barSize_ = {w, stripSize.height};

    const int half = static_cast<int>(e) / 2;
    arrowA_ = sprite("tutorial_menu_arrow");
    arrowA_->setPosition(static_cast<float>(half), 0);
    arrowA_->setRotation(90);
    arrowB_ = sprite("tutorial_menu_arrow");
    arrowB_->setPosition(static_cast<float>(-half), 0);
    arrowB_->setRotation(-90);
    for (Sprite* arrow : {arrowA_.get(), arrowB_.get()}) {
        arrow->setColor({140, 140, 140});
        // The arrows stay hidden until tutorialScheduler places them beside the selector; the
        // positions given here are just starting values.
        arrow->setOpacity(0);
        addChild(arrow);
    }
}

// Builds the partial fill that lies over the first closed unit. It is one unit wide, rounded down
// to whole pixels, and drawOpenStages moves it and sets its percentage.
void QvStageProgressBar::creatPersentBar(int stripWidth) {
    Scale9Sprite* piece = frame9("progress_stage_progress_unit");
    if (!piece) return;
    const float h = piece->getOriginalSize().height;
    // With its corner at the origin the piece covers the canvas exactly; a centred anchor would
    // leave most of it outside.
    piece->setAnchorPoint({0, 0});
    piece->setPreferredSize({static_cast<float>(stripWidth), h});
    // Drawn once into a picture of its own; an unchanged colour copy of it
    // makes the strip's texture.
    Sprite* picture = nullptr;
    RenderTexture* canvas =
        RenderTexture::create(std::max(stripWidth, 1), std::max(static_cast<int>(h), 1));
    if (canvas) {
        canvas->beginWithClear(0, 0, 0, 0);
        canvas->drawNode(piece);
        canvas->end();
        Image image = canvas->newImage();
        if (!image.empty()) {
            if (HSVTexture2D* texture = HSVTexture2D::create(image, HSVColor{}))
                picture = Sprite::createWithTexture(texture);
        }
    }
    // If the canvas or the texture could not be made, the plain frame is used unstretched, so the
    // timer still has a picture.
    if (!picture) picture = sprite("progress_stage_progress_unit");
    progress_ = ProgressTimer::create(picture);
    progress_->setType(ProgressTimerType::Bar);
    // The midpoint on the left edge and a change rate along x alone make the fill grow from left
    // to right.
    progress_->setMidpoint({0, 0.5f});
    progress_->setBarChangeRate({1, 0});
    progress_->setAnchorPoint({0, 0.5f});
    addChild(progress_.get(), 100);
}

// Returns the points at which the next stage opens, or 0 when there is no stage array or all 21
// stages are open. It also resets the selection to the last open stage, so a choice the player
// made earlier is lost.
int QvStageProgressBar::drawOpenStages(StageVO* stages, int totalPoints, float t) {
    initBar();
    stages_ = stages;
    totalPoints_ = totalPoints;
    selected_ = 0;
    maxStage_ = 0;
    int next = 0, previous = 0;
    const int n = stageCount_;
    // The step lengthens the fades rather than delaying them: all units start together and unit i
    // takes i × step. With t = 0.4 and 20 units, unit 10 needs 0.2 seconds and unit 0 changes at
    // once.
    const float step = t > 0 ? t / static_cast<float>(n) : 0;
    float d = 0;
    bool closedSeen = false;
    for (int i = 0; i < n; ++i) {
        Scale9Sprite* unit = units_[static_cast<std::size_t>(i)].get();
        if (stages && stages[i].isOpen) {
            fade(unit, d, 255);
            selected_ = i;
        } else {
            // Just the first closed stage sets the limit, the strip's place and the two point
            // marks. If stage 0 itself is closed, maxStage_ becomes -1 and previous stays 0.
            if (!closedSeen && stages) {
                closedSeen = true;
                maxStage_ = i - 1;
                if (i >= 1) previous = stages[i - 1].needPoints;
                if (progress_) progress_->setPositionX(unit->getPositionX());
                next = stages[i].needPoints;
            }
            fade(unit, d, 100);
        }
        d += step;
    }
    // Both values still at zero mean that the loop met no closed stage.
    if (next == 0 && maxStage_ == 0 && stages) {
        // Every stage shown is open.
        maxStage_ = 19;
        // Reads one entry past the 20 stages drawn, so the array needs 21 entries even for the
        // shorter bar.
        if (n == 20)
            next = stages[20].needPoints;  // the points still missing for the bonus stage
        else
            selected_ = 19;
    }
    if (progress_) {
        // Equal marks would divide by zero, so the old percentage is kept then. With previous =
        // 1000, next = 3000 and 1500 points the strip shows 500 / 2000 = 25%.
        if (next != previous)
            progress_->setPercentage(static_cast<float>(totalPoints - previous) /
                                     static_cast<float>(next - previous) * 100.0f);
        // At index 19 there is no closed unit left on the strip to fill, so the progress is
        // hidden.
        progress_->setOpacity(maxStage_ <= 18 ? 255 : 0);
    }
    return next;
}

// Gives the middle of the unit under the selector, using the same spacing as initBar. With 21
// units index d stands on unit d + 1, so d = -1 gives the middle of the leftmost unit.
float QvStageProgressBar::selectorX(int d) const {
    if (stageCount_ == 21)
        return std::trunc(startX_ + gap_ * (d + 2) + unitWidth_ * (d + 1) + unitWidth_ * 0.5f);
    return std::trunc(startX_ + gap_ * (d + 1) + unitWidth_ * d + unitWidth_ * 0.5f);
}

void QvStageProgressBar::moveStageContainer(int index, bool animated) {
    initBar();
    const int lo = stageCount_ == 21 ? -1 : 0;
    const int hi = maxStage_;
    // The lower bound is applied last and wins if maxStage_ lies below it.
    const int d = std::max(std::min(index, hi), lo);
    rightArrow_->setVisible(d != hi);
    leftArrow_->setVisible(d != lo);
    // Listeners hear of real changes only. A caller that has already stored the index in
    // selected_, as fillBar and tutorialScheduler do, moves the selector without a notification
    // unless clamping alters it.
    if (d != selected_) {
        selected_ = d;
        NotificationCenter::getInstance().postNotification(kStageChanged);
    }
    const float x = selectorX(d);
    // Ends an earlier slide, which would otherwise pull the selector away from the new place.
    selectorContainer_->stopAllActions();
    if (animated)
        selectorContainer_->runAction(
            QvComfort::moveTo(MoveTo::create(0.2f, {x, selectorContainer_->getPositionY()}), 0.2f,
                              {x, selectorContainer_->getPositionY()}));
    else
        selectorContainer_->setPositionX(x);
    stageLabel_->setString(std::to_string(d + 1));
}

// Turns the selector's index into an index of the stage array, where the bonus stage comes last:
// -1 becomes 20 and the others stay as they are.
int QvStageProgressBar::getSelectedStage() const {
    return stageCount_ == 21 && selected_ == -1 ? 20 : selected_;
}

// A touch outside the area is refused before anything is posted, so kTouchStarted goes out just
// for drags the bar takes.
bool QvStageProgressBar::onTouchBegan(Touch* touch) {
    const Vec2 p = convertTouchToNodeSpace(touch);
    lastTouchX_ = p.x;
    if (!touchArea_.containsPoint(p)) return false;
    NotificationCenter::getInstance().postNotification(kTouchStarted);
    return true;
}

// One move event shifts the selection by one stage at most. With units 40 wide the threshold is
// 60: a move of 61 to the right selects the next stage, and so does a single jump of 130, because
// the reference point is then set to the finger and the rest is dropped.
void QvStageProgressBar::onTouchMoved(Touch* touch) {
    const float x = convertTouchToNodeSpace(touch).x;
    const float threshold = std::trunc(unitWidth_ * 1.5f);
    const float diff = lastTouchX_ - x;
    if (diff > threshold) {
        moveStageContainer(selected_ - 1, false);
        lastTouchX_ = x;
    } else if (diff < -threshold) {
        moveStageContainer(selected_ + 1, false);
        lastTouchX_ = x;
    }
}

void QvStageProgressBar::onTouchEnded(Touch*) {
    NotificationCenter::getInstance().postNotification(kTouchEnded);
}

void QvStageProgressBar::onTouchCancelled(Touch*) {
    // The menu waits for the end of a drag it was told of.
    NotificationCenter::getInstance().postNotification(kTouchEnded);
}

bool QvStageProgressBar::canTakeFocus() const {
    if (!onMenu_ || !initialised_ || !selector_ || selector_->getOpacity() == 0) return false;
    if (!TouchDispatcher::getInstance().isRegistered(this)) return false;
    // Compares with the lowest index the selector may take, so at least two stages must be
    // selectable.
    return maxStage_ > (stageCount_ == 21 ? -1 : 0);
}

// Both corners are converted to world space and the size is taken from their difference, so a
// scale on the bar or its parents is included.
Rect QvStageProgressBar::focusBox() const {
    // The strip with the selector standing on it.
    const float top =
        selectorContainer_->getPositionY() + selector_->getContentSize().height * 0.5f;
    const float bottom = -barSize_.height * 0.5f;
    const float w = barSize_.width;
    const Vec2 a = convertToWorldSpace({-w * 0.5f, bottom});
    const Vec2 b = convertToWorldSpace({w * 0.5f, top});
    return {a, {b.x - a.x, b.y - a.y}};
}

std::vector<Vec2> QvStageProgressBar::focusRoad(int dx, int) const {
    if (dx == 0) return {};
    // Down on the selector and along past the drag's threshold: one stage.
    const float x = selectorX(selected_);
    // Has to follow the threshold in onTouchMoved. That test is strict, so one unit more is
    // needed: for units 40 wide the road is 61 long against a threshold of 60.
    const float step = std::trunc(unitWidth_ * 1.5f) + 1;
    return {convertToWorldSpace({x, 0}),
            convertToWorldSpace({x + static_cast<float>(dx) * step, 0})};
}

// Sets centres from left to right, starting at -total / 2. With widths 100, 60 and 40 for text,
// value and icon and a gap of 18, total is 218 and the centres are -59, 39 and 97. The icon is
// drawn at 0.7 of its width, so the 0.7 offset leaves about half its drawn width free before it.
void QvStageProgressBar::layoutNeedRow(int total, float gap) {
    const float tw = width(needText_.get()), vw = width(needValue_.get());
    const float iw = width(scoreIcon_.get());
    const float textX = -static_cast<float>(total / 2) + tw * 0.5f;
    const float valueX = tw * 0.5f + textX + gap + vw * 0.5f;
    needText_->setPositionX(textX);
    needValue_->setPositionX(valueX);
    scoreIcon_->setPositionX(vw * 0.5f + valueX + iw * 0.7f);
}

float QvStageProgressBar::needGap() const {
    // "NEED_SCORE" would run straight into the number after it.
    return std::trunc(elementSize_ * 0.2f);
}

// The order is fixed: drawOpenStages supplies the index to move to and the points to show, and
// both labels must have their contents before the row is measured.
void QvStageProgressBar::fillBar(StageVO* stages, int totalPoints, float t) {
    const int next = drawOpenStages(stages, totalPoints, t);
    moveStageContainer(selected_, false);
    needValue_->setScore(next - totalPoints);
    needText_->setString(LocalizedString("NEED_SCORE"));
    const float gap = needGap();
    layoutNeedRow(static_cast<int>(width(needText_.get()) + gap + width(needValue_.get()) +
                                   width(scoreIcon_.get())),
                  gap);
}

void QvStageProgressBar::fadeSelector(float t, std::uint8_t opacity, bool vanishLabel) {
    for (Node* child : selectorContainer_->getChildren()) {
        // Stops a fade left from a quick change of mode, which would go on fighting the new one.
        child->stopAllActions();
        if (child != stageLabel_.get()) {
            fade(child, t, opacity);
        } else if (vanishLabel) {
            child->runAction(Sequence::create(DelayTime::create(t), FadeTo::create(0, opacity)));
        } else {
            fade(child, t * 0.25f, opacity);
        }
    }
}

void QvStageProgressBar::fadeNeedRow(float t, std::uint8_t opacity) {
    fade(scoreIcon_.get(), t, opacity);
    fade(needText_.get(), t, opacity);
    fade(needValue_.get(), t, opacity);
}

// Hides the parts first and lets onFinishDelay reveal them. The callback takes no arguments, so
// the stages, points and fade time wait in fields until then. Setting onMenu_ here is what allows
// the bar to take the key focus.
void QvStageProgressBar::setProgressInMainMenu(StageVO* stages, int totalPoints, float fadeTime,
                                               float delay) {
    initBar();
    onMenu_ = true;
    scoreIcon_->setOpacity(0);
    needText_->setOpacity(0);
    needValue_->setOpacity(0);
    progress_->setOpacity(0);
    for (auto& unit : units_) fade(unit.get(), fadeTime, 0);
    for (Node* child : selectorContainer_->getChildren()) child->setOpacity(0);
    selected_ = 0;
    totalPoints_ = totalPoints;
    stages_ = stages;
    fadeTime_ = fadeTime;
    runAction(Sequence::create(
        DelayTime::create(delay),
        CallFunc::create(this, callfunc_selector(&QvStageProgressBar::onFinishDelay))));
}

void QvStageProgressBar::onFinishDelay() {
    mainGameMode(fadeTime_);
}

// fillBar may move the container while the fades started just before it go on, because it stops
// actions on the container and not on its children.
void QvStageProgressBar::mainGameMode(float t) {
    initBar();
    fadeSelector(t, 255, false);
    fillBar(stages_, totalPoints_, t);
    // With 21 units the points row is left as it is, which is transparent after
    // setProgressInMainMenu. miniGameMode skips it in the same way.
    if (stageCount_ == 21) return;
    fadeNeedRow(t, 255);
    if (maxStage_ <= 18) fade(progress_.get(), t, 255);
}

// Dims the units instead of hiding them, whereas hideBar takes them to 0. In both the selector
// ends at opacity 0, and canTakeFocus then refuses the focus.
void QvStageProgressBar::miniGameMode(float t) {
    initBar();
    for (auto& unit : units_) fade(unit.get(), t, 100);
    if (stageCount_ != 21) {
        fadeNeedRow(t, 0);
        if (progress_->getOpacity() != 0) fade(progress_.get(), t, 0);
    }
    fadeSelector(t, 0, true);
}

void QvStageProgressBar::hideBar(float t) {
    initBar();
    for (auto& unit : units_) fade(unit.get(), t, 0);
    fadeNeedRow(t, 0);
    if (progress_->getOpacity() != 0) fade(progress_.get(), t, 0);
    fadeSelector(t, 0, true);
}

// Draws without fades and picks one of three texts. previousStage is a stage index: with 4 before
// and 5 now the last open one, the new-stage text shows; otherwise the congratulation or the
// points still needed. onMenu_ is not set here, so a bar used just for this takes no key focus.
void QvStageProgressBar::setProgressInFinishDialog(int previousStage, StageVO* stages,
                                                   int totalPoints) {
    initBar();
    const int next = drawOpenStages(stages, totalPoints, 0);
    moveStageContainer(selected_, false);
    leftArrow_->setVisible(false);
    rightArrow_->setVisible(false);
    int total = 0;
    float gap = 0;
    if (selected_ > previousStage) {
        needText_->setString(LocalizedString("NEW_STAGE"));
        needValue_->setString(" ");  // the row reads only the text
        total = static_cast<int>(width(needText_.get()) + width(needValue_.get()));
        scoreIcon_->setVisible(false);
    } else if (stageCount_ == 21) {
        // Every stage is open: one of the congratulations, never the first.
        zelArray<zelString> texts;
        for (int i = 1; i <= kHappyTexts; ++i)
            texts.Add(zelString(LocalizedString(zelString("HAPPY_%1").arg(i).c_str())));
        texts.Shuffle();
        needText_->setString(texts[0].c_str());
        needValue_->setString(" ");
        total = static_cast<int>(width(needText_.get()) + width(needValue_.get()));
        scoreIcon_->setVisible(false);
    } else {
        needValue_->setScore(next - totalPoints);
        needText_->setString(LocalizedString("NEED_SCORE"));
        gap = needGap();
        total = static_cast<int>(width(needText_.get()) + gap + width(needValue_.get()) +
                                 width(scoreIcon_.get()));
    }
    layoutNeedRow(total, gap);
}

// Works back from the text's centre: minus half its width is the row's left edge, plus half the
// total is the row's middle. With a text 100 wide at -59 and a total of 218 that is 109 - 59 - 50
// = 0, before the bar's own place on screen is added. The widths summed must be those fillBar gave
// to layoutNeedRow.
Rect QvStageProgressBar::getTargetScoreRect() const {
    // Centre and size, as the tutorial overlay reads it.
    const Vec2 p = convertToWorldSpace(needText_->getPosition());
    const float tw = width(needText_.get());
    const int total =
        static_cast<int>(tw + needGap() + width(needValue_.get()) + width(scoreIcon_.get()));
    return Rect{{std::trunc(static_cast<float>(total / 2) + p.x - tw * 0.5f), p.y},
                {static_cast<float>(total), needText_->getContentSize().height}};
}

Rect QvStageProgressBar::getSelectorRect() const {
    const Vec2 q = selectorContainer_->convertToWorldSpace(selector_->getPosition());
    // The gap between units 9 and 10.
    const float barX = std::trunc(gap_ * 10.5f + startX_ + unitWidth_ * 9.5f + unitWidth_ * 0.5f);
    const float x = std::trunc(convertToWorldSpace({barX, 0}).x);
    const Size s = selector_->getContentSize();
    return Rect{{x, q.y}, {s.width * 2, s.height}};
}

// Must be paired with endTutorial: a second start in between would save the tutorial's limit as
// the player's own.
void QvStageProgressBar::startTutorial() {
    initBar();
    progress_->setOpacity(0);
    for (auto& unit : units_) fade(unit.get(), 0.3f, 255);
    savedMaxStage_ = maxStage_;
    // Raises the limit for the show, since a new player may have too few open stages for the clamp
    // to let the selector reach 9 and 10.
    maxStage_ = kTutorialMaxStage;
    moveStageContainer(10, false);
    // Called by hand so that the first swing, from 10 to 9, comes at once and not after the first
    // interval.
    tutorialScheduler(0);
    schedule(schedule_selector(&QvStageProgressBar::tutorialScheduler), kTutorialStep);
}

void QvStageProgressBar::tutorialScheduler(float) {
    const float e = elementSize_;
    arrowA_->stopAllActions();
    arrowB_->stopAllActions();
    // Stored before the move, so moveStageContainer sees no change and the swings do not post
    // kStageChanged.
    selected_ = selected_ == 9 ? 10 : 9;
    moveStageContainer(selected_, true);
    const Vec2 c = selectorContainer_->getPosition();
    // Delay, fade and nudge last 0.4 + 0.1 + 0.5 = 1 second, which is kTutorialStep, so an arrow
    // finishes as the next swing begins.
    auto show = [&](Sprite* arrow, float dx) {
        arrow->setPosition(c.x + (dx > 0 ? e * 0.2f : -e * 0.2f), c.y);
        // With reduced motion the arrow only shows the way; it does not nudge.
        arrow->runAction(Sequence::create(DelayTime::create(0.4f), FadeTo::create(0.1f, 255),
                                          QvComfort::decoration(MoveBy::create(0.5f, {dx, 0}))));
    };
    // The arrow shown points to where the next swing goes: left from 10, right from 9. The other
    // is set to 0 so that its next turn fades in from nothing.
    if (selected_ == 10) {
        show(arrowB_.get(), -e * 0.3f);
        arrowA_->setOpacity(0);
    } else {
        show(arrowA_.get(), e * 0.3f);
        arrowB_->setOpacity(0);
    }
}

void QvStageProgressBar::endTutorial() {
    initBar();
    progress_->setOpacity(255);
    for (Sprite* arrow : {arrowA_.get(), arrowB_.get()}) {
        arrow->stopAllActions();
        arrow->setOpacity(0);
    }
    // The real limit has to be back before the move, or the selector could stay on a stage that is
    // not open.
    maxStage_ = savedMaxStage_;
    moveStageContainer(savedMaxStage_, false);
    unschedule(schedule_selector(&QvStageProgressBar::tutorialScheduler));
    // Ends the brightening begun in startTutorial, so it cannot override the fades drawOpenStages
    // starts next. That call also works out selected_ and maxStage_ again and hides the progress
    // strip if no unit is left to fill.
    for (auto& unit : units_) unit->stopAllActions();
    drawOpenStages(stages_, totalPoints_, 0.2f);
}
