// Targets for small fingers: every button a child uses is at least 80 x 80 design
// units on the screen, in every node tree and among the frame's own buttons.
#include "GameTestSupport.h"
#include "activities/frame/ActivityFrame.h"
#include "app/GameApplication.h"
#include "base/RoundHit.h"
#include "engine/nodetree/NodeTreeLoader.h"
#include "engine/runtime/Harness.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/Texture.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

using namespace snugglevale;

namespace {

constexpr float kSmallestTarget = 80;

// Every node tree the game loads that holds something a child touches.
const char* const kTrees[] = {
    "mainMenu.csb",
    "MainplayBtn.csb",
    "MainmoreFun.csb",
    "Mainrateus.csb",
    "rateusland.csb",
    "Selection.csb",
    "exitMenu.csb",
    "levelUpMenu_0.csb",
    "Level1.csb",
    "Level2.csb",
    "Level3.csb",
    "Level4.csb",
    "promotion/BigBannerland.csb",
    "promotion/moreappPromotionland.csb",
};

// The names the scenes' touch tests look for: buttons, the promotion button, the
// banner's cross, the selection's cards, the page arrows, the radio.
const std::regex kButtonName{
    "btn[0-9]+|home|next|next_btn|replay|playAgain|doneBtn|tickBtn|cross|apppromotionbtn|"
    "select[0-9]+|playBtn|up|down|radio|yes|no|yesBtn|noBtn|rateBtn|moreFun|rateus|"
    "playbtn|privacyBtn|closeBtn|later|rate"};

struct Target {
    std::string tree;
    std::string path;
    float width;
    float height;
    // What the picture shows (its opaque pixels, the soft shadow left out), on the
    // screen; 0 for a touch area that draws nothing.
    float drawnWidth = 0;
    float drawnHeight = 0;
};

// The box of a picture's pixels that are at least half opaque, in its own pixels.
engine::Size opaqueExtent(const engine::Texture* texture) {
    SDL_Surface* pixels = texture ? texture->surface() : nullptr;
    if (!pixels)
        return {};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(pixels, SDL_PIXELFORMAT_RGBA32, 0);
    int left = rgba->w, right = -1, top = rgba->h, bottom = -1;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x)
            if (row[4 * x + 3] >= 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    SDL_FreeSurface(rgba);
    if (right < 0)
        return {};
    return {float(right - left + 1), float(bottom - top + 1)};
}

// The node's box as the tree lays it out: through every parent's scale up to the root.
engine::Rect onScreen(const engine::Node* node) {
    const engine::Rect box = node->boundingBox();
    const engine::Node* parent = node->parent();
    if (!parent)
        return box;
    const engine::Vec2 a = parent->convertToWorldSpace({box.minX(), box.minY()});
    const engine::Vec2 b = parent->convertToWorldSpace({box.maxX(), box.maxY()});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

void collect(const engine::Node* node, const std::string& tree, const std::string& path,
             std::vector<Target>& out) {
    const std::string here = path.empty() ? node->name() : path + "/" + node->name();
    if (std::regex_match(node->name(), kButtonName)) {
        const engine::Rect box = onScreen(node);
        Target target{tree, here, box.size.width, box.size.height};
        if (const auto* sprite = dynamic_cast<const engine::Sprite*>(node)) {
            const engine::Size drawn = opaqueExtent(sprite->texture());
            const engine::Size picture = sprite->contentSize();
            if (picture.width > 0 && picture.height > 0) {
                target.drawnWidth = drawn.width * box.size.width / picture.width;
                target.drawnHeight = drawn.height * box.size.height / picture.height;
            }
        }
        out.push_back(target);
    }
    for (const auto& child : node->children())
        collect(child.get(), tree, here, out);
}

} // namespace

TEST(TouchTargetSizeTest, EveryButtonInEveryNodeTreeIsAtLeast80Units) {
    engine::Harness harness;
    engine::HarnessOptions options;
    options.scene = "MainMenu";
    ASSERT_TRUE(harness.boot(*nativeInit(), options)) << harness.lastError();
    std::vector<Target> targets;
    for (const char* tree : kTrees) {
        engine::Node* root = engine::NodeTreeLoader::load(tree);
        ASSERT_NE(root, nullptr) << tree;
        collect(root, tree, "", targets);
    }
    EXPECT_GT(targets.size(), 40u) << "the button names above no longer match the trees";
    for (const Target& t : targets) {
        EXPECT_GE(t.width, kSmallestTarget - 0.5f) << t.tree << ": " << t.path;
        EXPECT_GE(t.height, kSmallestTarget - 0.5f) << t.tree << ": " << t.path;
        if (t.drawnWidth == 0)
            continue; // a touch area: what it stands for is drawn by other nodes
        EXPECT_GE(t.drawnWidth, kSmallestTarget - 0.5f) << t.tree << ": " << t.path << " drawn";
        EXPECT_GE(t.drawnHeight, kSmallestTarget - 0.5f) << t.tree << ": " << t.path << " drawn";
    }
    harness.shutdown();
}

// The buttons the frame places itself: home, next (where it shows), the camera and the
// sound button, on each of the four activities.
TEST(TouchTargetSizeTest, TheFramesOwnButtonsAreAtLeast80Units) {
    for (const char* scene : {"GamePlaySceneCleaning", "GamePlaySceneHairSpa", "GamePlayScenePlay",
                              "GamePlaySceneDressUp"}) {
        SCOPED_TRACE(scene);
        engine::Harness harness;
        engine::HarnessOptions options;
        options.scene = scene;
        ASSERT_TRUE(harness.boot(*nativeInit(), options)) << harness.lastError();
        harness.advance(0.1);
        auto* frame = dynamic_cast<ActivityFrame*>(harness.runningLayer());
        ASSERT_NE(frame, nullptr);
        const std::vector<const engine::Node*> buttons{frame->homeSprite(), frame->nextSprite(),
                                                       frame->cameraSprite(),
                                                       frame->music().soundItem()};
        for (const engine::Node* button : buttons) {
            if (!button || button->scaleX() == 0)
                continue; // not on this level, or never shown (dress-up's next)
            const engine::Rect box = onScreen(button);
            EXPECT_GE(box.size.width, kSmallestTarget - 0.5f);
            EXPECT_GE(box.size.height, kSmallestTarget - 0.5f);
        }
        // The round ones take a touch on the disc they draw, neither more nor less.
        const std::vector<const engine::Sprite*> round{
            frame->homeSprite(), frame->nextSprite(), frame->cameraSprite(),
            dynamic_cast<const engine::Sprite*>(frame->node("apppromotionbtn"))};
        for (const engine::Sprite* button : round) {
            if (!button || button->scaleX() == 0)
                continue;
            const DrawnDisc disc = drawnDisc(button->boundingBox());
            const engine::Size drawn = opaqueExtent(button->texture());
            const float scale = button->boundingBox().size.width / button->contentSize().width;
            EXPECT_NEAR(2 * disc.radius, drawn.width * scale, 2.5f) << "the hit is the drawn disc";
            EXPECT_GE(2 * disc.radius, kSmallestTarget);
            for (const engine::Vec2 way : {engine::Vec2{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const auto at = [&](float r) {
                    return engine::Vec2{disc.centre.x + way.x * r, disc.centre.y + way.y * r};
                };
                EXPECT_TRUE(hitsRound(button, at(disc.radius - 2)));
                EXPECT_FALSE(hitsRound(button, at(disc.radius + 2)));
            }
        }
        harness.shutdown();
    }
}
