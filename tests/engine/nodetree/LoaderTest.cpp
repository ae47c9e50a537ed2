/*
 * Loads compiled node-tree files through NodeTreeLoader and checks the nodes and timelines that
 * come out, for good files and for damaged ones. The damaged files are made by changing good
 * bytes, by encoding JSON documents that break a rule, or by writing raw CBOR by hand. In each of
 * those cases the loader must hand back a usable empty object and write a single log line per
 * call, so the log is cleared between calls to keep the counts apart.
 */
#include "NodeTreeFixture.h"
#include "engine/nodetree/NodeTreeLoader.h"
#include "engine/nodetree/Timeline.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

#include <functional>
#include <typeinfo>

using namespace engine;
using nlohmann::json;

class LoaderTest : public NodeTreeFixture {
protected:
    // The stream buffer iterators take each byte as it is, where formatted reading would skip
    // whitespace. A file that cannot be opened gives an empty vector.
    std::vector<std::uint8_t> compiled(const std::string& name) {
        std::ifstream in(assets / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(LoaderTest, BuildsTheTreeWithItsKindsAndProperties) {
    Node* root = NodeTreeLoader::load("ExitDialog.csb");
    // The picture of "yes" is missing, yet that must not show up as a line under the node-tree
    // tag.
    EXPECT_TRUE(nodetreeLog().empty());
    EXPECT_EQ(root->name(), "exitMenu");
    EXPECT_EQ(root->contentSize(), Size(960, 640));
    EXPECT_EQ(root->anchorPoint(), Vec2(0, 0));
    ASSERT_EQ(root->children().size(), 3u);

    // The cast gives nullptr unless the node really is a Sprite, so it checks the kind as well as
    // the name; the assert then guards the calls below.
    auto* backdrop = dynamic_cast<Sprite*>(root->getChildByName("backdrop"));
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->picture(), "black.png");
    EXPECT_EQ(backdrop->anchorPoint(), Vec2(0, 1));
    EXPECT_EQ(backdrop->localZOrder(), -1);

    Node* text = root->getChildByName("text");
    EXPECT_EQ(text->opacity(), 0);
    EXPECT_EQ(text->globalZOrder(), 2);
    auto* yes = dynamic_cast<Sprite*>(text->getChildByName("yes"));
    ASSERT_NE(yes, nullptr);
    EXPECT_EQ(yes->anchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(yes->contentSize(), Size(120, 60)); // its picture is missing; the file gives the size
    EXPECT_FALSE(text->getChildByName("no")->isVisible());

    auto* caption = dynamic_cast<Label*>(text->getChildByName("caption"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), "Bye?");
    EXPECT_EQ(caption->font(), "fonts/round.ttf");
    EXPECT_EQ(caption->fontSize(), 40);
    EXPECT_EQ(caption->textColor(), (Color4B{20, 40, 60, 255}));
    EXPECT_EQ(caption->localZOrder(), 3);

    auto* sparkle = dynamic_cast<ParticleSystem*>(root->getChildByName("sparkle"));
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->definitionFile(), "particles/sparkle.plist");
    EXPECT_EQ(sparkle->position(), Vec2(480, 320));
}

TEST_F(LoaderTest, IncludedTreesTakeTheIncludingNodesName) {
    Node* host = NodeTreeLoader::load("Host.csb");
    ASSERT_NE(host->getChildByName("dogB"), nullptr);
    // The position comes from the including node, while the children come from the included file
    // and keep their own positions relative to it: "head" is at (0, 50), not (500, 50).
    EXPECT_EQ(host->getChildByName("dogB")->position(), Vec2(500, 0));
    EXPECT_EQ(host->getChildByName("dogB")->getChildByName("head")->position(), Vec2(0, 50));
}

// bytes gets the contents of an intact compiled file, so a case can damage a copy of it; cases
// that build their input from nothing ignore the argument.
struct HostileCase {
    const char* name;
    std::function<std::vector<std::uint8_t>(const std::vector<std::uint8_t>& good)> bytes;
    const char* place; // what the one log line must name besides the file
};

// Encodes with the JSON library and not with the project's compiler, which refuses such documents
// before there would be any bytes to load.
std::vector<std::uint8_t> cbor(const json& j) {
    return json::to_cbor(j);
}

json minimalTree(json root) {
    return {{"format", "snuggle-nodetree"}, {"version", 1}, {"root", std::move(root)}};
}

// Wraps a leaf in depth parents, so nested(2) is {"children": [{"children": [{"name": "leaf"}]}]}
// and nested(70) is 71 nodes deep, past the limit of 64.
json nested(int depth) {
    json node = {{"name", "leaf"}};
    for (int i = 0; i < depth; ++i)
        node = {{"children", json::array({node})}};
    return node;
}

TEST_F(LoaderTest, HostileFilesGiveAnEmptyNodeAndOneLogLine) {
    const HostileCase cases[] = {
        {"empty", [](const auto&) { return std::vector<std::uint8_t>{}; }, "CBOR offset 0"},
        {"truncated",
         [](const auto& good) {
             return std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 2);
         },
         "CBOR offset"},
        {"trailing bytes",
         [](auto good) {
             // The lambda takes its argument by value, so the byte goes onto a copy and the good
             // bytes stay intact for later cases.
             good.push_back(0);
             return good;
         },
         "after the end"},
        {"wrong type",
         [](const auto&) {
             return cbor(minimalTree({{"name", 5}}));
         },
         "/root/name"},
        {"unknown key",
         [](const auto&) {
             return cbor(minimalTree({{"colour", 5}}));
         },
         "/root/colour"},
        {"another format",
         [](const auto&) {
             return cbor({{"format", "x"}, {"version", 1}});
         },
         "/format"},
        {"nested arrays",
         [](const auto&) {
             // In CBOR 0x81 opens an array of one item, so this is 100000 arrays inside one
             // another with a 0 in the innermost. A decoder that recursed without a limit could
             // run out of stack.
             std::vector<std::uint8_t> b(100000, 0x81);
             b.push_back(0);
             return b;
         },
         "nested too deeply"},
        {"nested nodes", [](const auto&) { return cbor(minimalTree(nested(70))); },
         "nested deeper than 64"},
        {"nested nodes, place", [](const auto&) { return cbor(minimalTree(nested(70))); },
         "/root/children/0/children/...("},
        {"huge array count",
         [](const auto&) { return std::vector<std::uint8_t>{0x9B, 0, 0, 0, 1, 0, 0, 0, 0, 0}; },
         "larger than the data"},
        {"huge text length",
         [](const auto&) {
             // The header announces a text of 0x7F00000000000000 bytes and one follows, so the
             // length must be checked before memory is reserved for it.
             return std::vector<std::uint8_t>{0x7B, 0x7F, 0, 0, 0, 0, 0, 0, 0, 'a'};
         },
         "text longer than"},
        {"too many nodes",
         [](const auto&) {
             json children = json::array();
             // With the root this makes 20002 nodes, just over the limit of 20000.
             for (int i = 0; i < 20001; ++i)
                 children.push_back(json::object());
             return cbor(minimalTree({{"children", children}}));
         },
         "more than 20000 nodes"},
        {"too many keyframes",
         [](const auto&) {
             json keys = json::array();
             // Frames run from 0 to 100000, in increasing order and inside a timeline of 1000000
             // frames, so the number of keys is the only thing wrong.
             for (int i = 0; i < 100001; ++i)
                 keys.push_back({{"frame", i}, {"value", true}});
             json timeline = {
                 {"lastFrame", 1000000},
                 {"tracks",
                  json::array({{{"node", ""}, {"property", "visible"}, {"keys", keys}}})}};
             return cbor({{"format", "snuggle-nodetree"},
                          {"version", 1},
                          {"root", json::object()},
                          {"timeline", timeline}});
         },
         "more than 100000 keyframes"},
        {"frame beyond the timeline",
         [](const auto&) {
             json timeline = {
                 {"lastFrame", 10},
                 {"animations", json::array({{{"name", "a"}, {"start", 0}, {"end", 11}}})}};
             return cbor({{"format", "snuggle-nodetree"},
                          {"version", 1},
                          {"root", json::object()},
                          {"timeline", timeline}});
         },
         "/timeline/animations/0/end"},
        {"invalid text",
         [](const auto&) {
             // A map whose two-byte key is not valid UTF-8: 0xC3 must be followed by a
             // continuation byte, and 0x28 is not one.
             return std::vector<std::uint8_t>{0xA1, 0x62, 0xC3, 0x28, 0x00};
         },
         "UTF-8"},
        {"byte string",
         [](const auto&) {
             return std::vector<std::uint8_t>{0x42, 1, 2};
         },
         "byte strings"},
    };
    const auto good = compiled("ExitDialog.csb");
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file name with no purge in between, so the loader has to
        // report on the bytes now on disk and not on an earlier case.
        writeBytes(assets / "hostile.csb", c.bytes(good));
        clearLog();
        Node* node = NodeTreeLoader::load("hostile.csb");
        ASSERT_NE(node, nullptr);
        // Compares the exact type, since a cast to Node would also accept a Sprite or another
        // subclass.
        EXPECT_EQ(typeid(*node), typeid(Node));
        EXPECT_TRUE(node->children().empty());
        const auto log = nodetreeLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("hostile.csb"), std::string::npos) << log[0];
        EXPECT_NE(log[0].find(c.place), std::string::npos) << log[0];

