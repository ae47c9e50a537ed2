/*
 * Feeds script text to Script::parse and argument lists to RuntimeOptions::parse, then checks the
 * values or the error that come back. A script that parses yields commands sorted by time, and
 * each remembers the line it was written on so that later messages can name it. One that fails
 * yields an error line, a message and no commands. Whether a finger is down or the application is
 * in the background is judged along the sorted times, not in the order of the text. The tests
 * share no state, and the option tests go through parseArgs.
 */
#include "runtime/Script.h"

#include "engine/runtime/RuntimeOptions.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Script, ReadsEveryFormWithDefaultsAndKeepsTimeOrder) {
    // The second drag ends in a carriage return and a newline. Its 0.25 must be read without the
    // carriage return.
    const auto result = Script::parse("# a comment\n"
                                      "\n"
                                      "at 2 shot menu.png\n"
                                      "at 0.5 tap 100 200   # trailing comment\n"
                                      "at 1 tap @exitMenu/yes\n"
                                      "at 1 drag @a @b\n"
                                      "at 1.5 drag 1 2 3 4 moves 3 over 0.25\r\n"
                                      "at 1.5 key back\n");
    // Stops the test on failure, because the indexing below would read past the end of an empty
    // list.
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(result.commands.size(), 6u);
    const auto& c = result.commands;
    EXPECT_EQ(c[0].line, 4);
    EXPECT_EQ(c[0].from.point, Vec2(100, 200));
    EXPECT_EQ(c[1].from.name, "exitMenu/yes");
    EXPECT_EQ(c[2].kind, ScriptCommand::Kind::Drag);
    // This drag gives neither count nor duration, so it gets the defaults: 10 moves over half a
    // second.
    EXPECT_EQ(c[2].moves, 10);
    EXPECT_DOUBLE_EQ(c[2].over, 0.5);
    EXPECT_EQ(c[2].to.name, "b");
    EXPECT_EQ(c[3].moves, 3);
    EXPECT_DOUBLE_EQ(c[3].over, 0.25);
    EXPECT_EQ(c[3].to.point, Vec2(3, 4));
    EXPECT_EQ(c[4].kind, ScriptCommand::Kind::Key);
    EXPECT_EQ(c[4].key, KeyCode::Back);
    EXPECT_EQ(c[5].kind, ScriptCommand::Kind::Shot);
    EXPECT_EQ(c[5].shotName, "menu.png");
    EXPECT_EQ(c[5].line, 3);
}

// A press puts the finger down, move and rub carry it, and release or cancel ends it. A line may
// start exactly when the one before it is over: the rub at 1.5 runs its default 10 seconds to
// 11.5, where the next move begins, and that move takes 0.2 to reach 11.7, where the second rub
// begins.
TEST(Script, ReadsTheFingerLinesWithTheirDefaults) {
    const auto result = Script::parse("at 1 press @brush\n"
                                      "at 1 move 300 200\n"
                                      "at 1.5 rub @carpet\n"
                                      "at 11.5 move @home moves 3 over 0.2\n"
                                      "at 11.7 rub 10 20 width 12 over 1 moves 7\n"
                                      "at 12.7 release\n"
                                      "at 12.7 tap 5 5   # over at the release's time: allowed\n"
                                      "at 20 press 1 1\n"
                                      "at 20.1 cancel\n");
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(result.commands.size(), 9u);
    const auto& c = result.commands;
    using Kind = ScriptCommand::Kind;
    EXPECT_EQ(c[0].kind, Kind::Press);
    EXPECT_EQ(c[0].from.name, "brush");
    EXPECT_EQ(c[1].kind, Kind::Move);
    EXPECT_EQ(c[1].from.point, Vec2(300, 200));
    // A move has the same defaults as a drag, so the one at 1 is over at 1.5, just in time for the
    // rub.
    EXPECT_EQ(c[1].moves, 10);
    EXPECT_DOUBLE_EQ(c[1].over, 0.5);
    EXPECT_EQ(c[2].kind, Kind::Rub);
    EXPECT_EQ(c[2].from.name, "carpet");
    // A rub without options makes 300 moves in 10 seconds, which is 30 a second.
    EXPECT_EQ(c[2].moves, 300);
    EXPECT_DOUBLE_EQ(c[2].over, 10);
    EXPECT_FLOAT_EQ(c[2].width, 40);
    EXPECT_EQ(c[3].moves, 3);
    EXPECT_DOUBLE_EQ(c[3].over, 0.2);
    EXPECT_EQ(c[4].moves, 7);
    EXPECT_DOUBLE_EQ(c[4].over, 1);
    EXPECT_FLOAT_EQ(c[4].width, 12);
    EXPECT_EQ(c[5].kind, Kind::Release);
    EXPECT_EQ(c[6].kind, Kind::Tap);
    EXPECT_EQ(c[8].kind, Kind::Cancel);
    // 1.5 + 10 and 11.7 + 1 are not exactly the doubles the next lines read as.
    EXPECT_TRUE(Script::parse("at 5.1 press @a\nat 5.1 rub @a over 10\nat 15.1 release\n").ok);
}

