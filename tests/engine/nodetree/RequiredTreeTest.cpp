// The trees a scene cannot do without: a broken file or a missing node is reported as a
// damaged installation, and the scene still gets something to call, never nullptr.
#include "engine/nodetree/RequiredTree.h"

#include "NodeTreeFixture.h"
#include "engine/files/AssetFault.h"
#include "engine/nodetree/Timeline.h"
#include "engine/scene/Sprite.h"

using namespace engine;

class RequiredTreeTest : public NodeTreeFixture {
protected:
    void SetUp() override {
        NodeTreeFixture::SetUp();
        AssetFault::clear();
    }
    void TearDown() override {
        AssetFault::clear();
        NodeTreeFixture::TearDown();
    }
    // The "damaged" records traced since the test began.
    static std::vector<std::string> damagedRecords() {
        std::vector<std::string> records;
        for (const std::string& record : Trace::instance().captured())
            if (record.find(R"("kind":"damaged")") != std::string::npos)
                records.push_back(record);
        return records;
    }
};

TEST_F(RequiredTreeTest, AnIntactTreeGivesItsOwnNodesAndReportsNothing) {
    const RequiredTree tree = RequiredTree::load("ExitDialog.csb");
    EXPECT_EQ(tree.root()->name(), "exitMenu");
    EXPECT_EQ(tree.require("text"), tree.root()->getChildByName("text"));
    EXPECT_NE(dynamic_cast<Sprite*>(tree.require("text/yes")), nullptr);
    EXPECT_TRUE(tree.timeline()->hasAnimation("exitIn"));
    EXPECT_FALSE(AssetFault::reported());
    EXPECT_TRUE(damagedRecords().empty());
}

TEST_F(RequiredTreeTest, AMissingNodeIsReportedWithItsFileAndPathAndStoodInFor) {
    const RequiredTree tree = RequiredTree::load("ExitDialog.csb");
    Node* text = tree.root()->getChildByName("text");
    const std::size_t before = text->children().size();

    Node* maybe = tree.require("text/maybe/inner");
    ASSERT_NE(maybe, nullptr);
    EXPECT_EQ(AssetFault::message(), "the installation is damaged: \"ExitDialog.csb\" has no node "
                                     "\"text/maybe\"; please reinstall the game");
    ASSERT_EQ(damagedRecords().size(), 1u);
    EXPECT_NE(damagedRecords()[0].find(R"("file":"ExitDialog.csb","problem":"has no node)"),
              std::string::npos);
    // The stand-ins hang in the tree, hidden, so the scene's borrowed pointers live with it
    // and asking again finds the same node.
    EXPECT_EQ(text->children().size(), before + 1);
    EXPECT_FALSE(text->getChildByName("maybe")->isVisible());
    EXPECT_EQ(maybe->parent(), text->getChildByName("maybe"));
    EXPECT_EQ(tree.require("text/maybe/inner"), maybe);
    maybe->setPosition(10, 10); // the scene's calls land somewhere harmless
}

TEST_F(RequiredTreeTest, AFileThatDoesNotLoadIsReportedOnceAndGivesAnEmptyTree) {
    const struct {
        const char* what;
        std::function<void(const std::filesystem::path&)> damage;
    } cases[] = {
        {"deleted", [](const auto& file) { std::filesystem::remove(file); }},
        {"cut short", [](const auto& file) { std::filesystem::resize_file(file, 40); }},
        {"garbage",
         [](const auto& file) { writeBytes(file, std::vector<std::uint8_t>(300, 0xff)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown(); // each case starts from intact fixtures
        SetUp();
        c.damage(assets / "ExitDialog.csb");
        const RequiredTree tree = RequiredTree::load("ExitDialog.csb");
        ASSERT_NE(tree.root(), nullptr);
        EXPECT_TRUE(tree.root()->children().empty());
        EXPECT_EQ(AssetFault::message(), "the installation is damaged: \"ExitDialog.csb\" does "
                                         "not load; please reinstall the game");
        // What the scene goes on asking for is there, and the damage stays one report.
        EXPECT_NE(tree.require("text/yes"), nullptr);
        EXPECT_NE(tree.timeline(), nullptr);
        EXPECT_EQ(damagedRecords().size(), 1u);
    }
}

TEST_F(RequiredTreeTest, ATimelineFileThatDoesNotLoadIsReported) {
    std::filesystem::resize_file(assets / "Wag.csb", 10);
    Timeline* timeline = RequiredTree::loadTimeline("Wag.csb");
    ASSERT_NE(timeline, nullptr);
    EXPECT_FALSE(timeline->hasAnimation("wag"));
    EXPECT_EQ(AssetFault::message(), "the installation is damaged: \"Wag.csb\" has no timeline "
                                     "that loads; please reinstall the game");
}
