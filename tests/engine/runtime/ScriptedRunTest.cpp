// Whole runs through Runtime::runApplication, the way the game executable starts:
// headless, fast, with a script, shots and a trace.
#include "RuntimeTestSupport.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/RuntimeOptions.h"

using namespace engine;
using namespace runtime_test;

namespace {

// Its only scene ends the application when touched.
class QuitLayer : public Layer {
public:
    bool init() override {
        if (!Layer::init())
            return false;
        auto* listener = TouchOneByOneListener::create();
        // The position is not looked at, so a touch anywhere will do. The application ends from
        // inside the callback, while the touch is still being handled.
        listener->onTouchBegan = [](Touch*, Event*) {
            Runtime::endApplication();
            return true;
        };
        SceneManager::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(listener,
                                                                                          this);
        return true;
    }
};

} // namespace

class ScriptedRun : public ::testing::Test {
protected:
    // The echo setting is reached through a static call and would outlast the test, so TearDown
    // turns it on again.
    void SetUp() override { Log::setEcho(false); }
    void TearDown() override { Log::setEcho(true); }

    // Writes the script to disk as a side effect and returns the command line that plays it. The
    // name separates the script, data directory and trace of several runs in one test. The shots
    // directory is shared by them all, so pictures to be compared need different names.
    std::vector<std::string> args(const std::string& script, const std::string& name = "run") {
        writeFile(work / (name + ".script"), script);
        return {"--headless", "--fast",
                "--assets",   assets.root(),
                "--data-dir", work / (name + "-data"),
                "--script",   work / (name + ".script"),
                "--shots",    work / "shots",
                "--trace",    work / (name + ".trace")};
    }
    // Takes the same name that was given to args, and is meant to be read once that run is over.
    std::vector<std::string> trace(const std::string& name = "run") {
        return lines(readFile(work / (name + ".trace")));
    }

    // GoogleTest builds a new fixture for each test, so assets, work directory and application
    // start fresh. Runs within one test share them, and what the first run leaves in the
    // application is still there for the second.
    TinyAssets assets;
    TempDir work;
    TinyApp app;
};

TEST_F(ScriptedRun, PlaysTheScriptDrawsShotsAndTracesTheRun) {
    const int status = runMain(app, args("# the tiny app end to end\n"
                                         "at 0.5 shot first\n"
                                         "at 1 tap @play\n"
                                         "at 2 shot second\n"));
    ASSERT_EQ(status, 0);

    const std::string first = work / "shots/first.png";
    EXPECT_EQ(pictureSize(first), Size(960, 640));
    // Scene positions count y upwards from the bottom and picture rows count down from the top.
    // The hero at y 200 in a picture 640 high is therefore in row 640 - 200 = 440.
    const Rgb hero = pixelAt(first, 200, 640 - 200);
    EXPECT_GT(hero.r, 240);
    EXPECT_LT(hero.g + hero.b, 20);
    EXPECT_GT(pixelAt(first, 700, 640 - 200).g, 240); // the play button
    const Rgb empty = pixelAt(first, 50, 50);
    EXPECT_EQ(empty.r + empty.g + empty.b, 0);
    // Where the strokes of the letters fall depends on the font, so 120 pixels of one row around
    // the middle are scanned and only the brightest counts.
    int brightest = 0; // somewhere in the title's row the text is drawn
    for (int x = 420; x < 540; ++x)
        brightest = std::max(brightest, pixelAt(first, x, 80).r);
    EXPECT_GT(brightest, 200);

    const std::string second = work / "shots/second.png";
    EXPECT_GT(pixelAt(second, 50, 50).b, 240); // the sky
    // The same spot showed the red hero in the first picture. Blue here means that the first scene
    // is gone, not just covered elsewhere.
    EXPECT_GT(pixelAt(second, 200, 440).b, 240);
    const Rgb badge = pixelAt(second, 800, 640 - 500);
    // The sum can reach 510, so more than 480 forces both red and green to be at least 226: the
    // badge is yellow.
    EXPECT_GT(badge.r + badge.g, 480);

    const auto t = trace();
    ASSERT_FALSE(t.empty());
    // The first two records are compared whole, which fixes their order: the audio line comes
    // before the first scene, both at time zero.
    EXPECT_EQ(
        t.front(),
        R"({"t":0.000,"kind":"log","tag":"audio","msg":"headless run: using the silent recorder"})");
    EXPECT_EQ(t[1], R"({"t":0.000,"kind":"scene","class":"FirstLayer","fade":false})");
    EXPECT_TRUE(hasLine(t, R"("kind":"shot","name":"first","ok":true})"));
    // "@play" has been resolved to the node's place, 700 by 200. The line is 3 because the comment
    // at the top of the script counts.
    EXPECT_TRUE(hasLine(
        t,
        R"("kind":"input","type":"touch_began","x":700.0000,"y":200.0000,"target":"play","line":3})"));
    EXPECT_TRUE(hasLine(t, R"("kind":"scene","class":"SecondLayer","fade":true})"));
    EXPECT_TRUE(hasLine(t, R"("kind":"shot","name":"second","ok":true})"));
    // No end time was given. The run ends by itself after the last command.
    EXPECT_NE(t.back().find(R"("kind":"end","reason":"script done","status":0})"),
              std::string::npos)
        << t.back();
    // Nothing that changes from machine to machine or run to run.
    EXPECT_EQ(readFile(work / "run.trace").find(work.path()), std::string::npos);
}