// The order within one time matters here: at 4 the foreground line is written before the tap, and
// a tap that came first would be refused as input in the background. The device-reset at 1 is
// written last and sorts to the front, so a reset is accepted in the foreground too.
TEST(Script, ReadsWhatTheSystemDoesToTheApplication) {
    const auto result = Script::parse("at 4 foreground\n"
                                      "at 2 background\n"
                                      "at 4 device-reset\n"
                                      "at 4 tap 1 2\n"
                                      "at 1 device-reset\n");
    ASSERT_TRUE(result.ok) << result.error;
    using Kind = ScriptCommand::Kind;
    // Collecting the kinds lets one comparison check both order and count, and a failure prints
    // the whole sequence.
    std::vector<Kind> kinds;
    for (const ScriptCommand& c : result.commands)
        kinds.push_back(c.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::DeviceReset, Kind::Background, Kind::Foreground,
                                        Kind::DeviceReset, Kind::Tap}));
}

// "later" moves time on in the background too: it is no input.
TEST(Script, ReadsTimeMovedOnAsALineOfItsOwn) {
    const auto result = Script::parse("at 1 background\n"
                                      "at 2 later 3600\n"
                                      "at 3 foreground\n"
                                      "at 4 later 0.5\n");
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(result.commands.size(), 4u);
    EXPECT_EQ(result.commands[1].kind, ScriptCommand::Kind::Later);
    // The 3600 says how far to move time on, while the 2 before it says when the line happens.
    EXPECT_EQ(result.commands[1].later, 3600.0);
    EXPECT_TRUE(result.commands[1].isLifecycle());
    EXPECT_EQ(result.commands[3].later, 0.5);
}

