// A resource folder given relative to where the game was started finds every
// asset, also those looked up again by the path the first lookup returned (a
// sheet's picture beside its plist).
#include <gtest/gtest.h>

#include <filesystem>

#include "base/Ref.h"
#include "render/SpriteFrameCache.h"
#include "render/TextureCache.h"
#include "services/FileUtils.h"

using namespace eng;
namespace fs = std::filesystem;

TEST(ResourceRoot, ARelativeRootFindsTheSheetsAndTheirPictures) {
    // The tests run in the source folder, which holds Resources/.
    ASSERT_TRUE(fs::is_directory("Resources"));
    FileUtils& files = FileUtils::getInstance();
    const std::string saved = files.getResourceRoot();
    for (const char* root : {"Resources", "./Resources/", "Resources/../Resources"}) {
        SCOPED_TRACE(root);
        files.setResourceRoot(root);
        EXPECT_EQ(files.getResourceRoot(), fs::absolute("Resources").lexically_normal().string());
        const std::string plist = files.fullPathForFilename("hd/quorvel_main.plist");
        EXPECT_TRUE(fs::path(plist).is_absolute()) << plist;
        EXPECT_EQ(files.fullPathForFilename(plist), plist);

        auto& sheets = SpriteFrameCache::getInstance();
        EXPECT_TRUE(sheets.addSpriteFramesWithFile("hd/quorvel_main.plist"));
        EXPECT_TRUE(sheets.addSpriteFramesWithFile(plist));
        sheets.removeSpriteFrames();
        TextureCache::getInstance().removeAllTextures();
    }
    files.setResourceRoot(saved);
    AutoreleasePool::getInstance().clear();  // no director runs here to drain it
}