// A phone sends the game away in the middle of the fade and back 3 s later, having lost
// the GL context meanwhile: the game goes on from where it was, so the fade's frame at
// 1.2 s of play is the one a run without the trip draws, byte for byte.
TEST_F(ScriptedRun, ATripToTheBackgroundWithALostDeviceChangesNoFrame) {
    const std::string fade = "at 0.5 shot menu\n"
                             "at 1 tap @play\n";
    // Both runs start with the same lines, so up to 1.1 they play the same. Only the second goes
    // to the background, and its picture has another name because the two share a directory.
    ASSERT_EQ(runMain(app, args(fade + "at 1.2 shot fading\n", "stay")), 0);
    // The time away does not count as play: 4.2 on the script's clock less the 3 seconds from 1.1
    // to 4.1 is 1.2, the moment of the other run's picture.
    ASSERT_EQ(runMain(app, args(fade + "at 1.1 background\n"
                                       "at 4.1 foreground\n"
                                       "at 4.1 device-reset\n"
                                       "at 4.2 shot fading-after\n",
                                "trip")),
              0);
    const std::string stayed = readFile(work / "shots/fading.png");
    // Two empty reads would compare equal and prove nothing.
    ASSERT_FALSE(stayed.empty());
    EXPECT_FALSE(readFile(work / "shots/menu.png") == stayed); // the fade has begun
    // Compared inside EXPECT_TRUE so that a failure does not print the bytes of two pictures.
    EXPECT_TRUE(readFile(work / "shots/fading-after.png") == stayed);
    const std::vector<std::string> trip = trace("trip");
    EXPECT_TRUE(hasLine(trip, R"({"t":1.100,"kind":"app","state":"background"})"));
    EXPECT_TRUE(hasLine(trip, R"({"t":1.100,"kind":"pause_sound"})"));
    // The script says 4.1, yet the record says 1.100: the trace's clock stands still in the
    // background. The device reset and the shot after it are stamped by that same clock.
    EXPECT_TRUE(hasLine(trip, R"({"t":1.100,"kind":"app","state":"foreground"})"));
    EXPECT_TRUE(hasLine(trip, R"({"t":1.100,"kind":"device_reset"})"));
    EXPECT_TRUE(hasLine(trip, R"({"t":1.233,"kind":"shot","name":"fading-after","ok":true})"));
}

TEST_F(ScriptedRun, TheSameScriptGivesTheSameTraceByteForByte) {
    // Mixes a drag, a key, taps and a picture taken after the tap on the play button, so that many
    // kinds of record have to repeat.
    const std::string script = "at 0.2 drag 100 100 400 300 moves 7 over 0.3\n"
                               "at 0.9 key back\n"
                               "at 1 tap @menu/play\n"
                               "at 1.2 shot middle\n"
                               "at 2.5 tap 480 320\n";
    ASSERT_EQ(runMain(app, args(script, "a")), 0);
    // A second application object keeps what the first run left in app out of the second. Both
    // runs share one process, so leftovers in global state would still show as a difference.
    TinyApp again;
    ASSERT_EQ(runMain(again, args(script, "b")), 0);
    const std::string a = readFile(work / "a.trace");
    // Guards against two traces that match only because hardly anything was written.
    EXPECT_GT(lines(a).size(), 15u);
    EXPECT_EQ(a, readFile(work / "b.trace"));
}

