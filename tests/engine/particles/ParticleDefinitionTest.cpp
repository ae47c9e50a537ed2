/*
 * Feeds property-list text to the definition parser and to ParticleSystem::create, checking what
 * is accepted and how failures surface. Some tests parse a string directly and compare the filled
 * ParticleDefinition; the others go through a file, so the system, its texture and the log are
 * covered too. A file that fails to load must still yield a usable node, with the reason in one
 * log line. The fixture's capture keeps growing, so a test that counts lines after an earlier
 * failure clears it first.
 */
#include "ParticleFixture.h"
#include "particles/ParticleDefinitionParser.h"

#include <string>
#include <vector>

using namespace engine;

class ParticleDefinitionTest : public ParticleFixture {};

static std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body +
           "</dict>\n</plist>\n";
}

TEST_F(ParticleDefinitionTest, TheGamesDefinitionsLoadWithTheirTextures) {
    struct Asset {
        const char* file;
        bool burst;
    };
    for (const Asset a :
         {Asset{"particles/expN3.plist", true}, Asset{"particles/moveParticle.plist", false},
          Asset{"particles/tinyExp.plist", false}}) {
        SCOPED_TRACE(a.file);
        ParticleSystem* system = add(ParticleSystem::create(a.file));
        ASSERT_NE(system, nullptr);
        EXPECT_TRUE(system->isLoaded());
        EXPECT_NE(system->texture(), nullptr);
        EXPECT_EQ(system->definition().isBurst(), a.burst);
        EXPECT_EQ(system->positionType(), ParticlePositionType::Free);
    }
    EXPECT_TRUE(particleLogLines().empty());
    frames(1);
    // Child 0 is the burst because its entry comes first in the table above; reordering the table
    // would run these checks on another system.
    const auto* burst = static_cast<ParticleSystem*>(layer->children().at(0).get());
    EXPECT_GE(burst->particleCount(), 30u);
    EXPECT_LE(burst->particleCount(), 60u);
    runUntil(1.05);
    EXPECT_EQ(burst->particleCount(), 0u) << "the star burst is over within a second";
}

TEST_F(ParticleDefinitionTest, AcceptsTheSubsetsFreedoms) {
    const std::string text = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n"
                             "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"x.dtd\">\n"
                             "<!-- made by hand -->\n<plist version=\"1.0\"><dict>\n"
                             "  <key>life</key> <!-- seconds --> <integer>2</integer>\n"
                             "  <key>speed</key><real> -1.5e2 </real>\n"
                             "  <key>textureFileName</key><string>a&amp;b&#x41;&#66;.png</string>\n"
                             "  <key>positionType</key><string>grouped</string>\n"
                             "  <key>maxParticles</key><integer>+7</integer>\n"
                             "</dict></plist>\n";
    ParticleDefinition d;
    std::string error;
    ASSERT_TRUE(ParticleDefinitionParser::parse(text, d, error)) << error;
    EXPECT_FLOAT_EQ(d.life, 2.0f);
    EXPECT_FLOAT_EQ(d.speed, -150.0f);
    // The named reference gives an ampersand, hexadecimal 41 is 65, the letter A, and decimal 66
    // is B, so one value covers the three forms of reference.
    EXPECT_EQ(d.textureFileName, "a&bAB.png");
    // The word "grouped" is read as Relative.
    EXPECT_EQ(d.positionType, ParticlePositionType::Relative);
    EXPECT_EQ(d.maxParticles, 7u);

    ParticleDefinition empty;
    ASSERT_TRUE(ParticleDefinitionParser::parse("<plist><dict/></plist>", empty, error)) << error;
    ASSERT_TRUE(ParticleDefinitionParser::parse(plist("<key>textureFileName</key><string/>\n"),
                                                empty, error));
    EXPECT_TRUE(empty.textureFileName.empty());
}

struct HostileCase {
    const char* name;
    // A std::string, since the binary case holds a zero byte that would end a C string early.
    std::string text;
    const char* place; // expected in the log line
};

