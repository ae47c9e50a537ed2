// The promotion client against a real HTTP server on 127.0.0.1.
#include "promotion/Promotion.h"

#include "GameStoreFixture.h"
#include "base/GameConfig.h"
#include "base/StoredKeys.h"
#include "engine/base/Trace.h"
#include "engine/net/HttpClient.h"
#include "engine/textures/TextureCache.h"
#include "support/TestHttpServer.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using namespace snugglevale;
using engine::test::TestHttpServer;

namespace {

// One row of the search table. The expected values are in the order they stand in the text, and an
// empty list means the search found no complete element.
struct GetDataCase {
    const char* name;
    std::string text;
    std::string tag;
    std::vector<std::string> expected;
};

// The tag is searched for as "<name" and "</name", with no check that the tag's name ends there.
// So "<names>X</names>" gives X for the tag "name", and "<image kind="big">" opens an element like
// "<image>" does.
TEST(PromotionGetDataTest, PlainTextSearchAsTheFeedsAreRead) {
    const std::vector<GetDataCase> cases = {
        {"in document order", "<name>A</name><name>B</name>", "name", {"A", "B"}},
        {"prefix tag matches", "<names>X</names><name>Y</name>", "name", {"X", "Y"}},
        {"text between elements is skipped",
         "<a><name>A</name>\n  junk <b/> <name>B</name></a>",
         "name",
         {"A", "B"}},
        {"no trimming or decoding", "<link> a&amp;b </link>", "link", {" a&amp;b "}},
        {"attributes are skipped", "<image kind=\"big\">u</image>", "image", {"u"}},
        {"empty value", "<name></name><name>B</name>", "name", {"", "B"}},
        {"missing closing tag stops", "<name>A</name><name>B", "name", {"A"}},
        {"missing closing tag runs on to the next one",
         "<name>A<name>B</name><name>C</name>",
         "name",
         {"A<name>B", "C"}},
        {"no opening '>' stops", "<name", "name", {}},
        {"nothing there", "hello", "name", {}},
    };
    // Each row is read twice, without a bound and with 100. No row expects more than two values,
    // so a difference between the reads would come from the bound itself.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Promotion::getData(c.text, c.tag), c.expected);
        // Read with a bound the game never reaches here, the results are the same.
        EXPECT_EQ(Promotion::getData(c.text, c.tag, 100), c.expected);
    }
}

TEST(PromotionGetDataTest, ABoundStopsTheReadingAfterThatManyValues) {
    // The third name has no closing tag. A bound of 3 therefore still gives only A and B: the
    // bound is an upper limit, not a number of values the caller may count on.
    const std::string text = "<name>A</name><name>B</name><name>C";
    EXPECT_EQ(Promotion::getData(text, "name", 1), std::vector<std::string>{"A"});
    EXPECT_EQ(Promotion::getData(text, "name", 2), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Promotion::getData(text, "name", 3), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(Promotion::getData(text, "name", 0).empty());
}

std::string bannerFeed(const TestHttpServer& server, int games) {
    std::string feed = "<games>\n";
    for (int i = 0; i < games; ++i) {
        const std::string n = std::to_string(i);
        feed += "  <game><name>Game " + n + "</name><portrait>" + server.url("/p" + n + ".jpg") +
                "</portrait><landscape>" + server.url("/l" + n + ".jpg") +
                "</landscape><link>https://example.org/g" + n + "</link></game>\n";
    }
    return feed + "</games>\n";
}

// Only the first `images` games get a picture element. The gap has to be at the end: each tag is
// read as its own list, so a game without a picture in the middle would move later pictures up by
// one.
std::string moreAppsFeed(const TestHttpServer& server, int games, int images) {
    std::string feed = "<games>";
    for (int i = 0; i < games; ++i) {
        const std::string n = std::to_string(i);
        feed += "<game><name>More " + n + "</name>";
        if (i < images)
            feed += "<image>" + server.url("/m" + n + ".jpg") + "</image>";
        feed += "<link>https://example.org/m" + n + "</link></game>";
    }
    return feed + "</games>";
}

// Begins with the bytes that open a JPEG, but no decoder is needed: the tests compare it with the
// saved file byte for byte. The space after \xE0 matters, as a hex escape would swallow the letter
// "a" too.
const std::string kPicture = "\xFF\xD8\xFF\xE0 a small jpeg stand-in";

// The largest reply the client takes by default; tests fill feeds to exactly this size. The cast
// below it gives an int, to match the key indexes and the counts from writesOf().
constexpr std::size_t kReplyCap = engine::HttpClient::kDefaultMaxBodyBytes;
constexpr int kKept = static_cast<int>(Promotion::kMaxStoredGames);

// `feed` grown with `filler` between its last element and the cap, to exactly the cap.
std::string padToCap(std::string feed, char filler = ' ') {
    // resize() would also cut a feed longer than the cap, losing its last elements. Callers
    // therefore stop adding entries once they are within 400 bytes of it, and one entry is shorter
    // than that.
    feed.resize(kReplyCap, filler);
    return feed;
}

} // namespace

