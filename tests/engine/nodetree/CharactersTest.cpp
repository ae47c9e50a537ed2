// The characters' node trees (made by tools/art/gen/characters.py): every file the
// game loads a puppy or the girl from has the bones and parts the scenes find by
// name, and every animation plays once, ends on its last frame with every part
// back in the rest pose, and loops without a jump.
#include "NodeTreeFixture.h"
#include "engine/nodetree/Timeline.h"
#include "engine/scene/Sprite.h"
#include "nodetree/CborDecoder.h"
#include "nodetree/DocumentReader.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Picks the part list and the animation names a file is checked for. A Pair holds a girl under the
// child "Girl" and a puppy under "Dog".
enum class Kind { Puppy, Girl, Pair };
enum class Extras { None, Grooming, DressUp };

struct CharacterFile {
    const char* file;
    Kind kind;
    Extras extras = Extras::None;
};

// GoogleTest finds this by argument type and prints the file name for a failing parameter in place
// of its raw bytes.
void PrintTo(const CharacterFile& c, std::ostream* os) {
    *os << c.file;
}

// Serves as both the list of test parameters and the list of trees to compile, so a new entry
// needs a .json source at the same relative path. The extension has to be four characters long
// with its dot, because it is cut off by length.
const CharacterFile kFiles[] = {
    {"Armatures/puppy.csb", Kind::Puppy},
    {"Level2Dog.csb", Kind::Puppy, Extras::Grooming},
    {"Level2Dog1.csb", Kind::Puppy},
    {"Level3Dog1.csb", Kind::Puppy},
    {"Level3Dog2.csb", Kind::Puppy},
    {"Level3Dog3.csb", Kind::Puppy},
    {"Level3Dog4.csb", Kind::Puppy},
    {"Level3Dog5.csb", Kind::Puppy},
    {"Level4Dog.csb", Kind::Puppy, Extras::DressUp},
    {"Armatures/girl.csb", Kind::Girl},
    {"Level1Girl.csb", Kind::Girl},
    {"Level3Girl1.csb", Kind::Girl},
    {"Level3Girl2.csb", Kind::Girl},
    {"Level3Girl3.csb", Kind::Girl},
    {"Level4Girl.csb", Kind::Girl},
    {"MainGirlDog.csb", Kind::Pair},
};

const std::vector<std::string> kPuppyParts = {
    "centerBone/bodyBone/body",
    "centerBone/bodyBone/tail",
    "centerBone/bodyBone/faceBone/head",
    "centerBone/bodyBone/faceBone/ear_left",
    "centerBone/bodyBone/faceBone/ear_right",
    "centerBone/bodyBone/faceBone/closeEyeBone/eye_left/open",
    "centerBone/bodyBone/faceBone/closeEyeBone/eye_left/closed",
    "centerBone/bodyBone/faceBone/closeEyeBone/eye_right/open",
    "centerBone/bodyBone/faceBone/closeEyeBone/eye_right/closed",
    "centerBone/bodyBone/faceBone/nose",
    "centerBone/bodyBone/faceBone/mouth/shut",
    "centerBone/bodyBone/faceBone/mouth/open",
    "centerBone/bodyBone/faceBone/beltBone",
    "centerBone/bodyBone/faceBone/hairBone",
    "centerBone/backLegBone",
    "centerBone/leftLegBone/paw_front_left",
    "centerBone/rightLegBone/paw_front_right",
};
const std::vector<std::string> kGroomingParts = {
    "centerBone/bodyBone/faceBone/hairBone/roughHair",
    "centerBone/bodyBone/faceBone/hairBone/drops",
    "centerBone/bodyBone/faceBone/hairBone/soap",
};
// The dress-up scene puts the catalogue's pictures on these.
const std::vector<std::string> kWearNodes = {
    "centerBone/bodyBone/faceBone/hairBone/cap",
    "centerBone/bodyBone/faceBone/closeEyeBone/glasses",
    "centerBone/bodyBone/faceBone/beltBone/belt",
    "centerBone/bodyBone/faceBone/beltBone/bow",
    "centerBone/rightLegBone/rightShoe",
    "centerBone/leftLegBone/leftShoe",
    "centerBone/backLegBone/backShoe",
};
const std::vector<std::string> kGirlParts = {
    "centerBone/bodyBone/body",
    "centerBone/bodyBone/hairBack/hair_back",
    "centerBone/bodyBone/arm_left",
    "centerBone/bodyBone/arm_right",
    "centerBone/bodyBone/faceBone/head",
    "centerBone/bodyBone/faceBone/hair",
    "centerBone/bodyBone/faceBone/eye_left/open",
    "centerBone/bodyBone/faceBone/eye_left/closed",
    "centerBone/bodyBone/faceBone/eye_right/open",
    "centerBone/bodyBone/faceBone/eye_right/closed",
    "centerBone/bodyBone/faceBone/mouth/shut",
    "centerBone/bodyBone/faceBone/mouth/open",
};