// Every bad definition gives a usable, empty, inactive node and one log line
// that names the file and says where the trouble is.
TEST_F(ParticleDefinitionTest, HostileFilesGiveAnEmptySystemAndOneLogLine) {
    const std::vector<HostileCase> cases = {
        {"empty", "", "line 1, column 1"},
        {"not xml", "hello world", "line 1, column 1"},
        {"truncated", plist("<key>life</key><real>1</real>").substr(0, 60), "line 2"},
        {"unterminated comment", "<!-- <plist><dict/></plist>", "line 1"},
        {"unknown key", plist("<key>lifee</key><real>1</real>\n"), "line 4, column 1"},
        {"wrong type", plist("<key>life</key><string>long</string>\n"), "line 4"},
        {"real for an integer", plist("<key>maxParticles</key><real>3.5</real>\n"), "line 4"},
        {"too many particles", plist("<key>maxParticles</key><integer>1000000</integer>\n"),
         "line 4"},
        {"integer overflow",
         plist("<key>maxParticles</key><integer>99999999999999999999</integer>\n"), "line 4"},
        {"negative life", plist("<key>life</key><real>-1</real>\n"), "line 4"},
        {"nan", plist("<key>life</key><real>nan</real>\n"), "line 4"},
        {"infinity", plist("<key>speed</key><real>1e999</real>\n"), "line 4"},
        {"duplicate key", plist("<key>life</key><real>1</real><key>life</key><real>2</real>\n"),
         "line 4"},
        {"nested dict", plist("<key>life</key><dict></dict>\n"), "line 4"},
        {"array", plist("<key>life</key><array/>\n"), "line 4"},
        {"bad entity", plist("<key>textureFileName</key><string>&bogus;</string>\n"), "line 4"},
        {"nul character reference", plist("<key>textureFileName</key><string>&#0;</string>\n"),
         "line 4"},
        {"absolute picture path", plist("<key>textureFileName</key><string>/dev/zero</string>\n"),
         "line 4"},
        {"picture outside the assets",
         plist("<key>textureFileName</key><string>../../etc/x.png</string>\n"), "line 4"},
        {"bad position type", plist("<key>positionType</key><string>sideways</string>\n"),
         "line 4"},
        {"text after the end", plist("") + "<plist/>", "line 6"},
        {"binary", std::string("<plist>\0\xff\xfe", 10), "line 1"},
        {"oversized", plist(std::string(70 * 1024, ' ')), "larger than 64 KiB"},
        {"endless text", plist("<key>" + std::string(5000, 'k') + "</key><real>1</real>\n"),
         "longer than 1024"},
        {"too many keys", plist([] {
             std::string body;
             // 300 pairs exceed the limit of 256 but come to about 9 KB, so the size limit can't
             // answer first. The names are unknown too, yet the expected text speaks of the count,
             // so the parser has to notice that before it rejects k0.
             for (int i = 0; i < 300; ++i)
                 body += "<key>k" + std::to_string(i) + "</key><real>1</real>\n";
             return body;
         }()),
         "more than 256"},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        Trace::instance().clearCaptured();
        const std::string file = writeFile("hostile.plist", c.text);
        ParticleSystem* system = ParticleSystem::create(file);
        ASSERT_NE(system, nullptr);
        add(system);
        EXPECT_FALSE(system->isLoaded());
        EXPECT_FALSE(system->isActive());
        frames(2);
        EXPECT_EQ(system->particleCount(), 0u);
        // The restart comes before the log lines are counted, so a reset that reported the trouble
        // again would show as a second line.
        system->resetSystem();
        frames(1);
        EXPECT_EQ(system->particleCount(), 0u) << "an empty system stays empty when restarted";

        const auto lines = particleLogLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("hostile.plist"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.place), std::string::npos) << lines[0];
        system->removeFromParent();
    }
}

TEST_F(ParticleDefinitionTest, AMissingFileOrPictureIsLoggedOnce) {
    ParticleSystem* missing = ParticleSystem::create("particles/nothere.plist");
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->isActive());
    ASSERT_EQ(particleLogLines().size(), 1u);
    EXPECT_NE(particleLogLines()[0].find("nothere.plist"), std::string::npos);

    // A definition whose picture is missing still runs; its quads are plain squares.
    Trace::instance().clearCaptured();
    // No other key is given, so the defaults have to be enough to emit within one frame.
    const std::string file =
        writeFile("nopicture.plist",
                  plist("<key>textureFileName</key><string>particles/none.png</string>\n"));
    ParticleSystem* squares = add(ParticleSystem::create(file));
    EXPECT_TRUE(squares->isLoaded());
    EXPECT_EQ(squares->texture(), nullptr);
    EXPECT_TRUE(particleLogLines().empty());
    frames(1);
    EXPECT_GT(squares->particleCount(), 0u);
}

TEST_F(ParticleDefinitionTest, TheDocumentedExampleParses) {
    std::ifstream in(SNUGGLE_SOURCE_DIR "/docs/particles.md");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string doc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Takes the first XML block of the document. The opening fence with its line break is 7
    // characters long, so the text runs from start + 7 up to the closing fence.
    const std::size_t start = doc.find("```xml\n");
    ASSERT_NE(start, std::string::npos);
    const std::size_t end = doc.find("```", start + 7);
    ParticleDefinition d;
    std::string error;
    ASSERT_TRUE(ParticleDefinitionParser::parse(doc.substr(start + 7, end - start - 7), d, error))
        << error;
    EXPECT_EQ(d.maxParticles, 44u);
    EXPECT_TRUE(d.isBurst());
}
