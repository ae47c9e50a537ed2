// The stage sequence on its own: which row is current and where it stands, as the
// tools, items and chains of an activity move it on.
#include "activities/frame/StageSequence.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace snugglevale;

namespace {

struct NoChain {};
using Row = StageRow<NoChain>;

constexpr ScrubToolRow kBrush{.tool = "brush", .contactTarget = "carpet"};
constexpr DraggedItemRow kThings[] = {{.item = "item1", .target = "bin"},
                                      {.item = "item2", .target = "bin"}};

// A button, its tool, two things into the bin together.
const Row kRows[] = {
    {.target = "btn1"},
    {.gesture = Gesture::ToolScrub, .target = "btn2", .tool = &kBrush},
    {.gesture = Gesture::DraggedItem, .items = kThings},
};

class StageSequenceTest : public ::testing::Test {
protected:
    std::vector<std::string> shown;
    int endings = 0;
    StageSequence<NoChain> stages{
        kRows, [this](const Row& r) { shown.push_back(r.target ? r.target : "items"); },
        [this] { ++endings; }};
};

TEST_F(StageSequenceTest, NothingIsOfferedUntilTheOpeningOffersTheFirstRow) {
    EXPECT_EQ(stages.phase(), StagePhase::Arriving);
    EXPECT_FALSE(stages.onOffer(0));
    EXPECT_FALSE(stages.hint().offered);
    EXPECT_STREQ(stages.hint().targets[0], "btn1");

    stages.offer(0);
    EXPECT_EQ(stages.phase(), StagePhase::Offered);
    EXPECT_TRUE(stages.onOffer(0));
    EXPECT_FALSE(stages.onOffer(1));
    EXPECT_EQ(shown, std::vector<std::string>{"btn1"});
}

// A tool: held, let go early (on offer again), held again, done; only then the next row.
TEST_F(StageSequenceTest, AToolIsHeldLetGoAndDoneAndOnlyTheChainsEndOffersTheNextRow) {
    stages.offer(0);
    stages.done();
    EXPECT_FALSE(stages.onOffer(0));
    stages.offerNext();
    ASSERT_EQ(stages.current(), 1);
    const StepHint hint = stages.hint();
    EXPECT_EQ(hint.gesture, Gesture::ToolScrub);
    EXPECT_STREQ(hint.targets[1], "brush");
    EXPECT_STREQ(hint.targets[2], "carpet");

    stages.hold();
    EXPECT_TRUE(stages.holding(1));
    EXPECT_TRUE(stages.onOffer(1)); // still its stage while it is out
    stages.letGo();
    EXPECT_EQ(stages.phase(), StagePhase::Offered);
    stages.letGo(); // nothing held: nothing changes
    EXPECT_EQ(stages.phase(), StagePhase::Offered);
    stages.hold();
    stages.done();
    EXPECT_FALSE(stages.holding(1));
    EXPECT_EQ(stages.current(), 1);
}

// Several items at once: each in its place leaves the others on offer; the last one
// ends the stage, and after the last row the sequence ends once.
TEST_F(StageSequenceTest, ItemsOfferedTogetherEndTheStageWithTheLastOneInItsPlace) {
    stages.offer(2);
    EXPECT_STREQ(stages.hint().targets[0], "item1");
    EXPECT_STREQ(stages.hint().targets[1], "item2");
    EXPECT_STREQ(stages.hint().targets[2], "bin");

    stages.hold(1);
    EXPECT_TRUE(stages.holding(2, 1));
    EXPECT_FALSE(stages.holding(2, 0));
    stages.place(1);
    EXPECT_EQ(stages.phase(), StagePhase::Offered);
    EXPECT_TRUE(stages.itemOnOffer(2, 0));
    EXPECT_FALSE(stages.itemOnOffer(2, 1));
    EXPECT_TRUE(stages.hint().offered);
    stages.hold(0);
    stages.place(0);
    EXPECT_EQ(stages.phase(), StagePhase::Done);
    EXPECT_FALSE(stages.hint().offered);

    stages.offerNext();
    EXPECT_EQ(endings, 1);
    EXPECT_EQ(stages.current(), 2); // the last row stays current under the popup
}

} // namespace