// Each row must fail with the right line number and the right reason. The rows cover malformed
// lines, the finger, limits, time moved on and the background.
TEST(Script, ABadLineIsNamedByItsNumber) {
    struct Case {
        // A std::string, because one row is 5000 zero bytes. A plain C string would end at the
        // first of them and the row would test an empty script.
        std::string text;
        int line;
        const char* says;
    };
    const Case cases[] = {
        {"tap 1 2", 1, "expected 'at T'"},
        {"at", 1, "expected 'at T' and a command"},
        {"# ok\nat x tap 1 2", 2, "bad time 'x'"},
        {"at -1 tap 1 2", 1, "bad time"},
        {"at 1 jump", 1, "unknown command 'jump'"},
        {"at 1 tap 5", 1, "tap needs X Y or @NAME"},
        {"at 1 tap 5 y", 1, "bad coordinate 'y'"},
        {"at 1 tap @", 1, "bad node name"},
        {"at 1 tap 1 2 3", 1, "unexpected '3'"},
        {"\n\nat 1 drag @a", 3, "drag needs an end"},
        {"at 1 drag @a @b moves 0", 1, "bad number of moves"},
        {"at 1 drag @a @b over -2", 1, "bad duration"},
        {"at 1 drag @a @b speed 3", 1, "unexpected 'speed'"},
        {"at 1 drag @a @b moves", 1, "'moves' needs a value"},
        {"at 1 key home", 1, "unknown key 'home'"},
        {"at 1 key", 1, "key needs a name"},
        {"at 1 shot", 1, "shot needs a NAME"},
        {"at 1 shot ../escape", 1, "bad shot name"},
        {"at 1 tap 1 2\nat 2 tap 1 2\nat 3 tap nan 2", 3, "bad coordinate 'nan'"},
        {"at 1 press", 1, "press needs X Y or @NAME"},
        {"at 1 press @a @b", 1, "unexpected '@b'"},
        {"at 1 press @a\nat 2 move", 2, "move needs X Y or @NAME"},
        {"at 1 press @a\nat 2 move @b width 3", 2, "unexpected 'width'"},
        {"at 1 press @a\nat 2 rub @b width -1", 2, "bad width '-1'"},
        {"at 1 press @a\nat 2 rub @b moves 0", 2, "bad number of moves"},
        {"at 1 press @a\nat 2 release now", 2, "unexpected 'now'"},
        // The finger, judged in time order:
        {"at 1 move 5 5", 1, "move with no finger down (press one first)"},
        {"at 1 rub @a", 1, "rub with no finger down"},
        {"at 1 release", 1, "release with no finger down"},
        {"at 1 press @a\nat 2 cancel\nat 3 cancel", 3, "cancel with no finger down"},
        {"at 1 press @a\nat 2 press @b", 2, "press while the finger pressed by line 1 is down"},
        {"at 1 press @a\nat 2 tap 1 2", 2, "tap while the finger pressed by line 1 is down"},
        {"at 1 press @a\nat 2 drag @a @b", 2, "drag while the finger pressed by line 1"},
        {"at 5 tap 1 2\nat 1 press @a", 1, "tap while the finger pressed by line 2"},
        {"at 2 release\nat 1 press @a\nat 1.5 tap 1 2", 3, "tap while the finger pressed"},
        {"at 1 press @a\nat 1 rub @a over 2\nat 2.5 release", 3,
         "release at 2.5 starts before the rub of line 2 is over (at 3)"},
        {"at 1 press @a\nat 1 move @b\nat 1.2 move @c", 3,
         "move at 1.2 starts before the move of line 2 is over (at 1.5)"},
        {"at 1 drag @a @b over 1\nat 1.5 press @c", 2,
         "press at 1.5 starts before the drag of line 1 is over (at 2)"},
        {"at 1 drag @a @b over 1\nat 1.9 tap @c", 2, "tap at 1.9 starts before the drag"},
        // bounds: each would run for minutes, never end, or allocate without limit
        {"at 1 drag 1 1 500 500 moves 2147483647 over 1", 1, "too many moves '2147483647'"},
        {"at 1 drag 1 1 500 500 moves 50000000", 1, "too many moves"},
        {"at 1 tap 1 2\nat 1e9 tap 1 2", 2, "time '1e9' is past the last"},
        {"at 1 drag @a @b over 86400", 1, "duration '86400' is too long"},
        {"at 1 press @a\nat 2 rub @a moves 10001", 2, "too many moves"},
        {"at 1 tap 1 2\nat 2 tap 1 2 #" + std::string(1000, 'x'), 2, "longer than 1000"},
        {std::string(5000, '\0'), 1, "longer than 1000"},
        // Time moved on: a duration, at most a week.
        {"at 1 later", 1, "later needs SECONDS"},
        {"at 1 later 0", 1, "bad duration '0'"},
        {"at 1 later soon", 1, "bad duration 'soon'"},
        {"at 1 later 604801", 1, "duration '604801' is too long"},
        {"at 1 later 60 now", 1, "unexpected 'now'"},
        // In and out of the background, judged in time order:
        {"at 1 background now", 1, "unexpected 'now'"},
        {"at 1 foreground", 1, "foreground with the application not in the background"},
        {"at 1 background\nat 2 background", 2,
         "background while the application is in the background (since line 1)"},
        {"at 1 background\nat 2 tap 1 2\nat 3 foreground", 2, "tap while the application is in"},
        {"at 3 foreground\nat 1 background\nat 2 key back", 3, "key while the application"},
        {"at 1 press @a\nat 2 background\nat 3 release", 3, "release while the application"},
    };
    for (const Case& c : cases) {
        const auto result = Script::parse(c.text);
        EXPECT_FALSE(result.ok) << c.text.substr(0, 80);
        EXPECT_EQ(result.errorLine, c.line) << c.text;
        // The message must carry the number itself, besides errorLine, since a caller may show
        // only the text.
        EXPECT_NE(result.error.find("script line " + std::to_string(c.line) + ": "),
                  std::string::npos)
            << result.error;
        EXPECT_NE(result.error.find(c.says), std::string::npos)
            << c.text.substr(0, 80) << " -> " << result.error;
        EXPECT_TRUE(result.commands.empty());
    }
}