TEST_F(ScriptedRun, ABadLineStopsTheRunBeforeItStarts) {
    // One script has a malformed second line, one taps while a finger is down and one releases a
    // finger that was never pressed. The good first lines must not be played either.
    for (const char* script :
         {"at 1 tap 5 5\nat 2 tap @\n", "at 1 press 5 5\nat 2 tap 5 5\n", "at 1 release\n"}) {
        EXPECT_EQ(runMain(app, args(script)), Runtime::kExitUsage) << script;
        EXPECT_TRUE(app.calls.empty()) << script; // no window, no hooks
    }
}

TEST_F(ScriptedRun, AScriptPicksUpRubsAndLiftsAFinger) {
    ASSERT_EQ(runMain(app, args("at 0.5 press @hero\n"
                                "at 0.6 rub @hero moves 6 over 0.2 width 10\n"
                                "at 0.8 move 300 300 moves 2 over 0.1\n"
                                "at 1 release\n")),
              0);
    const auto t = trace();
    EXPECT_TRUE(
        hasLine(t, R"("type":"touch_began","x":200.0000,"y":200.0000,"target":"hero","line":1})"));
    // Only the moves are kept, each cut from its "x" on, so the time stamps before it play no part
    // in the comparison.
    std::vector<std::string> moves;
    for (const std::string& line : t)
        if (line.find("touch_moved") != std::string::npos)
            moves.push_back(line.substr(line.find("\"x\"")));
    // The rub swings half its width to either side of the hero at x 200: width 10 gives 195 and
    // 205, in turn, for 6 moves. The move then starts from where the rub left the finger, not from
    // the hero's middle. Halfway from (205, 200) to (300, 300) is (252.5, 250), and the second
    // move arrives.
    EXPECT_EQ(moves, (std::vector<std::string>{
                         R"("x":195.0000,"y":200.0000,"line":2})",
                         R"("x":205.0000,"y":200.0000,"line":2})",
                         R"("x":195.0000,"y":200.0000,"line":2})",
                         R"("x":205.0000,"y":200.0000,"line":2})",
                         R"("x":195.0000,"y":200.0000,"line":2})",
                         R"("x":205.0000,"y":200.0000,"line":2})",
                         R"("x":252.5000,"y":250.0000,"line":3})",
                         R"("x":300.0000,"y":300.0000,"line":3})",
                     }));
    // A release line has no position of its own, so the finger lifts where the last move left it.
    EXPECT_TRUE(hasLine(t, R"("type":"touch_ended","x":300.0000,"y":300.0000,"line":4})"));
    EXPECT_NE(t.back().find(R"("reason":"script done")"), std::string::npos) << t.back();
}

TEST_F(ScriptedRun, SceneStartsAtTheNamedSceneOrRefusesBeforeTheRun) {
    std::vector<std::string> a = args("at 0.5 shot there\n");
    a.insert(a.end(), {"--scene", "Second"});
    ASSERT_EQ(runMain(app, a), 0);
    const auto t = trace();
    EXPECT_TRUE(hasLine(t, R"({"t":0.000,"kind":"scene","class":"SecondLayer","fade":false})"));
    EXPECT_FALSE(hasLine(t, R"("class":"FirstLayer")"));

    // The first run has already recorded calls in app, so the check that no hook ran needs an
    // application without any.
    TinyApp fresh;
    std::vector<std::string> bad = args("at 0.5 shot never\n", "bad");
    bad.insert(bad.end(), {"--scene", "Third"});
    EXPECT_EQ(runMain(fresh, bad), Runtime::kExitUsage);
    EXPECT_TRUE(fresh.calls.empty());
    // The unknown scene is refused before the trace file is created.
    EXPECT_FALSE(fs::exists(work / "bad.trace"));
}