// Builds the full path list for one file. Level2Dog.csb gets the 17 puppy parts plus 3 for
// grooming, 20 in all; MainGirlDog.csb gets 12 girl parts under Girl/ and 17 puppy parts under
// Dog/, 29 in all.
std::vector<std::string> requiredParts(const CharacterFile& c) {
    auto with = [](std::vector<std::string> parts, const std::string& prefix) {
        for (auto& p : parts)
            p = prefix + p;
        return parts;
    };
    std::vector<std::string> parts;
    if (c.kind == Kind::Pair) {
        parts = with(kGirlParts, "Girl/");
        for (auto& p : with(kPuppyParts, "Dog/"))
            parts.push_back(p);
        return parts;
    }
    parts = c.kind == Kind::Puppy ? kPuppyParts : kGirlParts;
    // The mix of named lists and a temporary makes this expression a copy; the const reference
    // keeps that copy alive to the end of the function.
    const auto& extra = c.extras == Extras::Grooming  ? kGroomingParts
                        : c.extras == Extras::DressUp ? kWearNodes
                                                      : std::vector<std::string>{};
    parts.insert(parts.end(), extra.begin(), extra.end());
    return parts;
}

// The order counts: the names are compared as a whole list with those in the file.
std::vector<std::string> expectedAnimations(Kind kind) {
    switch (kind) {
    case Kind::Puppy:
        return {"Breathing", "ani1", "ani2", "milk", "dance"};
    case Kind::Girl:
        return {"Breathing", "ani1", "dance"};
    case Kind::Pair:
        return {"Breathing", "ani1", "ani2"};
    }
    return {};
}

// Walks one name at a time: for "Girl/centerBone" it looks up Girl, moves from to 5, looks up
// centerBone and stops. A null child ends the loop early, and that null is what the caller gets.
Node* findPath(Node* root, const std::string& path) {
    Node* node = root;
    std::size_t from = 0;
    while (node && from <= path.size()) {
        const std::size_t slash = path.find('/', from);
        const std::string name =
            path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        node = node->getChildByName(name);
        if (slash == std::string::npos)
            break;
        from = slash + 1;
    }
    return node;
}

struct Pose {
    Vec2 position;
    float scaleX = 1, scaleY = 1, rotation = 0;
    int opacity = 255;
    bool visible = true;
};
using Poses = std::map<std::string, Pose>;

// Depth first, with the root under the key "" and its children under "/name", so these keys start
// with a slash while the paths for findPath() don't. Siblings sharing a name would share a key,
// and the later one would overwrite the earlier.
void collect(const Node* node, const std::string& path, Poses& out) {
    out[path] = {node->position(), node->scaleX(),  node->scaleY(),
                 node->rotation(), node->opacity(), node->isVisible()};
    for (const auto& child : node->children())
        collect(child.get(), path + "/" + child->name(), out);
}

Poses poseOf(const Node* root) {
    Poses poses;
    collect(root, "", poses);
    return poses;
}

// How far the pose moved from `a` to `b`: the largest change of any node's position
// (design units), rotation (degrees) and scale.
struct Change {
    float position = 0, rotation = 0, scale = 0;
    bool shown = false; // some node's visibility or opacity differs
    std::string where;  // the node that moved most
};

