/*
 * Runs the asset contract check over a scratch copy of the compiled fixtures and looks at the
 * status and the exact problem texts it gives per file. A test first arranges the files, then
 * parses a contract from JSON, stores the outcome of run() in the shared report, and only then
 * uses the lookup helpers, which read that report. Between them the tests separate three outcomes:
 * a file that meets its contract, one that breaks it, and one that is not there yet.
 */
#include "ContractCheck.h"
#include "NodeTreeFixture.h"

using snuggle::contract::ContractCheck;
using snuggle::contract::FileResult;
using snuggle::contract::Status;

// The contract check against the compiled fixtures: ExitDialog.csb has "text" with
// "yes", "no" and a label "caption"; its timeline ends at frame 60.
class ContractTest : public NodeTreeFixture {
protected:
    // Throws when the report has no entry for the file, so a name the check skipped ends the test
    // instead of passing quietly. The reference points into report and is good until report is
    // assigned again.
    const FileResult& result(const std::string& file) {
        for (const FileResult& f : report.files)
            if (f.file == file)
                return f;
        throw std::runtime_error("no result for " + file);
    }
    // Compares the whole problem text, so the wording and the quoted node names are part of what
    // is tested.
    bool hasProblem(const std::string& file, const std::string& problem) {
        const auto& problems = result(file).problems;
        return std::find(problems.begin(), problems.end(), problem) != problems.end();
    }

    snuggle::contract::Report report;
};

TEST_F(ContractTest, ReportsEverythingMissingUnderTheRightParentAndLeavesUnbuiltFilesPending) {
    std::filesystem::create_directories(assets / "scenes");
    // Dog.csb now lies only under scenes, so the check can find it just through the contract's
    // searchPaths. The folder has to exist first, because rename does not create it.
    std::filesystem::rename(assets / "Dog.csb", assets / "scenes" / "Dog.csb");
    std::filesystem::copy_file(sourceDir() / "bench.png", assets / "bench.png");
    // A file with a picture's name but HTML text inside: it exists, so it must count as failing
    // and not as pending.
    writeBytes(assets / "fake.png", {'<', 'h', 't', 'm', 'l', '>'});

    const auto contract = nlohmann::json::parse(R"({
      "searchPaths": ["scenes"],
      "nodeTrees": {
        "ExitDialog.csb": {
          "children": {"": ["text", "backdrop"], "text": ["yes", "no", "maybe"], "text/gone": ["x"]},
          "kinds": {"text/yes": "sprite", "text/caption": "particle"},
          "animations": ["exitIn", "exitOut", "exitSideways"],
          "frames": [0, 60, 90]
        },
        "Dog.csb": {"children": {"": ["head", "tail"]}},
        "Wag.csb": {"animations": ["wag"], "runsOn": {"file": "Host.csb", "node": "dogB"}},
        "WagOnHead.csb": {"runsOn": {"file": "Host.csb", "node": "head"}},
        "Later{1..2}.csb": {"animations": ["x"]}
      },
      "pictures": ["bench.png", "fake.png", "notyet/{1..3}.png"]
    })");
    // The same timeline again, under a name whose contract runs it on a node without those
    // children.
    std::filesystem::copy_file(assets / "Wag.csb", assets / "WagOnHead.csb");
    // The check looks at the files on disk, so it runs after they have all been moved, copied and
    // written.
    report = ContractCheck(contract, assets).run();

    EXPECT_EQ(result("ExitDialog.csb").status, Status::Fail);
    EXPECT_TRUE(hasProblem("ExitDialog.csb", "missing child \"maybe\" under \"text\""));
    EXPECT_TRUE(hasProblem("ExitDialog.csb",
                           "missing node \"text/gone\" (the parent of 1 named children)"));
    EXPECT_TRUE(hasProblem("ExitDialog.csb", "\"text/caption\" must be a particle, it is a label"));
    EXPECT_TRUE(hasProblem("ExitDialog.csb", "missing animation \"exitSideways\""));
    EXPECT_TRUE(hasProblem("ExitDialog.csb", "frame 90 is beyond the timeline's last frame 60"));
    // One problem each for "maybe", "text/gone", the kind of "text/caption", "exitSideways" and
    // frame 90. The count shows that the entries which do hold add nothing, among them frame 60,
    // the last frame itself.
    EXPECT_EQ(result("ExitDialog.csb").problems.size(), 5u);

    EXPECT_EQ(result("Dog.csb").status, Status::Ok); // found through the search path
    EXPECT_EQ(result("Wag.csb").status, Status::Ok);
    EXPECT_EQ(result("WagOnHead.csb").status, Status::Fail);
    EXPECT_NE(result("WagOnHead.csb").problems.at(0).find("runs on \"head\" of Host.csb"),
              std::string::npos);
    EXPECT_EQ(result("Later1.csb").status, Status::Pending);
    EXPECT_EQ(result("Later2.csb").status, Status::Pending);

    EXPECT_EQ(result("bench.png").status, Status::Ok);
    EXPECT_EQ(result("fake.png").status, Status::Fail);
    EXPECT_EQ(result("notyet/3.png").status, Status::Pending);
    // Later{1..2} stands for two files and notyet/{1..3} for three, and none of the five exists.
    // The three that pass are Dog.csb, Wag.csb and bench.png.
    EXPECT_EQ(report.count(Status::Pending), 5u);

    const std::string text = report.format(false);
    // Failures are listed ahead of pending files. If "FAIL" were absent, find would give npos, the
    // largest value, and the comparison would not hold.
    EXPECT_LT(text.find("FAIL"), text.find("PENDING"));
    EXPECT_NE(text.find("asset contract: 3 ok, 5 pending, 3 failing"), std::string::npos) << text;
}

