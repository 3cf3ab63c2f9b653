// A null renderer that keeps no records only counts what is drawn: it must
// batch and count exactly like one that keeps every vertex, and what it lets
// nodes skip (particle corners, label pixels) must come out the same when
// someone does look.
#include <gtest/gtest.h>

#include <vector>

#include "NodesTestSupport.h"
#include "base/Random.h"
#include "render/DrawBatch.h"
#include "render/SpriteFrame.h"
#include "scene/LabelTTF.h"
#include "scene/ParticleSystem.h"
#include "scene/Scale9Sprite.h"

using namespace nodestest;

namespace {

Texture2D* pixel(std::uint8_t v) {
    const std::uint8_t px[4] = {v, v, v, 255};
    return Texture2D::createWithRawData(px, 1, 1, true);
}

// One frame of draws that touches every way a batch starts, grows and goes
// out: material changes, world quads joining inline, triangles, a call too
// big for one batch, and render-target and stencil flushes.
void drawFrame(Renderer& r, Texture2D* a, Texture2D* b, ParticleSystem* particles) {
    const Material ma{a}, mb{b},
        colour{nullptr, BlendFunc::alphaNonPremultiplied(), ShaderKind::Color};
    const AffineTransform turned{0.f, 1.f, -1.f, 0.f, 30.f, 40.f};
    std::vector<Quad> quads(20000);
    const Vertex tri[3] = {{{0, 0}, {}, {}}, {{10, 0}, {}, {}}, {{0, 10}, {}, {}}};
    const std::uint16_t idx[3] = {0, 1, 2};
    r.beginFrame();
    r.drawQuads(ma, quads.data(), 3, turned);
    for (int i = 0; i < 5; ++i) r.drawWorldQuad(ma, quads[0]);
    r.drawWorldQuad(mb, quads[0]);
    r.drawTriangles(colour, tri, 3, idx, 3, turned);
    // A texture on a colour-only draw is ignored: it joins the batch before.
    r.drawQuads({a, colour.blend, ShaderKind::Color}, quads.data(), 2, turned);
    r.drawQuads(mb, quads.data(), 20000, turned);  // more than 65 536 vertices
    for (int i = 0; i < 3; ++i) r.drawWorldQuad(mb, quads[0]);
    r.beginStencilWrite(0.5f, false);
    r.drawWorldQuads(ma, quads.data(), 4);
    r.beginStencilTest();
    particles->draw(&r, turned);
    r.endStencil();
    r.drawWorldQuad(ma, quads[0]);
    r.endFrame();
}

}  // namespace

using RenderCountOnlyTest = NullScene;

TEST_F(RenderCountOnlyTest, CountingRendererBatchesAndCountsLikeARecordingOne) {
    RefPtr<Texture2D> a = pixel(10), b = pixel(20);
    seedRandom48(5);
    ParticleRain* rain = ParticleRain::create();
    ASSERT_TRUE(rain);
    for (int i = 0; i < 120; ++i) rain->update(kFrame);
    ASSERT_GT(rain->getParticleCount(), 10);

    NullRenderer recording{{720, 1280}}, counting{{720, 1280}};
    counting.setRecording(false);
    EXPECT_FALSE(recording.discardsVertices());
    EXPECT_TRUE(counting.discardsVertices());
    // Twice, so a batch that grew in the first frame is reused in the second.
    for (int frame = 0; frame < 2; ++frame) {
        drawFrame(recording, a.get(), b.get(), rain);
        drawFrame(counting, a.get(), b.get(), rain);
        const RenderStats &want = recording.stats(), &got = counting.stats();
        EXPECT_EQ(got.drawCalls, want.drawCalls);
        EXPECT_EQ(got.vertices, want.vertices);
        EXPECT_EQ(got.triangles, want.triangles);
        EXPECT_EQ(got.commands, want.commands);
        EXPECT_EQ(static_cast<int>(recording.records().size()), want.drawCalls);
        EXPECT_TRUE(counting.records().empty());
    }
    EXPECT_GE(recording.stats().drawCalls, 8);

    // Recording again: the next frame has its vertices (and bounds) back.
    counting.setRecording(true);
    drawFrame(counting, a.get(), b.get(), rain);
    ASSERT_EQ(counting.records().size(), recording.records().size());
    for (std::size_t i = 0; i < counting.records().size(); ++i)
        EXPECT_EQ(counting.records()[i].bounds, recording.records()[i].bounds) << i;
}

