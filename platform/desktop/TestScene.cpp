/*
 * Draws one page that exercises the engine's sprites, nine-slice panel, labels, progress timers,
 * clipping, render texture and particles, and ties the moving parts to one finger. Touches, real
 * or scripted, all arrive at follow(), which sets the timers, moves the emitter and has
 * paintStroke draw from the last point to the new one. last_ holds that point between calls. init
 * builds the page in a fixed order: the scale u_ comes first because every size uses it, and the
 * progress timers come before the canvas because their first follow() also sets the point where
 * the emitter starts.
 */
#include "TestScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "DesktopSheets.h"
#include "QvPlatformeManager.h"
#include "actions/Actions.h"
#include "base/Log.h"
#include "base/RefPtr.h"
#include "core/Director.h"
#include "input/Touch.h"
#include "input/TouchDispatcher.h"
#include "render/Texture2D.h"
#include "scene/ClippingNode.h"
#include "scene/DrawNode.h"
#include "scene/LabelTTF.h"
#include "scene/Layer.h"
#include "scene/LayerColor.h"
#include "scene/ParticleSystem.h"
#include "scene/ProgressTimer.h"
#include "scene/RenderTexture.h"
#include "scene/Scale9Sprite.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

using namespace eng;

namespace {

constexpr const char* kFont = "exo.ttf";
constexpr int kScriptFinger = 0;
// The scripted drag: a wave across the canvas, then a rest.
constexpr float kScriptDrag = 0.4f;
constexpr float kScriptRest = 0.6f;
constexpr float kPi = 3.14159265f;

// A frame of the loaded sheets, or an empty sprite (the cache has named the
// missing frame) so the scene still stands.
Sprite* sheetSprite(const char* name) {
    if (Sprite* s = Sprite::createWithSpriteFrameName(name)) return s;
    return Sprite::create();
}

// Scales `node` uniformly so its content is `width` wide.
void fitWidth(Node* node, float width) {
    const float w = node->getContentSize().width;
    if (w > 0) node->setScale(width / w);
}

// Text stays legible on the smallest windows.
LabelTTF* label(const char* text, float size, Color3B color = {235, 235, 245}) {
    // The floor takes over in small windows: 18 * u_ at a u_ of 0.4 would be 7.2 and becomes 9.
    LabelTTF* l = LabelTTF::create(text, kFont, std::max(size, 9.0f));
    l->setColor(color);
    return l;
}

// Turns a position on the colour circle into a fully saturated colour; whole turns drop out, also
// for negative input. For 0.25, h is 1.5 and x is 0.5, so case 1 gives half red and full green:
// 128, 255, 0.
Color3B hue(float turns) {
    const float h = (turns - std::floor(turns)) * 6.0f;
    const float x = 1.0f - std::fabs(std::fmod(h, 2.0f) - 1.0f);
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(h)) {
        case 0:
            r = 1, g = x;
            break;
        case 1:
            r = x, g = 1;
            break;
        case 2:
            g = 1, b = x;
            break;
        case 3:
            g = x, b = 1;
            break;
        case 4:
            r = x, b = 1;
            break;
        // Covers sector 5, and also an h of exactly 6, which rounding can produce just below a
        // whole turn; x is then 0 and the result is plain red, as at 0.
        default:
            r = 1, b = x;
            break;
    }
    auto c = [](float v) { return static_cast<std::uint8_t>(std::lround(v * 255)); };
    return {c(r), c(g), c(b)};
}

}  // namespace

