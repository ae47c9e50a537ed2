/*
 * Checks that settings written through a store come back with the same type and value, whether
 * read from memory, after a close or from a second store on the same file. One table of rows
 * drives that round trip, and small helpers pick the typed accessor from whichever alternative a
 * variant holds. Further tests cover reads with the wrong type, the trace record a set emits, how
 * file paths appear in it, and a store built without a path. The tests share the directory and
 * file path that the fixture supplies.
 */
#include "engine/settings/StoredSettings.h"

#include "engine/files/FileSystem.h"
#include "engine/settings/SettingsFixture.h"

#include <gmock/gmock.h>
#include <limits>
#include <string>
#include <vector>

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using Value = StoredSettings::Value;

// The branches test which type is held, not the value, so false, 0 and empty text are written too.
void set(StoredSettings& store, const std::string& key, const Value& value) {
    if (const auto* flag = std::get_if<bool>(&value))
        store.setBool(key, *flag);
    if (const auto* number = std::get_if<std::int32_t>(&value))
        store.setInt(key, *number);
    if (const auto* text = std::get_if<std::string>(&value))
        store.setString(key, *text);
}

// Reads key with the type of def, so a wrong type shows as the default.
Value get(StoredSettings& store, const std::string& key, const Value& def) {
    if (const auto* flag = std::get_if<bool>(&def))
        return store.getBool(key, *flag);
    if (const auto* number = std::get_if<std::int32_t>(&def))
        return store.getInt(key, *number);
    // std::get throws if def holds none of the three types, so a new alternative needs its own
    // branch here.
    return store.getString(key, std::get<std::string>(def));
}

// The implicit default of the value's type.
Value getWithoutDefault(StoredSettings& store, const std::string& key, const Value& like) {
    // Only the type of like matters; its value is never read.
    if (std::holds_alternative<bool>(like))
        return store.getBool(key);
    if (std::holds_alternative<std::int32_t>(like))
        return store.getInt(key);
    return store.getString(key);
}

struct Row {
    std::string key;
    Value value;
    // Must differ from value, or a lost key would pass: touchState holds false, so its default is
    // true.
    Value otherDefault; // same type, differs from value
    // May equal value, as in the row "zero"; there only the read with default 9 tells a stored 0
    // from a missing key.
    Value implicitDefault;
};

const std::vector<Row>& rows() {
    using std::int32_t;
    // The row withNul passes its length, 3, because a plain literal would end at the NUL and store
    // just "a".
    static const std::vector<Row> table = {
        {"soundState", true, false, false},
        {"touchState", false, true, false},
        {"HandPointerPosition", int32_t{2}, int32_t{-1}, int32_t{0}},
        {"lowest", std::numeric_limits<int32_t>::min(), int32_t{0}, int32_t{0}},
        {"highest", std::numeric_limits<int32_t>::max(), int32_t{0}, int32_t{0}},
        {"zero", int32_t{0}, int32_t{9}, int32_t{0}},
        {"gameName0", std::string("NULL"), std::string("x"), std::string()},
        {"emptyText", std::string(), std::string("x"), std::string()},
        {"withNul", std::string("a\0b", 3), std::string("x"), std::string()},
        {"utf8", std::string("Pfötchen \xF0\x9F\x90\xB6"), std::string("x"), std::string()},
        {"long", std::string(100000, 'z'), std::string("x"), std::string()},
        // Keys are case-sensitive: these two are different keys.
        {"Level", int32_t{1}, int32_t{0}, int32_t{0}},
        {"level", int32_t{2}, int32_t{0}, int32_t{0}},
        {"", std::string("empty key"), std::string("x"), std::string()},
    };
    return table;
}

void expectAllStored(StoredSettings& store, const char* when) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(std::string(when) + ", key \"" + row.key + "\"");
        EXPECT_EQ(get(store, row.key, row.otherDefault), row.value);
        // The prefix makes a key that no row writes, so stored neighbours must not affect a
        // missing key.
        EXPECT_EQ(get(store, "never " + row.key, row.otherDefault), row.otherDefault);
        EXPECT_EQ(getWithoutDefault(store, "never " + row.key, row.value), row.implicitDefault);
    }
}

using StoredSettingsTest = SettingsFixture;