// Compares node by node and keeps the largest change of each sort. A move of 3 across and 4 up
// counts as 5 units. Rotation is a plain difference, so going from 359 degrees to 1 counts as 358,
// not 2.
Change difference(const Poses& a, const Poses& b) {
    Change c;
    for (const auto& [path, p] : a) {
        // at() throws if b lacks a node that a has; nodes found in b alone are ignored.
        const Pose& q = b.at(path);
        const float moved = std::hypot(q.position.x - p.position.x, q.position.y - p.position.y);
        const float turned = std::fabs(q.rotation - p.rotation);
        const float scaled =
            std::max(std::fabs(q.scaleX - p.scaleX), std::fabs(q.scaleY - p.scaleY));
        // Set again each time one of the three maxima grows, so where holds the last node to raise
        // any of them; the other maxima may come from other nodes.
        if (moved > c.position || turned > c.rotation || scaled > c.scale)
            c.where = path;
        c.position = std::max(c.position, moved);
        c.rotation = std::max(c.rotation, turned);
        c.scale = std::max(c.scale, scaled);
        c.shown = c.shown || p.visible != q.visible || p.opacity != q.opacity;
    }
    return c;
}

// The playground's toy-game puppies carry their toy as the root's child "toy".
const char* const kToy = "/toy";
// Largest move allowed for the toy in one game frame, in design units; the other parts are held to
// 12.
constexpr float kToyStep = 30.0f;

// Without such a node the result is empty, and difference() over an empty map reports no change,
// so characters that have no toy pass the toy check.
Poses only(const Poses& poses, const std::string& path) {
    Poses out;
    if (auto it = poses.find(path); it != poses.end())
        out.insert(*it);
    return out;
}

// Works on its own copy and drops that one key; nodes below it, such as "/toy/x", would remain.
Poses without(Poses poses, const std::string& path) {
    poses.erase(path);
    return poses;
}

bool atRest(const Change& c) {
    return c.position < 1e-3f && c.rotation < 1e-3f && c.scale < 1e-5f && !c.shown;
}

// The character sources compiled once per run, with the pictures they show.
const fs::path& compiledCharacters() {
    struct Compiled {
        // The process id keeps test processes running at the same time out of each other's folder.
        fs::path dir = std::filesystem::temp_directory_path() /
                       ("snuggle-characters-" + std::to_string(::getpid()));
        Compiled() {
            const fs::path source = fs::path(SNUGGLE_SOURCE_DIR);
            nodetree::NodeTreeCompiler compiler(source / "tools/nodetree/trees");
            for (const CharacterFile& c : kFiles) {
                std::string name = c.file;
                // "Armatures/puppy.csb" becomes "Armatures/puppy.json", the source name given to
                // the compiler.
                name.replace(name.size() - 4, 4, ".json");
                fs::create_directories((dir / c.file).parent_path());
                std::ofstream out(dir / c.file, std::ios::binary);
                const auto bytes = nodetree::encodeDocument(compiler.compile(name));
                out.write(reinterpret_cast<const char*>(bytes.data()),
                          static_cast<std::streamsize>(bytes.size()));
            }
            // Runs after the compile loop: with skip_existing, a freshly compiled tree wins over
            // an asset of the same name.
            fs::copy(source / "assets/Armatures", dir / "Armatures",
                     fs::copy_options::recursive | fs::copy_options::skip_existing);
        }
        ~Compiled() {
            // With an error code, remove_all reports a file error without throwing, which matters
            // in a destructor.
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    };
    // Built on the first call and reused by the tests after it; the folder is deleted when the
    // program exits.
    static const Compiled compiled;
    return compiled.dir;
}

class CharactersTest : public NodeTreeFixture, public ::testing::WithParamInterface<CharacterFile> {
protected:
    // Loads the file in two ways: first through the engine, to get a tree and the timeline that
    // runs on it, then decoded directly, to learn each animation's name, start and end from the
    // data.
    void SetUp() override {
        NodeTreeFixture::SetUp();
        FileSystem::instance().setAssetRoot(compiledCharacters().string());
        const std::string file = GetParam().file;
        root = NodeTreeLoader::load(file);
        layer->addChild(root);
        timeline = NodeTreeLoader::loadTimeline(file);
        root->runAction(timeline);
        // Taken before the test runs any frame, so it is the pose as loaded, against which the
        // animations are measured.
        rest = poseOf(root);
        const auto bytes = FileSystem::instance().readFile(file);
        ASSERT_TRUE(bytes);
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->data());
        const auto document = nodetree::readDocument(nodetree::decodeCbor({data, bytes->size()}));
        ASSERT_TRUE(document.timeline);
        animations = document.timeline->animations;
    }

    Node* root = nullptr;
    Timeline* timeline = nullptr;
    Poses rest;
    std::vector<nodetree::Animation> animations;
};

