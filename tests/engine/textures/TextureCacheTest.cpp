/*
 * Checks how the texture cache treats picture files. An oversized one and a missing one give null
 * and one log line each, and a good one gives a texture of the picture's size and no line. The
 * fixture captures the trace from a cleared buffer, so a test reads its own lines, and teardown
 * empties the cache shared by the tests.
 */
#include "engine/textures/TextureCache.h"

#include "engine/base/ReleasePool.h"
#include "engine/base/Trace.h"
#include "engine/files/FileSystem.h"
#include "engine/textures/PictureFixture.h"

#include <gmock/gmock.h>
#include <string>

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::IsEmpty;

class TextureCacheTest : public PictureFixture {
protected:
    void SetUp() override {
        PictureFixture::SetUp();
        // The oversized file lies under this path, and the expected log line shows a placeholder
        // in its stead.
        FileSystem::instance().setWritablePath(dir_.string());
        Trace::instance().setCapture(true);
        Trace::instance().clearCaptured();
    }
    void TearDown() override {
        TextureCache::instance().removeAllTextures();
        ReleasePool::instance().drain(); // the textures the cache made were autoreleased
        Trace::instance().setCapture(false);
        PictureFixture::TearDown();
    }
    static std::vector<std::string> textureLog() {
        std::vector<std::string> lines;
        for (const std::string& line : Trace::instance().captured()) {
            if (line.find(R"("tag":"texture")") != std::string::npos)
                lines.push_back(line);
        }
        return lines;
    }
};

// A hostile download: refused once with the reason, and the log names it
// without the directory, which on desktop holds the user's name. A damaged
// file gets the plain "cannot decode picture NAME" line.
TEST_F(TextureCacheTest, AHostileDownloadIsRefusedWithOneLineThatHidesTheDirectory) {
    const std::string download = (dir_ / "gameName0.jpg").string();
    // A header without pixels is enough, since the stated size decides: 60000 is over 4096, and
    // 60000 x 60000 is 3,600,000,000 pixels against 4,194,304.
    writeFile(download, pngHeader(60000, 60000));
    TextureCache& cache = TextureCache::instance();
    EXPECT_EQ(cache.addImage(download), nullptr);
    // Asking again gives null again but adds no second line to the log.
    EXPECT_EQ(cache.addImage(download), nullptr);
    EXPECT_EQ(cache.addImage("/nowhere/else/moregameName3.jpg"), nullptr);
    EXPECT_THAT(
        textureLog(),
        ElementsAre(EndsWith("\"msg\":\"picture <data>/gameName0.jpg not decoded: 60000 x "
                             "60000 pixels, over the cap of 4096 a side and 4194304 in all\"}"),
                    EndsWith(R"("msg":"missing picture moregameName3.jpg"})")));
}

TEST_F(TextureCacheTest, AGoodDownloadBecomesATextureOfItsSize) {
    const std::string download = (dir_ / "gameName1.jpg").string();
    // 800 x 450 is 360,000 pixels, inside both caps.
    writeFile(download, savedPicture(800, 450, true));
    const Texture* texture = TextureCache::instance().addImage(download);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->pixelsWide(), 800);
    EXPECT_EQ(texture->pixelsHigh(), 450);
    EXPECT_THAT(textureLog(), IsEmpty());
}

} // namespace
} // namespace engine::test