// Runs the real client against a local server. A test puts feeds on the server, starts one or both
// requests, waits in settle(), then checks the stored keys, the files in the data folder, the
// server's hit counts and the captured trace.
class PromotionTest : public GameStoreFixture {
protected:
    void SetUp() override {
        GameStoreFixture::SetUp();
        // Must be set before a test asks for a feed. The port is known only once the server member
        // exists, so the address is built here.
        GameConfig::instance().promotionFeedHost =
            "http://127.0.0.1:" + std::to_string(server.port());
        // Twelve pictures for each prefix, /p0.jpg to /m11.jpg, one more than the client
        // downloads. The twelfth exists on purpose: a hit count of zero for it then shows that it
        // was not requested.
        for (int i = 0; i < 12; ++i) {
            const std::string n = std::to_string(i);
            for (const char* prefix : {"/p", "/l", "/m"})
                server.setFile(prefix + n + ".jpg", kPicture);
        }
    }
    // One call waits for the feed and for the pictures its reply starts. A failed assertion
    // returns from this helper only, so the test's own checks still run after it.
    void settle() { ASSERT_TRUE(client.drainForTests(10)); }
    // The stored-setting writes of one key family ("moregameName" matches "moregameName7" but
    // not "moregameName7.jpg" paths, which start with "ImagePath").
    int writesOf(const std::string& family) const {
        // The searched text has no closing quote after the family, so every index matches, but the
        // key must begin with it: "ImagePathmoregameName0" does not count as "moregameName".
        // Writes are counted, not distinct keys, so storing one key twice gives 2.
        int n = 0;
        for (const auto& line : engine::Trace::instance().captured())
            n += line.find("\"kind\":\"setting\",\"key\":\"" + family) != std::string::npos;
        return n;
    }
    // Both the record kind and the text must be on the same line. Without the kind, a stored
    // setting whose value holds the same words would be counted as a log line.
    std::vector<std::string> logLines(const std::string& text) const {
        std::vector<std::string> found;
        for (const auto& line : engine::Trace::instance().captured())
            if (line.find("\"kind\":\"log\"") != std::string::npos &&
                line.find(text) != std::string::npos)
                found.push_back(line);
        return found;
    }
    // Reads the whole file as bytes. A missing file gives an empty string, so comparing with
    // kPicture fails for it as well.
    std::string file(const std::string& name) {
        std::ifstream in(dataDir / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // The order of these three matters. The promotion refers to the client, so it is built after
    // it, and destruction runs backwards: promotion, client, then the server they talk to.
    TestHttpServer server;
    engine::HttpClient client;
    Promotion promotion{client};
};

TEST_F(PromotionTest, BannerFeedStoresItsKeysAndBothPicturesArrive) {
    server.setFile("/mobileGameAd.xml", bannerFeed(server, 2));
    promotion.callForLinks();
    settle();
    EXPECT_EQ(read(keys::rulesloadBiggerBannerResponce), bannerFeed(server, 2));
    EXPECT_EQ(read(keys::gameName(0)), "Game 0");
    EXPECT_EQ(read(keys::gameName(1)), "Game 1");
    EXPECT_EQ(read(keys::BiggBannerlinkget0), "https://example.org/g0");
    // The 1 here numbers the picture, not the game it shows. Both downloads belong to the first
    // game, its portrait and its landscape, as the hit counts below confirm.
    EXPECT_EQ(read(keys::ImagePathgameName(1)), (dataDir / "gameName1.jpg").string());
    EXPECT_EQ(file("gameName0.jpg"), kPicture);
    EXPECT_EQ(file("gameName1.jpg"), kPicture);
    EXPECT_EQ(server.hits("/p0.jpg"), 1);
    EXPECT_EQ(server.hits("/l0.jpg"), 1);
    EXPECT_EQ(promotion.downloadCallbackCount(), 2);
    // After success this flag is what stops later banner requests; PicturesAlreadyHereSendNothing
    // starts from it.
    EXPECT_TRUE(read(keys::downloadBigBanner));
    EXPECT_TRUE(read(keys::internetoff));
    EXPECT_TRUE(read(keys::laodingImages));
}

TEST_F(PromotionTest, TwelveGamesStoreTwelveNamesButDownloadElevenPictures) {
    server.setFile("/mobileGameAd2.xml", moreAppsFeed(server, 12, 12));
    promotion.callforMoreApps();
    settle();
    // Names and links are stored for all twelve games, while pictures stop at indexes 0 to 10. The
    // two limits are separate, so the last game has a name and a link but no picture file.
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(read(keys::moregameName(k)), "More " + std::to_string(k));
        EXPECT_EQ(read(keys::moregamelinkget(k)), "https://example.org/m" + std::to_string(k));
    }
    for (int k = 0; k < 11; ++k)
        EXPECT_EQ(read(keys::ImagePathmoregameName(k)),
                  (dataDir / ("moregameName" + std::to_string(k) + ".jpg")).string());
    EXPECT_EQ(server.hits("/m11.jpg"), 0);
    EXPECT_FALSE(std::filesystem::exists(dataDir / "moregameName11.jpg"));
    EXPECT_EQ(promotion.downloadCallbackCount(), 11);
    EXPECT_TRUE(read(keys::downloadmoreapps));
}

TEST_F(PromotionTest, ShortFeedsTakeOnlyTheEntriesPresent) {
    server.setFile("/mobileGameAd.xml", bannerFeed(server, 1));
    server.setFile("/mobileGameAd2.xml", moreAppsFeed(server, 3, 2));
    // Index 1 is filled beforehand because the banner feed below has one game only. The value must
    // survive: entries a feed does not reach are left alone, not cleared.
    write(keys::gameName(1), "from an earlier launch");
    promotion.callForLinks();
    promotion.callforMoreApps();
    settle();
    EXPECT_EQ(read(keys::gameName(0)), "Game 0");
    EXPECT_EQ(read(keys::gameName(1)), "from an earlier launch");
    EXPECT_EQ(read(keys::moregameName(2)), "More 2");
    EXPECT_TRUE(std::filesystem::exists(dataDir / "moregameName1.jpg"));
    EXPECT_FALSE(std::filesystem::exists(dataDir / "moregameName2.jpg"));
    // Two banner pictures, the portrait and landscape of the one game, plus the two pictures among
    // the three other games.
    EXPECT_EQ(promotion.downloadCallbackCount(), 4);
}

// The first finished file decides the banner feed's fate, whichever batch it came from.
TEST_F(PromotionTest, FirstFailedFileClearsTheBannerFeedEvenForAMoreAppsPicture) {
    server.setFile("/mobileGameAd2.xml", moreAppsFeed(server, 1, 1));
    server.removeFile("/m0.jpg");
    // Both banner values are set first, so the checks can tell a cleared value from one that was
    // never there. No banner feed is requested in this test.
    write(keys::rulesloadBiggerBannerResponce, "an earlier banner feed");
    write(keys::downloadBigBanner, true);
    promotion.callforMoreApps();
    settle();
    EXPECT_EQ(promotion.downloadCallbackCount(), 1);
    // A forgotten feed is stored as the four letters NULL, not as an empty string or a removed
    // key.
    EXPECT_EQ(read(keys::rulesloadBiggerBannerResponce), "NULL");
    EXPECT_FALSE(read(keys::downloadBigBanner));
    // The first failure touches the banner feed only. It takes a second one to forget this text,
    // as in the truncated picture test.
    EXPECT_EQ(read(keys::rulesloadMoreAppResponce), moreAppsFeed(server, 1, 1));
    EXPECT_FALSE(std::filesystem::exists(dataDir / "moregameName0.jpg"));
}

TEST_F(PromotionTest, PicturesAlreadyHereSendNothing) {
    // Each flag holds back its own request, so both are needed for the server to see no feed
    // request at all.
    write(keys::downloadBigBanner, true);
    write(keys::downloadmoreapps, true);
    promotion.callForLinks();
    promotion.callforMoreApps();
    settle();
    EXPECT_EQ(server.hits("/mobileGameAd.xml"), 0);
    EXPECT_EQ(server.hits("/mobileGameAd2.xml"), 0);
}

// An empty host means the fixture's own server; only the closed port needs a host of its own.
struct FailingFeedCase {
    const char* name;
    std::string host;
    std::optional<std::string> feed; // content at "/mobileGameAd.xml"; none: not served (404)
};

TEST_F(PromotionTest, FailedFeedRequestsChangeNothing) {
    const std::vector<FailingFeedCase> cases = {
        {"server down", "http://127.0.0.1:" + std::to_string(engine::test::closedPort()),
         std::nullopt},
        {"404", "", std::nullopt},
        {"oversize reply", "", std::string(2 * 1024 * 1024, 'x')},
        {"empty reply", "", std::string()},
        {"feed without links", "",
         "<name>A</name><name>B</name><portrait>p</portrait><landscape>l</landscape>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The state is set again for every row because all rows share one store and one promotion.
        // The flag must be false, or no request would be sent and the row would pass without
        // testing anything.
        write(keys::gameName(0), "kept");
        write(keys::downloadBigBanner, false);
        if (!c.host.empty())
            GameConfig::instance().promotionFeedHost = c.host;
        else
            GameConfig::instance().promotionFeedHost =
                "http://127.0.0.1:" + std::to_string(server.port());
        // An empty string is still a file, served as an empty reply; only a missing value gives
        // the 404. The test is for presence, not for content.
        if (c.feed)
            server.setFile("/mobileGameAd.xml", *c.feed);
        else
            server.removeFile("/mobileGameAd.xml");
        promotion.callForLinks();
        settle();
        EXPECT_EQ(read(keys::gameName(0)), "kept");
        EXPECT_FALSE(read(keys::downloadBigBanner));
        // The count runs on through all rows, so zero here also says that no earlier row started a
        // picture. In the last row the missing link alone keeps back the names and both pictures.
        EXPECT_EQ(promotion.downloadCallbackCount(), 0);
    }
}

TEST_F(PromotionTest, TruncatedPictureEndsInTheErrorPathWithNoPartialFile) {
    // Portrait and landscape share one address, so two downloads run and both fail. The first
    // failure clears the banner feed and the second the other feed, though that one was never
    // requested here.
    server.setFile("/mobileGameAd.xml", "<name>A</name><name>B</name><portrait>" +
                                            server.url("/truncated") + "</portrait><landscape>" +
                                            server.url("/truncated") +
                                            "</landscape><link>https://example.org</link>");
    promotion.callForLinks();
    settle();
    EXPECT_EQ(promotion.downloadCallbackCount(), 2);
    EXPECT_FALSE(read(keys::downloadBigBanner));
    EXPECT_EQ(read(keys::rulesloadBiggerBannerResponce), "NULL");
    EXPECT_EQ(read(keys::rulesloadMoreAppResponce), "NULL");
    EXPECT_FALSE(std::filesystem::exists(dataDir / "gameName0.jpg"));
}

// A picture shown in an earlier launch is decoded in the cache under its path: a new download
// to that path must not leave the old picture on the card.
TEST_F(PromotionTest, ANewDownloadReplacesTheCachedPictureOfThatFile) {
    const std::string path = (dataDir / "gameName1.jpg").string();
    // The copy is a PNG under a .jpg name, and the assertion below makes sure it really was
    // decoded and cached. Otherwise the final check would pass with nothing to replace.
    std::filesystem::copy_file(std::string(SNUGGLE_TEST_DATA_DIR) + "/nodetree/bench.png", path);
    ASSERT_NE(engine::TextureCache::instance().addImage(path), nullptr);
    server.setFile("/mobileGameAd.xml", bannerFeed(server, 2));
    promotion.callForLinks();
    settle();
    EXPECT_EQ(file("gameName1.jpg"), kPicture);
    // The cache entry must be gone, not just outdated, because a lookup by this path would
    // otherwise still return the old texture.
    EXPECT_EQ(engine::TextureCache::instance().textureForKey(path), nullptr);
}

// A server can send up to the reply cap. Whatever it lists, the client keeps the first games
// only, says so in one line, and the overlays' entries are what they always were.
TEST_F(PromotionTest, FeedsAtTheReplyCapKeepOnlyTheFirstGames) {
    int games = 0;
    std::string more = "<games>";
    // The counter has already moved on when the picture number is taken, so game 0 gets /m1.jpg
    // and game 11 gets /m0.jpg. The remainder keeps every address on one of the twelve served
    // files.
    while (more.size() < kReplyCap - 400) {
        const std::string n = std::to_string(games++);
        more += "<name>More " + n + "</name><image>" +
                server.url("/m" + std::to_string(games % 12) + ".jpg") +
                "</image><link>https://example.org/m" + n + "</link>";
    }
    more = padToCap(more + "</games>");
    ASSERT_EQ(more.size(), kReplyCap);
    // Makes sure the feed lists far more games than are kept; a larger entry or a smaller cap
    // could otherwise empty the test of its meaning.
    ASSERT_GT(games, 5000);
    std::string banner = bannerFeed(server, 2);
    // The extra games follow the closing "</games>", which the plain search does not mind. They
    // have no pictures, so the first game's two stay the only ones.
    for (int i = 2; banner.size() < kReplyCap - 400; ++i)
        banner += "<name>Extra " + std::to_string(i) + "</name><link>https://example.org/x</link>";
    banner = padToCap(banner);
    server.setFile("/mobileGameAd2.xml", more);
    server.setFile("/mobileGameAd.xml", banner);
    promotion.callforMoreApps();
    promotion.callForLinks();
    settle();

    // The bound applies to the entries, not to the reply: the text itself is stored in full.
    EXPECT_EQ(read(keys::rulesloadMoreAppResponce).size(), kReplyCap);
    EXPECT_EQ(read(keys::moregameName(kKept - 1)), "More " + std::to_string(kKept - 1));
    EXPECT_EQ(read(keys::moregamelinkget(kKept - 1)),
              "https://example.org/m" + std::to_string(kKept - 1));
    EXPECT_EQ(writesOf("moregameName"), kKept);
    EXPECT_EQ(writesOf("moregamelinkget"), kKept);
    // Eleven pictures from the one feed and two from the other, however many games are listed.
    EXPECT_EQ(promotion.downloadCallbackCount(), 11 + 2);
    EXPECT_EQ(read(keys::gameName(1)), "Game 1");
    EXPECT_EQ(read(keys::BiggBannerlinkget0), "https://example.org/g0");
    // The 64 is written out in the expected text, so a change of Promotion::kMaxStoredGames needs
    // these strings changed too.
    EXPECT_EQ(logLines("mobileGameAd2.xml lists more than 64 games; keeping the first 64").size(),
              1u);
    EXPECT_EQ(logLines("mobileGameAd.xml lists more than 64 games; keeping the first 64").size(),
              1u);
}

TEST_F(PromotionTest, TenThousandTinyEntriesStoreTheBoundAndAFeedAtTheBoundSaysNothing) {
    struct Case {
        int games;
        int stored;
        std::size_t logged;
    };
    // Two sides of the limit: 10000 games store kKept and log one line, while exactly kKept games
    // store them all and log nothing, as nothing was left out.
    for (const Case c : {Case{10000, kKept, 1}, Case{kKept, kKept, 0}}) {
        SCOPED_TRACE(c.games);
        // The captured trace adds up over both rows, so without this the second row would count
        // the first row's writes as well.
        engine::Trace::instance().clearCaptured();
        // The first row's finished download turns this flag on, and the second row's request would
        // then never be sent.
        write(keys::downloadmoreapps, false);
        std::string feed;
        // Empty names and links are values too: each one kept is stored and counts as a write.
        for (int i = 0; i < c.games; ++i)
            feed += "<name></name><image>" + server.url("/m0.jpg") + "</image><link></link>";
        server.setFile("/mobileGameAd2.xml", feed);
        promotion.callforMoreApps();
        settle();
        EXPECT_EQ(writesOf("moregameName"), c.stored);
        EXPECT_EQ(writesOf("moregamelinkget"), c.stored);
        EXPECT_EQ(writesOf("ImagePathmoregameName"), 11);
        EXPECT_EQ(logLines("lists more than").size(), c.logged);
    }
}

// Each field is read on its own: a name without its closing tag runs on to the next "</name"
// and takes the next game's name with it, exactly as the plain text search has always read it.
TEST_F(PromotionTest, ANameMissingItsClosingTagRunsOnToTheNextOne) {
    std::string feed;
    for (int i = 0; i < 12; ++i) {
        const std::string n = std::to_string(i);
        // Game 3's name stays open until the closing tag of game 4, so the two become one value.
        // Pictures and links are complete for all twelve games.
        feed += (i == 3 ? "<name>Broken " : "<name>More " + n + "</name>") +
                std::string("<image>") + server.url("/m" + n + ".jpg") +
                "</image><link>https://example.org/m" + n + "</link>";
    }
    // This last name is never closed and adds nothing, so twelve closed or merged openings give
    // eleven names.
    server.setFile("/mobileGameAd2.xml", feed + "<name>no end");
    promotion.callforMoreApps();
    settle();
    EXPECT_EQ(writesOf("moregameName"), 11);
    EXPECT_EQ(read(keys::moregameName(2)), "More 2");
    EXPECT_TRUE(read(keys::moregameName(3)).starts_with("Broken <image>"));
    EXPECT_TRUE(read(keys::moregameName(3)).ends_with("<name>More 4"));
    // From here names are one place ahead of links: entry 4 holds "More 5" but the link of game 4,
    // because the lists are paired by position alone.
    EXPECT_EQ(read(keys::moregameName(4)), "More 5");
    EXPECT_EQ(writesOf("moregamelinkget"), 11) << "links are stored beside names only";
    EXPECT_EQ(read(keys::moregamelinkget(10)), "https://example.org/m10");
    EXPECT_EQ(promotion.downloadCallbackCount(), 11);
}

// Bytes of every value but zero go through as they came; the text ends at the first zero
// byte. A link with a control byte is one the opener refuses: it is dropped.
TEST_F(PromotionTest, BinaryBytesAreKeptAsTheyCameAndAZeroByteEndsTheText) {
    std::string junk;
    // Each byte from 1 to 255 once, except that "<" becomes "x", so the junk cannot be taken for
    // the start of a tag. The ">" stays in, as only the first one after "<name" ends the opening
    // tag.
    for (int b = 1; b < 256; ++b)
        junk += static_cast<char>(b == '<' ? 'x' : b);
    // The zero byte is added as a string of length one, because a zero inside a literal would end
    // the literal's text when it is appended.
    const std::string feed = "\x89PNG\r\n\x1a\n" + junk + "<name>" + junk + "</name><image>" +
                             server.url("/m0.jpg") + "</image><link>https://example.org/\x07" +
                             "</link>" + std::string(1, '\0') + "<name>after the zero</name>";
    server.setFile("/mobileGameAd2.xml", feed);
    promotion.callforMoreApps();
    settle();
    EXPECT_EQ(read(keys::rulesloadMoreAppResponce), feed.substr(0, feed.find('\0')));
    EXPECT_EQ(read(keys::moregameName(0)), junk);
    EXPECT_EQ(read(keys::moregamelinkget(0)), "");
    // One write shows that the name after the zero byte was not read.
    EXPECT_EQ(writesOf("moregameName"), 1);
    EXPECT_TRUE(read(keys::downloadmoreapps));
}

// Only links to the allowed hosts are kept when a feed is read; every other one is
// emptied where it stands (game k keeps link k), one log line each.
TEST_F(PromotionTest, LinksToHostsOffTheListAreDroppedWhenTheFeedIsRead) {
    struct Link {
        const char* name;
        std::string address;
        bool kept;
    };
    const std::vector<Link> links = {
        {"an allowed host", "https://example.org/puppy", true},
        {"a store page", "market://details?id=com.pebbleloom.duckling", true},
        {"a look-alike with a user part", "https://www.pebbleloom.com@evil.example/", false},
        {"a stranger's site", "https://evil.example/", false},
        {"an allowed host as a subdomain of a stranger's", "https://example.org.evil.example/",
         false},
        {"200,020 characters", "https://example.org/" + std::string(200000, 'a'), false},
        {"a backslash before the host ends", "https://evil.example\\.example.org/", false},
    };
    std::string feed;
    for (std::size_t k = 0; k < links.size(); ++k) {
        const std::string n = std::to_string(k);
        feed += "<game><name>Game " + n + "</name><image>" + server.url("/m" + n + ".jpg") +
                "</image><link>" + links[k].address + "</link></game>";
    }
    server.setFile("/mobileGameAd2.xml", feed);
    promotion.callforMoreApps();
    settle();
    std::size_t dropped = 0;
    for (std::size_t k = 0; k < links.size(); ++k) {
        SCOPED_TRACE(links[k].name);
        // A refused link is stored as an empty string instead of being skipped; skipping it would
        // give game 2 the link of a later game.
        EXPECT_EQ(read(keys::moregamelinkget(static_cast<int>(k))),
                  links[k].kept ? links[k].address : "");
        dropped += !links[k].kept;
    }
    // Five of the seven links are refused, so five lines are expected; the two kept ones log
    // nothing with this word.
    EXPECT_EQ(logLines("dropped").size(), dropped);
    for (const std::string& line : logLines("dropped"))
        EXPECT_LT(line.size(), 400u) << "a long link is not logged in full";
}