TEST_P(CharactersTest, HasTheBonesAndPartsTheScenesFindWithTheirPictures) {
    for (const std::string& path : requiredParts(GetParam())) {
        Node* node = findPath(root, path);
        ASSERT_NE(node, nullptr) << GetParam().file << ": no " << path;
        // Plain bones aren't sprites and have no picture to check; the cast gives null for them.
        if (auto* sprite = dynamic_cast<Sprite*>(node)) {
            EXPECT_NE(sprite->texture(), nullptr) << path << ": " << sprite->picture();
        }
    }
    if (GetParam().extras == Extras::DressUp) {
        for (const std::string& path : kWearNodes)
            EXPECT_NE(dynamic_cast<Sprite*>(findPath(root, path)), nullptr)
                << path << " must be a sprite: the scene changes its picture";
    }
    // Anchored between the feet, so scenes place a character by where it stands.
    EXPECT_EQ(root->anchorPoint(), Vec2(0.5f, 0));
}

TEST_P(CharactersTest, EveryAnimationEndsOnItsLastFrameInTheRestPose) {
    std::vector<std::string> names;
    for (const auto& a : animations)
        names.push_back(a.name);
    EXPECT_EQ(names, expectedAnimations(GetParam().kind));

    timeline->gotoFrameAndPause(0);
    EXPECT_TRUE(atRest(difference(rest, poseOf(root)))) << "frame 0 is not the rest pose";
    for (const auto& a : animations) {
        SCOPED_TRACE(a.name);
        timeline->play(a.name, false);
        float farthest = 0;
        // The limit of 1000 keeps a timeline that never stops from hanging the test; the check
        // after the loop then fails.
        for (int i = 0; i < 1000 && timeline->isPlaying(); ++i) {
            frames(1);
            const Change c = difference(rest, poseOf(root));
            // Units and degrees share one maximum, so a part that just turns by 3 degrees is
            // enough to pass the limit of 2.
            farthest = std::max({farthest, c.position, c.rotation});
        }
        EXPECT_FALSE(timeline->isPlaying());
        EXPECT_EQ(timeline->currentFrame(), a.end);
        const Change left = difference(rest, poseOf(root));
        EXPECT_TRUE(atRest(left)) << "ends away from rest: " << left.where << " by "
                                  << left.position << " units, " << left.rotation << " degrees";
        EXPECT_GT(farthest, 2.0f) << "the animation hardly moves";
    }
    EXPECT_EQ(nodetreeLog(), std::vector<std::string>{}) << "every track finds its node";
}

// Looped twice through its end: no part jumps between two game frames, so
// the wrap is as smooth as the rest and no part flies off.
TEST_P(CharactersTest, LoopedAnimationsMoveSmoothlyThroughTheWrap) {
    for (const auto& a : animations) {
        SCOPED_TRACE(a.name);
        timeline->play(a.name, true);
        Poses before = poseOf(root);
        // For an animation from 0 to 60 that is 60 game frames, or 120 timeline frames: two full
        // passes.
        const int gameFrames = (a.end - a.start); // two cycles at 2 timeline frames each
        for (int i = 0; i < gameFrames; ++i) {
            frames(1);
            const Poses now = poseOf(root);
            // A toy the puppy plays with is thrown: it may fly fast, but not jump.
            ASSERT_LE(difference(only(before, kToy), only(now, kToy)).position, kToyStep)
                << "the toy at frame " << timeline->currentFrame();
            const Change step = difference(without(before, kToy), without(now, kToy));
            ASSERT_LE(step.position, 12.0f)
                << step.where << " at frame " << timeline->currentFrame();
            ASSERT_LE(step.rotation, 30.0f)
                << step.where << " at frame " << timeline->currentFrame();
            ASSERT_LE(step.scale, 0.08f) << step.where << " at frame " << timeline->currentFrame();
            // Each step is measured from the frame before and not from rest, so a wide movement is
            // fine if it is spread over enough frames.
            before = now;
        }
        EXPECT_TRUE(timeline->isPlaying());
    }
}

INSTANTIATE_TEST_SUITE_P(Files, CharactersTest, ::testing::ValuesIn(kFiles),
                         [](const ::testing::TestParamInfo<CharacterFile>& info) {
                             // Test names may hold only letters, digits and underscores:
                             // "Armatures/girl.csb" becomes "Armatures_girl".
                             std::string name = info.param.file;
                             name = name.substr(0, name.size() - 4);
                             std::replace(name.begin(), name.end(), '/', '_');
                             return name;
                         });

} // namespace