TEST_F(StoredSettingsTest, TypedValuesRoundTripAndSurviveCloseAndRestart) {
    {
        StoredSettings store(path_);
        ASSERT_TRUE(store.isPersistent());
        for (const Row& row : rows()) {
            EXPECT_EQ(get(store, row.key, row.otherDefault), row.otherDefault) << row.key;
            // Follows a read with another default, so a store that kept that default would fail:
            // "zero" would give 9 instead of 0.
            EXPECT_EQ(getWithoutDefault(store, row.key, row.value), row.implicitDefault) << row.key;
        }
        for (const Row& row : rows())
            set(store, row.key, row.implicitDefault);
        // Written twice, so the second set must replace the first.
        for (const Row& row : rows())
            set(store, row.key, row.value);
        // Checked only once all rows are written, so keys that collide show up: if case were
        // ignored, Level would read 2 instead of 1.
        expectAllStored(store, "in memory");
        store.close();
        // No open() comes between, so the reads themselves must bring the store back after
        // close().
        expectAllStored(store, "reopened after close()");
    }
    // The first store is destroyed at the end of the block above, so these values can only come
    // from what it left behind.
    StoredSettings restarted(path_);
    expectAllStored(restarted, "new store on the same file");
    EXPECT_TRUE(settingsLog().empty());
}

TEST_F(StoredSettingsTest, ReadWithAnotherTypeYieldsTheDefault) {
    StoredSettings store(path_);
    store.setBool("flag", true);
    store.setInt("count", 1);
    store.setString("name", "1");
    store.setInt("retyped", 5);
    store.setString("retyped", "five");
    // The first pass reads what was just set; open() at its end makes the second read the same
    // keys after reopening.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "in memory" : "after reopening");
        // A conversion would show here, since true as an int is 1 and not -3.
        EXPECT_EQ(store.getInt("flag", -3), -3);
        EXPECT_EQ(store.getString("flag", "d"), "d");
        EXPECT_FALSE(store.getBool("count", false));
        EXPECT_EQ(store.getString("count", "d"), "d");
        EXPECT_TRUE(store.getBool("name", true));
        EXPECT_EQ(store.getInt("name", -3), -3);
        // The later setString replaced the type along with the value, so the earlier 5 must not be
        // found.
        EXPECT_EQ(store.getInt("retyped", -3), -3);
        EXPECT_EQ(store.getString("retyped"), "five");
        store.open(path_);
    }
}

TEST_F(StoredSettingsTest, EverySetEmitsOneTypedTraceRecord) {
    StoredSettings store(path_);
    // Cleared after the store is built, so only records of the three sets below are compared.
    Trace::instance().clearCaptured();
    store.setBool("soundState", false);
    store.setInt("handOnScene", -2);
    store.setString("gameLink0", "say \"hi\"");
    const std::vector<std::string>& records = Trace::instance().captured();
    // ElementsAre fixes both the number and the order of records, while EndsWith leaves the start
    // of each one open.
    EXPECT_THAT(
        records,
        ElementsAre(
            EndsWith(R"("kind":"setting","key":"soundState","type":"bool","value":false})"),
            EndsWith(R"("kind":"setting","key":"handOnScene","type":"int","value":-2})"),
            EndsWith(
                R"("kind":"setting","key":"gameLink0","type":"string","value":"say \"hi\""})")));
}

// A downloaded picture's path is stored in full but traced beside "<data>/", so no
// trace carries the directory (on desktop it holds the user's name).
TEST_F(StoredSettingsTest, AFileBesideTheStoreIsTracedRelativeToItAndStoredInFull) {
    const std::string dir = dir_.string();
    const struct {
        std::string value;
        std::string traced;
    } cases[] = {
        {dir + "/moregameName0.jpg", "<data>/moregameName0.jpg"},
        {dir + "/Pictures/a.png", "<data>/Pictures/a.png"},
        {dir + "-other/gameName0.jpg", dir + "-other/gameName0.jpg"}, // only a prefix of the name
        {"/srv/gameName0.jpg", "/srv/gameName0.jpg"},
        {"NULL", "NULL"},
    };
    StoredSettings store(path_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Cleared each round because the matcher below accepts exactly one record.
        Trace::instance().clearCaptured();
        store.setString("ImagePathgameName0.png", c.value);
        EXPECT_THAT(
            Trace::instance().captured(),
            ElementsAre(EndsWith(R"("key":"ImagePathgameName0.png","type":"string","value":")" +
                                 c.traced + "\"}")));
        // A second store reads the file while the first is still open, so the value must be
        // visible without a close().
        EXPECT_EQ(StoredSettings(path_).getString("ImagePathgameName0.png"), c.value);
    }
}

TEST_F(StoredSettingsTest, DefaultStoreOpensInTheWritableDirectoryOnFirstUse) {
    // Has to come before the store's first use, which is when it settles on its path.
    FileSystem::instance().setWritablePath(dir_.string());
    {
        StoredSettings store;
        EXPECT_TRUE(store.path().empty());
        // This first set opens the store: path() is empty before it and equals path_ after it.
        store.setInt("handOnScene", 2);
        EXPECT_EQ(store.path(), path_);
    }
    EXPECT_TRUE(exists(path_));
    StoredSettings reopened(path_);
    // A lost value would read as the implicit 0, so 2 shows that it reached the file.
    EXPECT_EQ(reopened.getInt("handOnScene"), 2);
}

} // namespace
} // namespace engine::test
