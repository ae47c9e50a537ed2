/*
 * Feeds the node-tree compiler broken JSON sources and checks that it refuses them with a
 * FormatError naming the file and the place, then checks that good sources survive the trip
 * through the binary form. The bad sources are built in memory by small string helpers and go
 * through compileText, while the good ones are read from the test data folder. A last test pins
 * how source names and compiled names map onto each other.
 */
#include "nodetree/CborDecoder.h"
#include "nodetree/DocumentReader.h"
#include "nodetree/DocumentWriter.h"
#include "nodetree/FormatError.h"
#include "nodetree/NodeTreeCompiler.h"

#include <gtest/gtest.h>
#include <string>

using namespace engine::nodetree;

namespace {

const std::string kSources = std::string(SNUGGLE_TEST_DATA_DIR) + "/nodetree";

// Both arguments are pasted in as raw JSON, and an empty one leaves its key out altogether. That
// lets a case have a timeline and no root: source("", "{}") gives {"format": "snuggle-nodetree",
// "version": 1, "timeline": {}}.
std::string source(const std::string& root, const std::string& timeline = "") {
    std::string s = R"({"format": "snuggle-nodetree", "version": 1)";
    if (!root.empty())
        s += R"(, "root": )" + root;
    if (!timeline.empty())
        s += R"(, "timeline": )" + timeline;
    return s + "}";
}

// Track targets in the cases are paths below the root, so they read "text", not "r/text". "text"
// is a plain node and "pic" a sprite, which the picture and ease cases depend on.
const std::string kTree =
    R"({"name": "r", "children": [{"name": "text", "children": [{"name": "yes"}]},
                               {"kind": "sprite", "name": "pic", "picture": "a.png"}]})";

// The last frame is fixed at 60 and still counts as inside, so 61 is the first value the range
// cases can use to fall outside.
std::string timeline(const std::string& animations, const std::string& tracks) {
    return R"({"lastFrame": 60, "animations": )" + animations + R"(, "tracks": )" + tracks + "}";
}

// One source to be refused: text is the whole JSON document, and what only labels the case in a
// failure report.
struct BadSource {
    const char* what;
    std::string text;
    const char* error; // must appear in the message, with the place
};

} // namespace

