// The batch written in place and the quad a sprite keeps between frames: what
// goes out must be exactly what a sprite built fresh in the same state sends,
// whatever changed since the last frame.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "NodesTestSupport.h"
#include "QuietRenderer.h"
#include "render/DrawBatch.h"
#include "render/Image.h"
#include "render/SpriteFrame.h"
#include "scene/Sprite.h"

using namespace nodestest;

namespace {

// Keeps every quad it is handed, moved to world space, with its material.
class QuadCapture : public rendertest::QuietRenderer {
public:
    // One entry for each quad, even when a call brings several, so a comparison does not depend on
    // how quads were grouped into calls.
    struct Draw {
        Material material;
        Quad quad;
    };
    std::vector<Draw> draws;

    // Corners may arrive in local space with a transform or already in world space; applying xf
    // brings both to the same space, where they can be compared.
    void drawQuads(const Material& m, const Quad* quads, int count,
                   const AffineTransform& xf) override {
        for (int i = 0; i < count; ++i) {
            Quad q = quads[i];
            // q is a copy, so the caller's quads stay as they were. The loop goes over pointers in
            // order to move the copy's own corners.
            for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) v->pos = xf.apply(v->pos);
            draws.push_back({m, q});
        }
    }
    // drawn calls this before each visit, so a capture holds a single pass.
    void beginFrame() override { draws.clear(); }
};

bool sameVertex(const Vertex& a, const Vertex& b) {
    // Positions and texture coordinates leave room for rounding, since a kept quad and a new one
    // may be reached by different arithmetic. Colours must match exactly.
    return a.pos.fuzzyEquals(b.pos, 1e-4f) && a.color == b.color && a.uv.fuzzyEquals(b.uv, 1e-6f);
}

::testing::AssertionResult sameDraws(const std::vector<QuadCapture::Draw>& got,
                                     const std::vector<QuadCapture::Draw>& want) {
    // Checked first, because the loop below uses the length of got to index both lists. Returning
    // an assertion result instead of a bool lets a failure name the first draw that differs.
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << got.size() << " draws, not " << want.size();
    for (std::size_t i = 0; i < got.size(); ++i) {
        const Quad &g = got[i].quad, &w = want[i].quad;
        if (!(got[i].material == want[i].material))
            return ::testing::AssertionFailure() << "draw " << i << ": another material";
        if (!sameVertex(g.bl, w.bl) || !sameVertex(g.br, w.br) || !sameVertex(g.tl, w.tl) ||
            !sameVertex(g.tr, w.tr))
            return ::testing::AssertionFailure()
                   << "draw " << i << ": corner (" << g.bl.pos.x << "," << g.bl.pos.y << ") uv ("
                   << g.bl.uv.x << "," << g.bl.uv.y << ") colour a " << int(g.bl.color.a)
                   << ", wanted (" << w.bl.pos.x << "," << w.bl.pos.y << ") uv (" << w.bl.uv.x
                   << "," << w.bl.uv.y << ") a " << int(w.bl.color.a);
    }
    return ::testing::AssertionSuccess();
}

class SpriteQuadCache : public NullScene {
protected:
    // Draws `s` (inside `parent`) through the capture renderer as a frame would.
    std::vector<QuadCapture::Draw> drawn(Node* parent) {
        // The tree need not be in the scene: it is visited directly, with identity as the
        // outermost transform. The result is a copy, so it survives the clearing done by the next
        // call.
        capture.beginFrame();
        parent->visit(&capture, AffineTransform::identity());
        return capture.draws;
    }
    QuadCapture capture;
};

}  // namespace

