// A picture decoded ahead on a worker thread becomes the same texture addImage
// would have made, once; a broken one still gives its one log line and null.
#include <gtest/gtest.h>

#include <fstream>

#include "TestSupport.h"
#include "base/Log.h"
#include "render/Image.h"
#include "render/TextureCache.h"
#include "services/FileUtils.h"

using namespace eng;

namespace {
// Both tests ask for pictures by bare name and by full path, so the folder has to be on the search
// path while they run.
struct TextureCachePreload : ::testing::Test {
    void SetUp() override {
        Image img(3, 2);
        // The marked pixel is the last one of the 3 by 2 picture, so a wrong row length or row
        // order would miss it.
        img.setPixel(2, 1, {200, 100, 50, 128});
        ASSERT_TRUE(img.saveToFile(dir.file("pic.png")));
        // Begins like a PNG but holds no picture, so the file is found and the failure comes from
        // decoding it.
        std::ofstream(dir.file("broken.png")) << "\x89PNG not really";
        oldPaths = FileUtils::getInstance().getSearchPaths();
        FileUtils::getInstance().addSearchPath(dir.path(), true);
    }
    void TearDown() override {
        // The cache outlives each test; a texture left in it would break the check that size() is
        // still 0 after a preload.
        TextureCache::getInstance().removeAllTextures();
        FileUtils::getInstance().setSearchPaths(oldPaths);
    }
    qvtest::TempDir dir;
    std::vector<std::string> oldPaths;
};
}  // namespace

TEST_F(TextureCachePreload, APreloadedPictureIsTheTextureAddImageWouldMake) {
    auto& cache = TextureCache::getInstance();
    cache.preloadImage(dir.file("pic.png"));
    cache.preloadImage("pic.png");  // the same file: nothing more
    EXPECT_EQ(cache.size(), 0u) << "not a texture until asked for";
    Texture2D* t = cache.addImage("pic.png");
    ASSERT_TRUE(t);
    EXPECT_EQ(cache.addImage(dir.file("pic.png")), t);
    EXPECT_EQ(t->pixelsWide(), 3);
    EXPECT_TRUE(t->hasPremultipliedAlpha());
    // Row 1, column 2 of a picture 3 wide is pixel 5, and at 4 bytes a pixel it starts at byte 20.
    const std::uint8_t* p = &t->pixels()[(1 * 3 + 2) * 4];
    EXPECT_EQ(p[0], 100);  // 200 × 128/255
    EXPECT_EQ(p[3], 128);
    cache.preloadImage("pic.png");  // already a texture: nothing
    EXPECT_EQ(cache.addImage("pic.png"), t);
}

TEST_F(TextureCachePreload, ABrokenOrMissingPictureIsToldOnceWhenAskedFor) {
    auto& cache = TextureCache::getInstance();
    LogCapture logs;
    cache.preloadImage("broken.png");
    cache.preloadImage("absent.png");
    EXPECT_TRUE(logs.lines().empty()) << "the worker says nothing";
    EXPECT_EQ(cache.addImage("broken.png"), nullptr);
    EXPECT_EQ(logs.lines().size(), 1u);
    EXPECT_TRUE(logs.contains("broken.png"));
    EXPECT_EQ(cache.addImage("absent.png"), nullptr);
    EXPECT_EQ(logs.lines().size(), 2u);
}