TestSceneLayer* TestSceneLayer::create(bool scriptedDrag) {
    auto* layer = new TestSceneLayer(scriptedDrag);
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool TestSceneLayer::init() {
    if (!Layer::init()) return false;
    win_ = Director::getInstance().getWinSize();
    setContentSize(win_);
    // The smaller of the two ratios to a 720 x 1280 layout, so sizes fit both ways: a window of
    // 360 x 1280 gives 0.5.
    u_ = std::min(win_.width / 720.0f, win_.height / 1280.0f);

    addBackground();
    addSprites();
    addPanel();
    addProgressAndClipping();
    addCanvas();

    setTouchEnabled(true);
    scheduleUpdate();
    return true;
}

void TestSceneLayer::addBackground() {
    addChild(LayerColor::create({14, 16, 26, 255}, win_.width, win_.height), -2);
    // The tile is a picture of its own, so its texture can repeat: a texture
    // rectangle the size of the window tiles it.
    if (Texture2D* tile = QvPlatformeManager::manager()->getTexture("grid_tile.png", 0)) {
        TexParams params;
        params.wrapS = params.wrapT = TextureWrap::Repeat;
        tile->setTexParameters(params);
        // The rectangle is as large as the window and so usually reaches beyond the picture; the
        // repeat mode set above has to be in place for the rest to show further tiles.
        Sprite* tiled = Sprite::createWithTexture(tile, {0, 0, win_.width, win_.height});
        // Anchored at its lower left corner, the sprite covers the window from the layer's origin.
        tiled->setAnchorPoint({0, 0});
        tiled->setOpacity(80);
        addChild(tiled, -1);
    } else {
        log("test scene: no grid_tile texture; the background stays plain");
    }

    const float top = win_.height;
    LabelTTF* title = label("Quorvel engine test scene", 34 * u_, {255, 210, 90});
    title->setPosition(win_.width / 2, top - 0.035f * win_.height);
    addChild(title);
    LabelTTF* hint = label(
        "drag: the emitter follows, the canvas is painted,\n"
        "the progress timers follow the horizontal position",
        18 * u_, {170, 180, 200});
    hint->setPosition(win_.width / 2, top - 0.075f * win_.height);
    addChild(hint);
}

void TestSceneLayer::addSprites() {
    // The six element shapes, each turned, scaled or tinted differently; two
    // of them keep moving.
    struct Element {
        const char* frame;
        float rotation, scale;
        Color3B color;
    };
    static constexpr Element elements[] = {
        {"rect", 20, 1.0f, {255, 255, 255}},     {"circle", 0, 0.75f, {255, 170, 170}},
        {"rhombus", -15, 1.0f, {170, 255, 170}}, {"hexagon", 30, 1.15f, {255, 255, 160}},
        {"pentagon", 0, 1.0f, {230, 170, 255}},  {"star", 0, 1.0f, {255, 255, 255}},
    };
    const float size = 84 * u_;
    const float y = win_.height * (1 - 0.14f);
    for (int i = 0; i < 6; ++i) {
        const Element& e = elements[i];
        Sprite* s = sheetSprite(e.frame);
        // The table's scale is relative to a common width, so frames of different sizes still come
        // out in proportion.
        fitWidth(s, size * e.scale);
        s->setRotation(e.rotation);
        s->setColor(e.color);
        // Centres of six equal columns: the first at 1/12 of the width, the last at 11/12.
        s->setPosition(win_.width * (i + 0.5f) / 6, y);
        addChild(s);
        if (i == 4) s->runAction(RepeatForever::create(RotateBy::create(4, 360)));
        if (i == 5) {
            // ScaleTo takes absolute values, so the pulse is built on the scale that fitWidth has
            // just set. It ends at k again, which lets the repeat run on without a jump.
            const float k = s->getScaleX();
            s->runAction(RepeatForever::create(
                Sequence::create(EaseSineInOut::create(ScaleTo::create(0.8f, k * 1.25f)),
                                 EaseSineInOut::create(ScaleTo::create(0.8f, k)))));
        }
    }

    // Flips: each arrow beside its mirror image.
    struct Flip {
        const char* frame;
        bool x, y;
        const char* caption;
    };
    static constexpr Flip flips[] = {
        {"screen_arrow", false, false, "arrow"},
        {"screen_arrow", true, false, "flip X"},
        {"tutorial_menu_arrow", false, false, "arrow"},
        {"tutorial_menu_arrow", false, true, "flip Y"},
    };
    const float fy = win_.height * (1 - 0.225f);
    for (int i = 0; i < 4; ++i) {
        Sprite* s = sheetSprite(flips[i].frame);
        const Size c = s->getContentSize();
        // Fitted by height, unlike the shapes above, so that both arrows of a pair stand equally
        // tall whatever their width.
        if (c.height > 0) s->setScale(64 * u_ / c.height);
        s->setFlipX(flips[i].x);
        s->setFlipY(flips[i].y);
        const float x = win_.width * (0.12f + 0.235f * i);
        // x divides picture and caption: the sprite's centre lies 30 units to its left, and the
        // caption, anchored at its left edge, starts on it.
        s->setPosition(x - 30 * u_, fy);
        addChild(s);
        LabelTTF* l = label(flips[i].caption, 16 * u_, {170, 180, 200});
        l->setAnchorPoint({0, 0.5f});
        l->setPosition(x, fy);
        addChild(l);
    }
}

// The panel hangs from top, 26.5% below the window's upper edge. Text positions come from the same
// top and h and not from the panel, so the lines stay in place if the frame picture is missing.
void TestSceneLayer::addPanel() {
    const float top = win_.height * (1 - 0.265f);
    const float h = win_.height * 0.175f;
    if (Scale9Sprite* panel = Scale9Sprite::createWithSpriteFrameName("combo_frame")) {
        panel->setPreferredSize({win_.width * 0.92f, h});
        panel->setPosition(win_.width / 2, top - h / 2);
        panel->setColor({150, 200, 255});
        addChild(panel);
    }
    static constexpr const char* lines[] = {
        "Latin: chain three or more!",
        "Кириллица: цепочка из трёх и больше!",
        "한글: 세 개 이상 이어 보세요!",
        "かな・カナ: みっつ つなげて ください！",
    };
    for (int i = 0; i < 4; ++i) {
        LabelTTF* l = label(lines[i], 27 * u_);
        // The four lines sit at 0.2, 0.4, 0.6 and 0.8 of the panel's height, counted downwards.
        l->setPosition(win_.width / 2, top - h * (0.2f + 0.2f * i));
        addChild(l);
    }
}

void TestSceneLayer::addProgressAndClipping() {
    const float y = win_.height * (1 - 0.54f);
    // Limited by the window's height as well, so the row doesn't run into its neighbours in a low,
    // wide window.
    const float side = std::min(150 * u_, win_.height * 0.14f);

    // A radial sweep over a faint copy of its own picture.
    Sprite* ringBack = sheetSprite("progres_bar");
    fitWidth(ringBack, side);
    ringBack->setOpacity(60);
    ringBack->setPosition(win_.width * 0.18f, y);
    addChild(ringBack);
    radial_ = ProgressTimer::create(sheetSprite("progres_bar"));
    radial_->setType(ProgressTimerType::Radial);
    // Same width and position as the faint copy, so the sweep covers it exactly.
    fitWidth(radial_.get(), side);
    radial_->setPosition(win_.width * 0.18f, y);
    addChild(radial_.get());

    // A bar growing from the left.
    Sprite* barBack = sheetSprite("stage_progress_bar");
    const Size barSize{side * 1.45f, side * 0.5f};
    // Width and height are scaled separately, so the picture is stretched to barSize. The faint
    // copy and the timer both go through here and therefore coincide.
    auto fitBar = [&](Node* n) {
        const Size c = n->getContentSize();
        if (c.width > 0 && c.height > 0)
            n->setScale(barSize.width / c.width, barSize.height / c.height);
        n->setPosition(win_.width * 0.5f, y);
    };
    fitBar(barBack);
    barBack->setOpacity(60);
    addChild(barBack);
    bar_ = ProgressTimer::create(sheetSprite("stage_progress_bar"));
    bar_->setType(ProgressTimerType::Bar);
    bar_->setMidpoint({0, 0.5f});
    // The change rate lets only the width follow the percentage; with 0 for y the bar keeps its
    // full height.
    bar_->setBarChangeRate({1, 0});
    fitBar(bar_.get());
    addChild(bar_.get());

    percentLabel_ = label("", 22 * u_);
    percentLabel_->setPosition(win_.width * 0.5f, y - side * 0.6f);
    addChild(percentLabel_.get());
    radial_->setPercentage(65);
    bar_->setPercentage(65);
    // 0.65 of the width gives the same 65 percent as set above. The emitter doesn't exist yet, so
    // follow() only stores the point in last_, and addCanvas places the emitter there. Passing
    // true keeps it from painting a stroke.
    follow({win_.width * 0.65f, y}, true);  // the label and the emitter start somewhere sensible

    // The hexagon tiles and the logo seen through a six-pointed star, the
    // logo sliding to and fro so the stencil's edges show.
    std::vector<Vec2> star;
    // Twelve points 30 degrees apart, starting at the top, alternate between the tips and the
    // notches at half the radius. With a side of 150 the radii are 82.5 and 41.25.
    for (int i = 0; i < 12; ++i) {
        const float a = kPi / 2 + i * kPi / 6;
        const float r = (i % 2 ? 0.5f : 1.0f) * side * 0.55f;
        star.push_back({r * std::cos(a), r * std::sin(a)});
    }
    // The stencil marks whatever a DrawNode fills, so a non-convex star is
    // drawn as triangles from its centre.
    DrawNode* stencil = DrawNode::create();
    DrawNode* outline = DrawNode::create();
    for (int i = 0; i < 12; ++i) {
        // The remainder closes the star: after point 11 comes point 0.
        const Vec2 a = star[i], b = star[(i + 1) % 12];
        stencil->drawPolygon({Vec2{0, 0}, a, b}, {1, 1, 1, 1});
        outline->drawSegment(a, b, 1.2f * u_, {1, 1, 1, 0.35f});
    }
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setPosition(win_.width * 0.82f, y);
    Sprite* tiles = sheetSprite("tile_background");
    fitWidth(tiles, side * 1.2f);
    clip->addChild(tiles);
    Sprite* logo = sheetSprite("lable");
    fitWidth(logo, side * 2.2f);
    // The two moves cancel out, so each round ends where it began. Starting from -0.3 of side, the
    // logo swings to +0.3 and back, evenly about the star's centre.
    logo->runAction(RepeatForever::create(
        Sequence::create(EaseSineInOut::create(MoveBy::create(1.5f, {side * 0.6f, 0})),
                         EaseSineInOut::create(MoveBy::create(1.5f, {-side * 0.6f, 0})))));
    logo->setPosition(-side * 0.3f, 0);
    clip->addChild(logo);
    addChild(clip);
    // The outline is a sibling of the clipping node, not a child, so the stencil doesn't cut its
    // outer half away.
    outline->setPosition(clip->getPosition());
    addChild(outline);
}

void TestSceneLayer::addCanvas() {
    const float h = win_.height * 0.29f;
    const float w = win_.width * 0.92f;
    canvasRect_ = {(win_.width - w) / 2, win_.height * 0.03f, w, h};
    // Four units larger than the canvas and shifted by two, which leaves an even border of two
    // units on every side.
    LayerColor* frame = LayerColor::create({255, 255, 255, 50}, w + 4 * u_, h + 4 * u_);
    frame->setPosition(canvasRect_.origin.x - 2 * u_, canvasRect_.origin.y - 2 * u_);
    addChild(frame);

    // The casts drop fractions, so the texture can be up to a pixel smaller than canvasRect_. If
    // it can't be made the page still works, and paintStroke returns early.
    canvas_ = RenderTexture::create(static_cast<int>(w), static_cast<int>(h));
    if (canvas_) {
        canvas_->clear(0.04f, 0.05f, 0.09f, 1);
        canvas_->setPosition(canvasRect_.getMidX(), canvasRect_.getMidY());
        addChild(canvas_.get());
    }
    LabelTTF* caption = label("render texture: paint here (additive)", 18 * u_, {120, 130, 160});
    caption->setPosition(canvasRect_.getMidX(), canvasRect_.getMaxY() - 16 * u_);
    addChild(caption);

    // The brush is not a child of the layer; it shows only where paintStroke draws it into the
    // canvas.
    brush_ = sheetSprite("part");
    fitWidth(brush_.get(), 34 * u_);
    // Adding up: strokes that cross glow brighter. The sheets are
    // premultiplied, so the source counts in full.
    Texture2D* t = brush_->getTexture();
    // Without a texture the test falls through to the ordinary additive blend.
    brush_->setBlendFunc(t && t->hasPremultipliedAlpha()
                             ? BlendFunc{BlendFactor::One, BlendFactor::One}
                             : BlendFunc::additive());

    // Livelier than the preset, so a short drag already leaves a trail.
    emitter_ = ParticleFlower::createWithTotalParticles(240);
    if (emitter_) {
        // Free particles stay where they were emitted while the emitter moves on, which is what
        // makes a trail behind the finger.
        emitter_->setPositionType(ParticlePositionType::Free);
        emitter_->setLife(1.2f);
        emitter_->setLifeVar(0.3f);
        // 200 a second at a mean life of 1.2 seconds keeps about 240 particles alive, the total
        // the emitter was created with.
        emitter_->setEmissionRate(200);
        emitter_->setStartSize(36);
        emitter_->setStartColor({0.9f, 0.7f, 0.4f, 1});
        emitter_->setScale(std::max(0.5f, u_));
        emitter_->setPosition(last_);
        addChild(emitter_.get(), 10);
    }
}

float TestSceneLayer::getPercentage() const {
    return radial_ ? radial_->getPercentage() : 0;
}

// The one place where a point takes effect. The null checks matter because the first call comes
// from addProgressAndClipping, before the emitter exists.
void TestSceneLayer::follow(Vec2 p, bool first) {
    // Clamped because a drag may leave the window: x = 360 of 720 gives 50, and anything left of
    // the window gives 0.
    const float pct = std::clamp(p.x / win_.width, 0.0f, 1.0f) * 100;
    if (radial_) radial_->setPercentage(pct);
    if (bar_) bar_->setPercentage(pct);
    if (percentLabel_) {
        char text[32];
        std::snprintf(text, sizeof text, "%.0f %%", pct);
        percentLabel_->setString(text);
    }
    if (emitter_) emitter_->setPosition(p);
    // Must run before last_ is overwritten, as it needs the previous point.
    if (!first) paintStroke(last_, p);
    last_ = p;
}

void TestSceneLayer::paintStroke(Vec2 from, Vec2 to) {
    if (!canvas_ || !brush_) return;
    // One end inside is enough to paint; stamps beyond the edge then fall outside the texture.
    if (!canvasRect_.containsPoint(from) && !canvasRect_.containsPoint(to)) return;
    // Stamps close enough together to read as one line.
    const float step = std::max(1.0f, 4 * u_);
    // At a u_ of 0.5 the step is 2, so a distance of 9 gives 5 stamps, 1.8 apart. At least one
    // stamp is made, which also keeps the division below from meeting zero when the finger stands
    // still.
    const int n = std::max(1, static_cast<int>(std::ceil(from.distance(to) / step)));
    const Vec2 origin = canvasRect_.origin;
    // One begin and end pair encloses all stamps of the stroke; what is drawn between them goes to
    // the texture and not to the screen.
    canvas_->begin();
    // Starts at 1, since the from point is where the previous stroke ended; stamping it again
    // would make the joint brighter under the additive blend.
    for (int i = 1; i <= n; ++i) {
        const Vec2 p = from + (to - from) * (static_cast<float>(i) / n);
        // The canvas counts from its own lower left corner, so the layer's point is shifted by the
        // origin.
        brush_->setPosition(p - origin);
        // The colour goes once round the circle in 4 seconds, or in 500 stamps, so it changes
        // along a fast stroke as well as over time.
        brush_->setColor(hue(time_ * 0.25f + static_cast<float>(stamps_) * 0.002f));
        canvas_->drawNode(brush_.get());
        ++stamps_;
    }
    canvas_->end();
}

bool TestSceneLayer::onTouchBegan(Touch* touch) {
    // Only jumps to the new point: painting here would draw a line from where the last drag ended.
    follow(touch->getLocation(), true);
    // Claims the touch, so that its moves and its end are delivered here too.
    return true;
}

void TestSceneLayer::onTouchMoved(Touch* touch) {
    follow(touch->getLocation(), false);
}

void TestSceneLayer::onTouchEnded(Touch* touch) {
    // Paints the last piece, up to the point where the finger lifts.
    follow(touch->getLocation(), false);
}

void TestSceneLayer::update(float dt) {
    time_ += dt;
    if (scriptedDrag_) playScript(dt);
}

// Repeats a cycle of one second: press at 0, moves until 0.4, release, then rest. The point is
// computed from the elapsed time, so a slow frame rate gives fewer moves along the same wave.
void TestSceneLayer::playScript(float dt) {
    // Through the dispatcher, as the mouse would come.
    auto& touches = TouchDispatcher::getInstance();
    const float t = std::min(scriptTime_ / kScriptDrag, 1.0f);
    // x runs from 8% to 92% of the canvas. y makes one and a half waves about the middle: at t =
    // 0.5 the sine is -1, which puts the finger 30% of the height below it.
    const Vec2 p{canvasRect_.origin.x + canvasRect_.size.width * (0.08f + 0.84f * t),
                 canvasRect_.getMidY() + canvasRect_.size.height * 0.3f * std::sin(3 * kPi * t)};
    // The exact comparison with 0 holds because the time is assigned 0 at the end of a cycle and
    // not computed.
    if (!scriptDown_ && scriptTime_ == 0) {
        touches.beginTouch(kScriptFinger, p);
        scriptDown_ = true;
    } else if (scriptDown_ && t < 1) {
        touches.moveTouch(kScriptFinger, p);
    } else if (scriptDown_) {
        // The first call with t at 1 lifts the finger at the wave's end. scriptDown_ is then false
        // and the time above 0, so nothing is sent during the rest.
        touches.endTouch(kScriptFinger, p);
        scriptDown_ = false;
    }
    scriptTime_ += dt;
    if (scriptTime_ >= kScriptDrag + kScriptRest) scriptTime_ = 0;
}

bool startTestScene(const DesktopOptions& options) {
    if (!loadSheetsForWindow()) {
        log("test scene: the sprite sheets are missing");
        return false;
    }
    // The headless option selects the scripted drag; with a window the layer waits for the mouse.
    auto* layer = TestSceneLayer::create(options.headless);
    if (!layer) return false;
    const Size win = Director::getInstance().getWinSize();
    log("test scene: sprites, 9-slice panel, labels, progress timers, clipping, particles and a "
        "canvas "
        "at %.0f x %.0f with the %s sheets; drag the mouse: the emitter follows it, it paints the "
        "canvas and sets the progress timers from its horizontal position",
        win.width, win.height, resourceFolderForWindow().c_str());
    if (options.headless)
        log("test scene: no mouse without a window; a scripted drag across the canvas plays "
            "instead");
    auto* scene = Scene::create();
    scene->addChild(layer);
    Director::getInstance().runWithScene(scene);
    return true;
}