// Each case draws a sprite so that its quad is kept, applies a change and draws again. A second
// sprite gets the same change before its first draw and supplies the expected value. No numbers
// are worked out by hand, so a new case needs only a name and a change.
TEST_F(SpriteQuadCache, EveryChangeReachesTheNextFrameAsAFreshSpriteWouldDrawIt) {
    RefPtr<Texture2D> sheet = solid(kWhite, 32, 16);
    RefPtr<Texture2D> other = solid(kRed, 8, 8);
    // The last argument marks the colours as not premultiplied. Vertex colours depend on that, so
    // a kept quad cannot just swap one texture for the other.
    RefPtr<Texture2D> straight = [] {
        const std::uint8_t px[16] = {255, 0, 0, 128, 0, 255, 0, 128, 0, 0, 255, 128, 9, 9, 9, 128};
        return RefPtr<Texture2D>(Texture2D::createWithRawData(px, 2, 2, false));
    }();
    struct Case {
        const char* what;
        std::function<void(Node* parent, Sprite* s)> change;
    };
    // The change also receives the parent, because some cases never touch the sprite itself. The
    // lambdas that use sheet capture it by reference, so they see the texture made for the current
    // round and not the one that existed when this table was built.
    const Case cases[] = {
        {"texture rectangle",
         [](Node*, Sprite* s) {
             s->setTextureRect({8, 4, 10, 6});
         }},
        {"sheet frame",
         [&](Node*, Sprite* s) {
             s->setDisplayFrame(SpriteFrame::create(sheet, {2, 2, 6, 4}, true, {1, -1}, {9, 7}));
         }},
        {"flip x", [](Node*, Sprite* s) { s->setFlipX(true); }},
        {"flip y", [](Node*, Sprite* s) { s->setFlipY(true); }},
        {"content size",
         [](Node*, Sprite* s) {
             s->setContentSize({40, 30});
         }},
        {"colour",
         [](Node*, Sprite* s) {
             s->setColor({200, 100, 50});
         }},
        {"opacity", [](Node*, Sprite* s) { s->setOpacity(77); }},
        {"parent's opacity",
         [](Node* p, Sprite*) {
             p->setCascadeOpacityEnabled(true);
             p->setOpacity(100);
         }},
        {"parent's colour",
         [](Node* p, Sprite*) {
             p->setCascadeColorEnabled(true);
             p->setColor({10, 20, 30});
         }},
        {"texture", [&](Node*, Sprite* s) { s->setTexture(other); }},
        {"straight-alpha texture", [&](Node*, Sprite* s) { s->setTexture(straight); }},
        {"blend", [](Node*, Sprite* s) { s->setBlendFunc(BlendFunc::additive()); }},
        {"own position", [](Node*, Sprite* s) { s->setPosition(3, 9); }},
        {"own rotation", [](Node*, Sprite* s) { s->setRotation(33); }},
        {"parent's scale", [](Node* p, Sprite*) { p->setScale(1.5f, 0.5f); }},
        {"texture re-initialised in place",
         [&](Node*, Sprite*) {
             const std::vector<std::uint8_t> px(64 * 32 * 4, 255);
             // The texture object stays the same and only its size changes: the rectangle's left
             // edge moves from u = 4/32 to 4/64. Comparing texture pointers would not reveal that
             // the kept quad is out of date.
             sheet->initWithRawData(px.data(), 64, 32, true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new sheet for each case, so that a change made to the texture itself cannot reach
        // another case.
        sheet = solid(kWhite, 32, 16);
        // The parent is handed back in a RefPtr because it belongs to no scene that would keep it
        // alive. The two positions add up to a centre at (70, 70), so the unchanged 12 × 8 quad
        // runs from (64, 66) to (76, 74).
        auto make = [&](RefPtr<Node>& parent) {
            parent = Node::create();
            parent->setPosition(50, 60);
            Sprite* s = Sprite::createWithTexture(sheet, {4, 2, 12, 8});
            s->setPosition(20, 10);
            parent->addChild(s);
            return s;
        };
        RefPtr<Node> kept, fresh;
        Sprite* keeper = make(kept);
        drawn(kept);  // its quad is built and kept
        drawn(kept);
        c.change(kept, keeper);
        const auto afterChange = drawn(kept);

        // The same state, drawn for the first time.
        Sprite* newcomer = make(fresh);
        c.change(fresh, newcomer);
        EXPECT_TRUE(sameDraws(afterChange, drawn(fresh)));
    }
}

TEST_F(SpriteQuadCache, AnUnchangedSpriteSendsTheSameCornersEveryFrame) {
    RefPtr<Texture2D> sheet = solid(kWhite, 16, 16);
    Sprite* s = Sprite::createWithTexture(sheet, {0, 0, 8, 8});
    s->setPosition(100, 100);
    s->setRotation(30);
    scene->addChild(s);
    frames();
    // A copy, because later frames replace the records. at() throws if nothing was drawn.
    const DrawRecord first = renderer.records().at(0);
    frames(3);
    ASSERT_EQ(renderer.records().size(), 1u);
    EXPECT_EQ(renderer.records()[0].bounds, first.bounds);
    // A move the next frame is seen at once.
    s->setPosition(200, 100);
    frames();
    EXPECT_FLOAT_EQ(renderer.records()[0].bounds.getMinX(), first.bounds.getMinX() + 100);
}

TEST(DrawBatchInPlace, TheQuickPathWritesWhatTheGeneralPathWritesAndStopsAtTheLimit) {
    RefPtr<Texture2D> sheet = solid(kWhite, 4, 4);
    const Material m{sheet.get()};
    std::vector<Quad> quads;
    // Position and red differ from quad to quad, so one written to the wrong place shows up in the
    // byte comparison.
    for (int i = 0; i < 5; ++i) {
        const float x = static_cast<float>(i * 10);
        const Color4B c{static_cast<std::uint8_t>(i), 2, 3, 4};
        quads.push_back({{{x, 0}, c, {0, 1}},
                         {{x + 8, 0}, c, {1, 1}},
                         {{x, 8}, c, {0, 0}},
                         {{x + 8, 8}, c, {1, 0}}});
    }
    DrawBatch general, quick;
    // general takes all five quads in one call and serves as the reference. quick takes only its
    // first quad this way, which gives the batch its material, and the other four one by one
    // through the quick path.
    general.appendQuads(m, quads.data(), 5, nullptr);
    EXPECT_FALSE(quick.tryAppendWorldQuad(m, quads[0])) << "an empty batch has no material yet";
    quick.appendQuads(m, quads.data(), 1, nullptr);
    for (int i = 1; i < 5; ++i) ASSERT_TRUE(quick.tryAppendWorldQuad(m, quads[i]));
    ASSERT_EQ(quick.vertexCount(), general.vertexCount());
    ASSERT_EQ(quick.indexCount(), general.indexCount());
    // Five quads make 5 × 4 = 20 vertices and 5 × 6 = 30 indices.
    EXPECT_EQ(std::memcmp(quick.vertices(), general.vertices(), sizeof(Vertex) * 20), 0);
    EXPECT_EQ(std::memcmp(quick.indices(), general.indices(), sizeof(std::uint16_t) * 30), 0);
    // The same texture with another blend, then no texture: either difference in the material
    // makes the quick path refuse.
    EXPECT_FALSE(quick.tryAppendWorldQuad({sheet.get(), BlendFunc::additive()}, quads[0]));
    EXPECT_FALSE(quick.tryAppendWorldQuad({nullptr}, quads[0]));

    // Filled to one quad short of the 16-bit limit (growing on the way, which
    // keeps what is there): one more fits, the next does not.
    DrawBatch full;
    // quads[1] goes in first and quads[4] last, with copies of quads[3] between them, so both ends
    // can be recognised once the buffers have grown.
    std::vector<Quad> many(DrawBatch::kMaxVertices / 4 - 1, quads[3]);
    many[0] = quads[1];
    // Appends blocks of 1000 quads; the min cuts the last block down to what is left.
    for (std::size_t i = 0; i < many.size(); i += 1000)
        full.appendQuads(m, many.data() + i,
                         static_cast<int>(std::min<std::size_t>(1000, many.size() - i)), nullptr);
    EXPECT_TRUE(full.tryAppendWorldQuad(m, quads[4]));
    EXPECT_FALSE(full.tryAppendWorldQuad(m, quads[4]));
    EXPECT_EQ(full.vertexCount(), DrawBatch::kMaxVertices);
    EXPECT_TRUE(sameVertex(full.vertices()[0], quads[1].bl));
    EXPECT_TRUE(sameVertex(full.vertices()[DrawBatch::kMaxVertices - 1], quads[4].tr));
    // The last index has to refer to the last vertex, the highest number that the indices of a
    // full batch hold.
    EXPECT_EQ(full.indices()[full.indexCount() - 1], DrawBatch::kMaxVertices - 1);
}

TEST_F(SpriteQuadCache, ARendererWithoutRecordsStillCountsEveryCall) {
    renderer.setRecording(false);
    RefPtr<Texture2D> a = solid(kWhite), b = solid(kRed);
    for (int i = 0; i < 6; ++i) {
        Sprite* s = Sprite::createWithTexture(i % 3 == 2 ? b : a);
        s->setPosition(float(i * 5), 0);
        scene->addChild(s);
    }
    frames();
    EXPECT_TRUE(renderer.records().empty());
    // The textures come in the order a a b a a b, and neighbours with the same one share a call: 4
    // calls for 6 commands, with 6 × 4 = 24 vertices.
    EXPECT_EQ(renderer.stats().drawCalls, 4);
    EXPECT_EQ(renderer.stats().vertices, 24);
    EXPECT_EQ(renderer.stats().commands, 6);
}
