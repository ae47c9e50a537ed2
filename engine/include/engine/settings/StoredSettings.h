#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace engine {

class SettingsDatabase;
struct SettingsDatabaseOpened;

// The game's persistent key-value store: bools, signed 32-bit ints and strings
// under case-sensitive keys, kept in one SQLite file in the writable directory.
// Every value is loaded when the store opens and reads are served from memory;
// every set is committed to the file before it returns, or, when the file does not
// take it now (another program holds it locked, a full disk), kept in memory and
// written later; no set ever waits. A file that is not a readable store of ours
// (damaged, another program's, planted objects) is moved aside, never over an
// earlier one, and the store starts empty; a store of a newer version, a link or a
// path SQLite cannot take is left alone and values live in memory only. Main
// thread only, like the rest of the game.
class StoredSettings {
public:
    // What a key holds; the type is stored with the value, so a read with
    // another type than the last write gets its default.
    using Value = std::variant<bool, std::int32_t, std::string>;

    // The game's store, opened on first use at the default path.
    static StoredSettings& instance();
    // The file name inside FileSystem::writablePath().
    static constexpr const char* kFileName = "settings.sqlite";
    static std::string defaultPath();

    // A store that opens defaultPath() on first use.
    StoredSettings();
    // A store on its own file (tests, tools); opens it at once.
    explicit StoredSettings(const std::string& path);
    ~StoredSettings();
    StoredSettings(const StoredSettings&) = delete;
    StoredSettings& operator=(const StoredSettings&) = delete;

    // Closes the current file and loads the one at path. Returns false when the
    // file could not be used and the store runs from memory only.
    bool open(const std::string& path);
    // Closes the file; the next get or set opens the same path again.
    void close();
    // True while the store has its file (sets reach it unless the disk refuses them),
    // or will have it once another program lets it go.
    bool isPersistent() const { return db_ != nullptr || waitingForFile_; }
    // Tries again, at most once a second of game time, what is kept in memory only: a
    // file another program held locked, writes that failed. The runtime calls it
    // every frame; it never waits.
    void retryPending();
    // Some set since the file stopped taking writes is only in memory.
    bool hasUnsaved() const { return !unsaved_.empty(); }
    // The file in use, or the one the next use will open (empty before any use).
    const std::string& path() const { return path_; }

    bool getBool(std::string_view key, bool def = false);
    std::int32_t getInt(std::string_view key, std::int32_t def = 0);
    std::string getString(std::string_view key, std::string_view def = {});

    void setBool(std::string_view key, bool value);
    void setInt(std::string_view key, std::int32_t value);
    void setString(std::string_view key, std::string_view value);

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const {
            return std::hash<std::string_view>{}(key);
        }
    };
    using Values = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

    void ensureOpen();
    void load(const std::string& path);
    bool judgeWalBeside(const std::string& path, SettingsDatabaseOpened& opened);
    bool replaceDamaged(const std::string& path, SettingsDatabaseOpened& opened);
    void readWhileLocked(const std::string& path);
    void take(SettingsDatabaseOpened opened);
    void saveWhatWaits();
    template <class T> const T* find(std::string_view key);
    // Both return true when the value reached the file.
    bool store(std::string_view key, Value value);
    bool persist(const std::string& key, const Value& value);
    void retryUnsaved();
    bool reopenWritable();

    std::string path_;
    bool loaded_ = false;
    Values values_;
    // Keys whose last set could not be written; saved again after the next good write.
    std::set<std::string, std::less<>> unsaved_;
    std::unique_ptr<SettingsDatabase> db_;
    // Writes are failing (the file is read-only, the disk is full); logged once.
    bool failing_ = false;
    // Another program held the file locked at open; every set waits in unsaved_.
    bool waitingForFile_ = false;
    static constexpr double kRetrySeconds = 1.0;
    double lastRetry_ = 0;
};

} // namespace engine