        // Cleared again so that the line from loading the timeline is counted apart from the one
        // for the tree.
        clearLog();
        Timeline* timeline = NodeTreeLoader::loadTimeline("hostile.csb");
        ASSERT_NE(timeline, nullptr);
        EXPECT_EQ(nodetreeLog().size(), 1u);
        node->runAction(timeline);
        timeline->gotoFrameAndPause(0);
        frames(1);
    }
}

TEST_F(LoaderTest, MissingFileGivesAnEmptyNodeAndOneLogLine) {
    Node* node = NodeTreeLoader::load("nowhere.csb");
    EXPECT_EQ(typeid(*node), typeid(Node));
    ASSERT_EQ(nodetreeLog().size(), 1u);
    EXPECT_NE(nodetreeLog()[0].find("nowhere.csb"), std::string::npos);
}

// Pulling the timeline out of a tree-only file, or the tree out of a timeline-only file.
TEST_F(LoaderTest, AskingForWhatAFileDoesNotHoldLogsOneLine) {
    EXPECT_TRUE(NodeTreeLoader::load("Wag.csb")->children().empty());
    EXPECT_EQ(NodeTreeLoader::loadTimeline("Dog.csb")->lastFrame(), 0);
    // One line for the tree that Wag.csb lacks and one for the timeline that Dog.csb lacks.
    EXPECT_EQ(nodetreeLog().size(), 2u);
}