TEST(CompilerTest, RejectsBadSourcesNamingTheFileAndThePlace) {
    const BadSource cases[] = {
        {"syntax error", "{\n  \"format\": \"snuggle-nodetree\",\n  \"version\": 1,,\n}",
         "Bad.json: line 3, column 16"},
        {"key twice", source(R"({"name": "a", "name": "b"})"), "the key \"name\" appears twice"},
        {"no format", R"({"version": 1, "root": {}})", "/format: must be \"snuggle-nodetree\""},
        {"unknown key", source(R"({"name": "a", "colour": [1, 2, 3]})"),
         "/root/colour: unknown key"},
        {"picture on a plain node", source(R"({"picture": "a.png"})"),
         "/root/picture: unknown key"},
        {"wrong type", source(R"({"position": "left"})"), "/root/position: expected [x, y]"},
        {"opacity out of range", source(R"({"children": [{"opacity": 300}]})"),
         "/root/children/0/opacity: must be from 0"},
        {"unknown kind", source(R"({"kind": "button"})"), "/root/kind: unknown kind \"button\""},
        {"sprite without picture", source(R"({"kind": "sprite"})"),
         "/root: a sprite needs \"picture\""},
        {"twin siblings", source(R"({"children": [{"name": "a"}, {"name": "a"}]})"),
         "/root/children/1/name: a sibling already has the name \"a\""},
        {"slash in a name", source(R"({"name": "a/b"})"),
         "/root/name: a node name cannot contain '/'"},
        {"animation ends before it starts",
         source(kTree, timeline(R"([{"name": "a", "start": 30, "end": 20}])", "[]")),
         "/timeline/animations/0/end: ends before it starts"},
        {"animation past the last frame",
         source(kTree, timeline(R"([{"name": "a", "start": 0, "end": 61}])", "[]")),
         "/timeline/animations/0/end: must be from 0 to 60"},
        {"animation named twice",
         source(kTree,
                timeline(
                    R"([{"name": "a", "start": 0, "end": 1}, {"name": "a", "start": 2, "end": 3}])",
                    "[]")),
         "/timeline/animations/1/name: a second animation named \"a\""},
        {"keyframe past the last frame",
         source(
             kTree,
             timeline(
                 "[]",
                 R"([{"node": "text", "property": "opacity", "keys": [{"frame": 61, "value": 0}]}])")),
         "/timeline/tracks/0/keys/0/frame: must be from 0 to 60"},
        {"keyframes out of order",
         source(kTree, timeline("[]", R"([{"node": "text", "property": "rotation", "keys":
                                    [{"frame": 5, "value": 0}, {"frame": 5, "value": 1}]}])")),
         "/timeline/tracks/0/keys/1/frame: keyframes must come in increasing frame order"},
        {"target names no node",
         source(
             kTree,
             timeline(
                 "[]",
                 R"([{"node": "text/maybe", "property": "visible", "keys": [{"frame": 0, "value": true}]}])")),
         "/timeline/tracks/0/node: \"text/maybe\" names no node"},
        {"picture of a plain node",
         source(
             kTree,
             timeline(
                 "[]",
                 R"([{"node": "text", "property": "picture", "keys": [{"frame": 0, "value": "b.png"}]}])")),
         "only sprites have pictures"},
        {"ease on a step property",
         source(kTree, timeline("[]", R"([{"node": "pic", "property": "visible", "keys":
                                    [{"frame": 0, "value": true, "ease": "easeIn"}]}])")),
         "/timeline/tracks/0/keys/0/ease: visible changes in steps"},
        {"wrong value type",
         source(
             kTree,
             timeline(
                 "[]",
                 R"([{"node": "pic", "property": "scale", "keys": [{"frame": 0, "value": "big"}]}])")),
         "/timeline/tracks/0/keys/0/value: expected a number or [x, y]"},
        {"unknown ease",
         source(
             kTree,
             timeline(
                 "[]",
                 R"([{"node": "pic", "property": "rotation", "keys": [{"frame": 0, "value": 1, "ease": "wobble"}]}])")),
         "unknown ease \"wobble\""},
        {"track twice",
         source(kTree,
                timeline(
                    "[]",
                    R"([{"node": "pic", "property": "opacity", "keys": [{"frame": 0, "value": 1}]},
                                          {"node": "pic", "property": "opacity", "keys": [{"frame": 1, "value": 2}]}])")),
         "/timeline/tracks/1: a second opacity track for \"pic\""},
        {"timeline without a tree to drive", source("", timeline("[]", "[]")),
         "must say which tree it drives"},
        {"drives a node that is not there",
         source("", R"({"drives": {"file": "Host.csb", "node": "dogC"}, "lastFrame": 1})"),
         "\"dogC\" names no node in Host.csb"},
        {"drives and tracks a missing child",
         source("", R"({"drives": {"file": "Host.csb", "node": "dogA"}, "lastFrame": 1, "tracks":
                       [{"node": "ear", "property": "visible", "keys": [{"frame": 0, "value": true}]}]})"),
         "/timeline/tracks/0/node: \"ear\" names no node"},
        {"includes itself", source(R"({"children": [{"kind": "include", "file": "Bad.csb"}]})"),
         "includes itself"},
        {"includes a missing file",
         source(R"({"children": [{"kind": "include", "file": "Gone.csb"}]})"),
         "/root/children/0: Gone.json: cannot read the source"},
    };
    // One compiler takes the whole list, so a refused source must leave it able to judge the next.
    NodeTreeCompiler compiler(kSources);
    for (const BadSource& c : cases) {
        SCOPED_TRACE(c.what);
        // Only FormatError is caught; another exception type would leave the loop and fail the
        // test with the later cases not run.
        try {
            // The name is more than a label: the include of Bad.csb counts as a cycle because this
            // text is compiled as Bad.json.
            compiler.compileText(c.text, "Bad.json");
            ADD_FAILURE() << "accepted";
        } catch (const FormatError& e) {
            const std::string message = e.what();
            // Searching backwards from position 0 can match only at the very start, so the message
            // has to open with the file being compiled, even where the fault is an include of
            // Gone.json.
            EXPECT_EQ(message.rfind("Bad.json", 0), 0u) << message;
            EXPECT_NE(message.find(c.error), std::string::npos) << message;
        }
    }
}

// What the loader reads back is exactly what the compiler checked.
TEST(CompilerTest, CompiledFileReadsBackAsTheSameDocument) {
    NodeTreeCompiler compiler(kSources);
    for (const std::string name : {"ExitDialog.json", "Host.json", "Wag.json", "Bench100.json"}) {
        SCOPED_TRACE(name);
        const Document document = compiler.compile(name);
        const auto bytes = encodeDocument(document);
        const Document back = readDocument(decodeCbor(bytes));
        // The documents are compared in their written form, not member by member, so a difference
        // counts when it shows in what writeDocument produces.
        EXPECT_EQ(writeDocument(back), writeDocument(document));
    }
}

// The folder and the letter case are kept and only the extension changes, in both directions.
TEST(CompilerTest, SourceAndCompiledNamesMapOneToOne) {
    EXPECT_EQ(NodeTreeCompiler::compiledName("promotion/BigBannerland.json"),
              "promotion/BigBannerland.csb");
    EXPECT_EQ(NodeTreeCompiler::sourceName("Armatures/black.csb"), "Armatures/black.json");
}
