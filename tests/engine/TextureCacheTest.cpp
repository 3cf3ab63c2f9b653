/*
 * Checks that the texture cache loads a picture file once, premultiplies its colours, reports a
 * missing file with one log line, and drops only the textures nobody holds. Each test gets a small
 * picture in a temporary folder that is put on the search path, so the picture can be asked for by
 * bare name or by full path. The cache and the search paths are shared by the whole process, so
 * they are emptied and put back after each test.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "base/Log.h"
#include "base/RefPtr.h"
#include "render/Image.h"
#include "render/TextureCache.h"
#include "services/FileUtils.h"

using namespace eng;

namespace {
struct TextureCacheTest : ::testing::Test {
    void SetUp() override {
        Image img(4, 2);
        img.setPixel(0, 0, {200, 100, 50, 128});
        ASSERT_TRUE(img.saveToFile(dir.file("pic.png")));
        oldPaths = FileUtils::getInstance().getSearchPaths();
        FileUtils::getInstance().addSearchPath(dir.path(), true);
    }
    void TearDown() override {
        TextureCache::getInstance().removeAllTextures();
        FileUtils::getInstance().setSearchPaths(oldPaths);
    }
    qvtest::TempDir dir;
    std::vector<std::string> oldPaths;
};
}  // namespace

TEST_F(TextureCacheTest, LoadsOncePerFileAndPremultiplies) {
    Texture2D* a = TextureCache::getInstance().addImage("pic.png");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->pixelsWide(), 4);
    EXPECT_EQ(a->pixelsHigh(), 2);
    EXPECT_TRUE(a->hasPremultipliedAlpha());
    EXPECT_EQ(a->pixels()[0], 100);  // 200 × 128/255
    // The same file by its full path is the same texture.
    EXPECT_EQ(TextureCache::getInstance().addImage(dir.file("pic.png")), a);
    EXPECT_EQ(TextureCache::getInstance().getTextureForKey("pic.png"), a);
}

TEST_F(TextureCacheTest, MissingFileLogsOneLineAndGivesNull) {
    LogCapture logs;
    EXPECT_EQ(TextureCache::getInstance().addImage("absent.png"), nullptr);
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_TRUE(logs.contains("absent.png"));
    EXPECT_EQ(TextureCache::getInstance().size(), 0u);
}

TEST_F(TextureCacheTest, RemoveUnusedKeepsTexturesSomeoneHolds) {
    // The RefPtr is what counts as holding the texture. The pointer returned for "scratch" is
    // dropped, so only the cache refers to that one and it goes.
    RefPtr<Texture2D> held = TextureCache::getInstance().addImage("pic.png");
    TextureCache::getInstance().addImage(Image(2, 2), "scratch");
    TextureCache::getInstance().removeUnusedTextures();
    EXPECT_EQ(TextureCache::getInstance().size(), 1u);
    EXPECT_EQ(TextureCache::getInstance().getTextureForKey("pic.png"), held.get());
    EXPECT_EQ(TextureCache::getInstance().getTextureForKey("scratch"), nullptr);
}