TEST_F(RenderCountOnlyTest, LabelsUnderACountingRendererRasteriseOnlyWhenAsked) {
    const TextDefinition wrapped{"exo.ttf", 28, {200, 0}, TextHAlign::Center, TextVAlign::Top};
    LabelTTF* shown = LabelTTF::create("Level complete, well played", "exo.ttf", 28,
                                       wrapped.dimensions, wrapped.hAlign);
    LabelTTF* plain = LabelTTF::create("12 345", "exo.ttf", 40);
    ASSERT_TRUE(shown && plain && shown->getTexture() && plain->getTexture());
    EXPECT_FALSE(shown->getTexture()->hasPendingPixels());

    renderer.setRecording(false);
    LabelTTF* later = LabelTTF::create("Level complete, well played", "exo.ttf", 28,
                                       wrapped.dimensions, wrapped.hAlign);
    LabelTTF* changed = LabelTTF::create("0", "exo.ttf", 40);
    ASSERT_TRUE(later && changed);
    changed->setString("12 345");
    LabelTTF* empty = LabelTTF::create("", "exo.ttf", 40);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->getTexture(), nullptr);
    renderer.setRecording(true);

    for (auto [eager, lazy] : {std::pair{shown, later}, std::pair{plain, changed}}) {
        Texture2D* t = lazy->getTexture();
        ASSERT_TRUE(t);
        EXPECT_TRUE(t->hasPendingPixels());
        EXPECT_EQ(lazy->getContentSize(), eager->getContentSize());
        EXPECT_EQ(t->getContentSize(), eager->getTexture()->getContentSize());
        EXPECT_EQ(t->hasPremultipliedAlpha(), eager->getTexture()->hasPremultipliedAlpha());
        EXPECT_EQ(t->pixels(), eager->getTexture()->pixels());
        EXPECT_FALSE(t->hasPendingPixels());
    }
}

TEST_F(RenderCountOnlyTest, ParticlesMovedOnlyWhenLookedAtEndWhereEveryFrameStepsLeaveThem) {
    // The same seeded emitter twice: looked at every frame, and only at a few
    // frames (past the longest wait, and across a change of gravity).
    struct Seen {
        Vec2 pos;
        Color4F color;
        float size, rotation;
        bool operator==(const Seen&) const = default;
    };
    auto run = [](bool everyFrame) {
        seedRandom48(11);
        RefPtr<ParticleRain> rain = ParticleRain::create();
        rain->setStartSizeVar(3);
        rain->setEndSize(9);
        rain->setStartSpinVar(40);
        std::vector<std::vector<Seen>> looks;
        for (int frame = 1; frame <= 2100; ++frame) {
            rain->update(frame % 7 == 0 ? 0.f : kFrame);  // a paused frame now and then
            if (frame == 800) rain->setGravity({-20, -5});
            if (everyFrame) (void)rain->particles();
            if (frame == 700 || frame == 900 || frame == 2100) {
                looks.emplace_back();
                for (const auto& p : rain->particles())
                    looks.back().push_back({p.pos, p.color, p.size, p.rotation});
            }
        }
        return looks;
    };
    const auto stepped = run(true), lazy = run(false);
    ASSERT_EQ(stepped.size(), 3u);
    for (std::size_t i = 0; i < stepped.size(); ++i) {
        ASSERT_GT(stepped[i].size(), 10u) << i;
        EXPECT_TRUE(lazy[i] == stepped[i]) << "look " << i;
    }
}

TEST_F(RenderCountOnlyTest, StretchedPicturesCountTheirPiecesWithoutLayingThemOut) {
    const std::vector<std::uint8_t> px(30 * 30 * 4, 255);
    Texture2D* t = Texture2D::createWithRawData(px.data(), 30, 30, true);
    Scale9Sprite* s = Scale9Sprite::createWithSpriteFrame(SpriteFrame::create(t, {0, 0, 30, 30}),
                                                          {10, 10, 10, 10});
    ASSERT_TRUE(s);
    NullRenderer counting{{720, 1280}};
    counting.setRecording(false);
    // Wide, as small as its corners, smaller (corners shrink), flat, empty.
    for (Size size : {Size{200, 80}, Size{20, 20}, Size{12, 50}, Size{100, 0}, Size{0, 0}}) {
        s->setContentSize(size);
        for (NullRenderer* r : {&renderer, &counting}) {
            r->beginFrame();
            s->draw(r, AffineTransform::identity());
            r->endFrame();
        }
        EXPECT_EQ(counting.stats().vertices, renderer.stats().vertices) << size.width;
        EXPECT_EQ(counting.stats().commands, renderer.stats().commands) << size.width;
        EXPECT_EQ(counting.stats().vertices, static_cast<int>(s->pieces().size()) * 4);
    }
}