// Nodes whose children are hit-tested in the layer's space: standing anywhere but
// the origin, or moved, scaled or turned by the file's own timeline, fails.
TEST_F(ContractTest, AtOriginRefusesANodeAwayFromTheOriginAndATimelineThatMovesOne) {
    const auto contract = nlohmann::json::parse(R"({
      "nodeTrees": {"ExitDialog.csb": {"atOrigin": ["", "text"]}, "Dog.csb": {"atOrigin": [""]}}
    })");
    report = ContractCheck(contract, assets).run();

    EXPECT_EQ(result("ExitDialog.csb").status, Status::Fail);
    EXPECT_TRUE(hasProblem("ExitDialog.csb", "the timeline moves the root (rotation)"));
    EXPECT_TRUE(hasProblem("ExitDialog.csb",
                           "\"text\" must stand at the origin without scale or rotation"));
    EXPECT_TRUE(hasProblem("ExitDialog.csb", "the timeline moves \"text\" (position)"));
    // The root is at fault only through the timeline, while "text" is at fault both for where it
    // stands and for being moved, which makes three. An empty path in atOrigin means the root.
    EXPECT_EQ(result("ExitDialog.csb").problems.size(), 3u);
    EXPECT_EQ(result("Dog.csb").status, Status::Ok);
}

TEST_F(ContractTest, AFileOfACompleteLevelFailsWhenMissingAndTheListMustNameContractFiles) {
    const auto contract = nlohmann::json::parse(R"({
      "nodeTrees": {"Later{1..2}.csb": {"animations": ["x"]}},
      "pictures": ["notyet/{1..2}.png"],
      "complete": ["Later1.csb", "notyet/2.png"]
    })");
    // "complete" turns a missing file from pending into failing for the names it lists; Later2.csb
    // and notyet/1.png come from the same patterns but are not listed, so they stay pending.
    report = ContractCheck(contract, assets).run();
    EXPECT_EQ(result("Later1.csb").status, Status::Fail);
    EXPECT_TRUE(hasProblem("Later1.csb", "missing, and its level is complete"));
    EXPECT_EQ(result("notyet/2.png").status, Status::Fail);
    EXPECT_EQ(result("Later2.csb").status, Status::Pending);
    EXPECT_EQ(result("notyet/1.png").status, Status::Pending);

    auto misspelt = contract;
    // The pattern covers Later1 and Later2 only, so Later3.csb belongs to no contract entry, and
    // the check throws instead of returning a report.
    misspelt["complete"] = {"Later3.csb"};
    EXPECT_THROW(ContractCheck(misspelt, assets).run(), std::runtime_error);
}