namespace {
// Takes the list by value so that the insertion leaves the caller's copy alone. The pointers are
// passed on as they are, so the strings behind them must outlive the call.
bool parseArgs(std::vector<const char*> args, RuntimeOptions& options, std::string& error) {
    // The parser expects the arguments of main, where the first entry is the program's name.
    // Without it the first option would sit in that place.
    args.insert(args.begin(), "snugglevale");
    return RuntimeOptions::parse(static_cast<int>(args.size()), args.data(), options, error);
}
} // namespace

// Each option that takes a value gets a different one, so a value that lands in the wrong field is
// noticed.
TEST(RuntimeOptions, ReadsTheCommandLine) {
    RuntimeOptions o;
    std::string error;
    ASSERT_TRUE(
        parseArgs({"--headless", "--fast",          "--offline", "--data-dir", "d",  "--script",
                   "s",          "--shots",         "p",         "--trace",    "t",  "--until",
                   "12.5",       "--window",        "1280x720",  "--seed",     "42", "--scene",
                   "MainMenu",   "--asset-package", "apk"},
                  o, error))
        << error;
    EXPECT_TRUE(o.headless && o.fast && o.offline && !o.help);
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.scriptFile, "s");
    EXPECT_EQ(o.shotsDir, "p");
    EXPECT_EQ(o.traceFile, "t");
    EXPECT_EQ(o.until, 12.5);
    EXPECT_EQ(o.windowWidth, 1280);
    EXPECT_EQ(o.windowHeight, 720);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.scene, "MainMenu");
    EXPECT_EQ(o.assetPackage, "apk");
}

// Covers an unknown option, a value missing at the end of the line and values of the wrong form.
// "0x640" must be read as a width of zero and refused, not as a hexadecimal number, and a seed of
// -1 must not wrap round to a large unsigned one.
TEST(RuntimeOptions, RefusesWhatItDoesNotKnow) {
    const std::pair<std::vector<const char*>, const char*> cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--until"}, "--until needs a value"},
        {{"--until", "soon"}, "--until needs a time"},
        {{"--window", "960"}, "--window needs WIDTHxHEIGHT"},
        {{"--window", "0x640"}, "--window needs WIDTHxHEIGHT"},
        {{"--seed", "-1"}, "--seed needs a whole number"},
        {{"--scene"}, "--scene needs a value"},
    };
    for (const auto& [args, says] : cases) {
        // Fresh for each row, so nothing set by an earlier row can hide a failure.
        RuntimeOptions o;
        std::string error;
        EXPECT_FALSE(parseArgs(args, o, error)) << args[0];
        EXPECT_NE(error.find(says), std::string::npos) << error;
    }
}