TEST_F(ScriptedRun, ADamagedInstallationStopsTheStartWithOneLine) {
    const std::string play = assets.root() + "/pics/play.png";
    // Taken before the file is cut, because the message quotes both the 10 bytes left and the full
    // length.
    const auto pngBytes = std::filesystem::file_size(play);
    std::filesystem::resize_file(play, 10);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(runMain(app, args("at 1 tap @play\n")), Runtime::kExitBootFailed);
    // The whole of stderr is compared, so an additional line would fail the test as well as a
    // wrong one.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "snugglevale: the installation is damaged: \"pics/play.png\" is cut short (10 of " +
                  std::to_string(pngBytes) + " bytes); please reinstall the game\n");
    EXPECT_TRUE(app.calls.empty());                           // no window, no hooks
    EXPECT_FALSE(std::filesystem::exists(work / "run-data")); // nothing written either
}

// Goes through the steps by hand instead of calling runMain, since the test needs errorMessage()
// and not just the exit status. The order is options, script, boot, run, shutdown.
TEST_F(ScriptedRun, AnUnknownNodeStopsTheRunNamingTheLine) {
    RuntimeOptions options;
    std::string error;
    std::vector<std::string> a =
        args("at 0.5 tap @play\n\nat 1 tap @nobody/here\nat 2 shot late\n");
    a.insert(a.begin(), "snugglevale");
    // The pointers refer to the strings in a, so a must not change from here on. The program's
    // name is inserted before this for that reason.
    std::vector<const char*> argv;
    for (const std::string& s : a)
        argv.push_back(s.c_str());
    ASSERT_TRUE(RuntimeOptions::parse(int(argv.size()), argv.data(), options, error));
    Runtime runtime(options);
    ASSERT_TRUE(runtime.loadScript(readFile(options.scriptFile), error)) << error;
    ASSERT_TRUE(runtime.boot(app)) << runtime.errorMessage();
    EXPECT_EQ(runtime.run(), Runtime::kExitScriptError);
    EXPECT_NE(runtime.errorMessage().find("script line 3"), std::string::npos)
        << runtime.errorMessage();
    EXPECT_NE(runtime.errorMessage().find("nobody/here"), std::string::npos);
    runtime.shutdown();
    // The shot at 2 comes after the failing line and must not be taken.
    EXPECT_FALSE(fs::exists(work / "shots/late.png"));
    EXPECT_TRUE(hasLine(trace(), R"("kind":"end","reason":"script error","status":3})"));
}

TEST_F(ScriptedRun, AnApplicationThatEndsItselfExitsWithZero) {
    // Replaces the tiny application's usual first scene with the one that quits on a touch.
    app.firstScene = [] { return sceneWith<QuitLayer>(); };
    // The tap at 0.5 ends the run, so the shot at 5 is never reached. That still counts as
    // success, with the reason "ended" instead of "script done".
    EXPECT_EQ(runMain(app, args("at 0.5 tap 480 320\nat 5 shot never\n")), 0);
    EXPECT_FALSE(fs::exists(work / "shots/never.png"));
    const auto t = trace();
    ASSERT_FALSE(t.empty());
    EXPECT_NE(t.back().find(R"("kind":"end","reason":"ended","status":0})"), std::string::npos)
        << t.back();
}

TEST_F(ScriptedRun, UntilStopsAtThatSimulatedTime) {
    // There is no script here whose last command could end the run, so the time limit has to.
    std::vector<std::string> a = {"--headless", "--fast",      "--assets", assets.root(),
                                  "--data-dir", work / "data", "--trace",  work / "run.trace",
                                  "--until",    "1.5"};
    EXPECT_EQ(runMain(app, a), 0);
    const auto t = trace();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.back(), R"({"t":1.500,"kind":"end","reason":"until","status":0})");
}

TEST_F(ScriptedRun, ARealTimeRunPacesItsFramesAndStopsAtUntil) {
    // The last argument 0 keeps a value that the environment already has, so a developer can
    // choose another driver. Both variables stay set for the rest of the process.
    setenv("SDL_VIDEODRIVER", "offscreen", 0); // a window, but no display needed
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::vector<std::string> a = {"--assets",    assets.root(), "--data-dir",
                                  work / "data", "--trace",     work / "run.trace",
                                  "--until",     "0.2",         "--offline"};
    EXPECT_EQ(runMain(app, a), 0);
    const auto t = trace();
    ASSERT_FALSE(t.empty());
    // The end is stamped in simulated time, so it is exactly 0.200 even when the run keeps pace
    // with a real clock.
    EXPECT_EQ(t.back(), R"({"t":0.200,"kind":"end","reason":"until","status":0})");
}
