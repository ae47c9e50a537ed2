#include "engine/settings/StoredSettings.h"

#include "engine/base/BrowserPage.h"
#include "engine/base/FrameClock.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/files/FileSystem.h"
#include "settings/SettingsDatabase.h"
#include "settings/StoreSideFiles.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace engine {

namespace {

constexpr const char* kTag = "settings";
constexpr const char* kAsideSuffix = ".corrupt";
constexpr const char* kForeignSuffix = ".foreign";
constexpr const char* kTracedDirectory = "<data>/";

// Log lines name the file only: on desktop the full path holds the user's name.
std::string fileName(const std::string& path) {
    return fs::path(path).filename().string();
}

// How many moved-aside files of each kind are kept: "settings.sqlite.corrupt", then
// "settings.sqlite.corrupt.2" and on. None is ever replaced; once all are taken the
// file stays where it is.
constexpr int kKeptAside = 5;

// "" for the first moved-aside file, ".2", ".3" … for the later ones.
std::string asideNumber(int n) {
    return n == 1 ? std::string() : "." + std::to_string(n);
}

bool taken(const std::string& name) {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(name, ignored));
}

// The number of the first free place for a file and its side files, or empty.
template <class Names> std::optional<std::string> freeNumber(Names names) {
    for (int n = 1; n <= kKeptAside; ++n) {
        const std::vector<std::string> candidates = names(asideNumber(n));
        if (std::none_of(candidates.begin(), candidates.end(), taken))
            return asideNumber(n);
    }
    return std::nullopt;
}

// Renames path to the next free path.corrupt name, never over an earlier one. The WAL
// and shared-memory files go first and along with it: a WAL left beside a new file
// would be replayed into it, and one left beside the moved file keeps it readable.
// Returns the name it moved to, or empty when the file is still at path.
std::string moveAside(const std::string& path) {
    const auto names = [&path](const std::string& number) {
        const std::string target = path + kAsideSuffix + number;
        return std::vector<std::string>{target, target + "-wal", target + "-shm"};
    };
    const std::optional<std::string> number = freeNumber(names);
    if (!number)
        return {};
    const std::string target = path + kAsideSuffix + *number;
    std::error_code ignored;
    for (const char* side : StoreSideFiles::kSuffixes) {
        if (!fs::exists(path + side, ignored))
            continue;
        std::error_code ec;
        fs::rename(path + side, target + side, ec);
        if (ec)
            fs::remove(path + side, ignored);
    }
    std::error_code ec;
    fs::rename(path, target, ec);
    return ec ? std::string() : fileName(target);
}

// A WAL that is not the file's own goes, with its index, to path-wal.foreign and
// path-shm.foreign (numbered like the moved-aside files, none replaced), and the file
// opens without it. Returns the WAL's new name, or empty when it is still in place.
std::string moveForeignWal(const std::string& path) {
    const auto names = [&path](const std::string& number) {
        return std::vector<std::string>{path + "-wal" + kForeignSuffix + number,
                                        path + "-shm" + kForeignSuffix + number};
    };
    const std::optional<std::string> number = freeNumber(names);
    if (!number)
        return {};
    std::error_code ignored;
    for (const char* side : StoreSideFiles::kSuffixes) {
        const std::string name = path + side;
        if (!fs::exists(name, ignored))
            continue;
        std::error_code ec;
        fs::rename(name, name + kForeignSuffix + *number, ec);
        if (ec)
            return {};
    }
    return fileName(path) + "-wal" + kForeignSuffix + *number;
}

// The record is written only once the commit has returned, so every set a trace
// shows is in the file, whenever the process dies. A set the file did not take
// (memory only, a failed commit) says so.
template <class T>
void traceSet(std::string_view key, const char* type, const T& value, bool saved) {
    Trace& trace = Trace::instance();
    if (saved) {
        trace.emit("setting", {{"key", key}, {"type", type}, {"value", value}});
    } else {
        trace.emit("setting", {{"key", key}, {"type", type}, {"value", value}, {"saved", false}});
    }
}

// A value naming a file beside the store (a downloaded picture's full path) is
// traced as "<data>/NAME": on desktop the directory holds the user's name, and
// traces of runs in different directories compare equal.
std::string tracedText(const std::string& storePath, std::string_view value) {
    const std::string dir = fs::path(storePath).parent_path().string() + '/';
    if (dir.size() > 1 && value.starts_with(dir))
        return kTracedDirectory + std::string(value.substr(dir.size()));
    return std::string(value);
}

} // namespace

StoredSettings& StoredSettings::instance() {
    static StoredSettings settings;
    return settings;
}

std::string StoredSettings::defaultPath() {
    const std::string& folder = FileSystem::instance().writablePath();
    return folder.empty() ? std::string() : folder + kFileName;
}

StoredSettings::StoredSettings() = default;

StoredSettings::StoredSettings(const std::string& path) {
    open(path);
}

StoredSettings::~StoredSettings() = default;

bool StoredSettings::open(const std::string& path) {
    close();
    load(path);
    return isPersistent();
}

void StoredSettings::close() {
    if (loaded_)
        saveWhatWaits();
    db_.reset();
    waitingForFile_ = false;
    lastRetry_ = 0;
    values_.clear();
    unsaved_.clear();
    failing_ = false;
    loaded_ = false;
}

void StoredSettings::ensureOpen() {
    if (!loaded_)
        load(path_.empty() ? defaultPath() : path_);
}

void StoredSettings::load(const std::string& path) {
    using Status = SettingsDatabase::Status;
    path_ = path;
    loaded_ = true;
    if (path.empty()) {
        Log::write(kTag, "no folder to keep settings in; settings stay in memory only");
        return;
    }
    if (const std::string why = SettingsDatabase::refusal(path); !why.empty()) {
        Log::write(kTag, "cannot open " + fileName(path) + " (" + why +
                             "); settings stay in memory only");
        return;
    }
    StoreSideFiles::matchPermissions(path);
    SettingsDatabase::Opened opened;
    if (!judgeWalBeside(path, opened))
        return;
    if (opened.status == Status::NotOurs && !replaceDamaged(path, opened))
        return;
    if (opened.status == Status::Newer) {
        Log::write(kTag, fileName(path) + " was written by a newer version of the game (" +
                             opened.reason + "); left as it is, settings stay in memory only");
        return;
    }
    if (opened.status == Status::Busy) {
        readWhileLocked(path);
        return;
    }
    if (opened.status != Status::Ready) {
        Log::write(kTag, "cannot open " + fileName(path) + " (" + opened.reason +
                             "); settings stay in memory only");
        return;
    }
    take(std::move(opened));
}

// Settles a WAL beside the file before SQLite folds it in, then opens the file (or
// says why not in `opened`). False when the store stays in memory only.
bool StoredSettings::judgeWalBeside(const std::string& path, SettingsDatabase::Opened& opened) {
    using Status = SettingsDatabase::Status;
    const StoreSideFiles::Verdict beside = StoreSideFiles::judgeWal(path);
    if (beside.wal == StoreSideFiles::Wal::Newer) {
        opened.status = Status::Newer;
        opened.reason = beside.reason;
        return true;
    }
    if (beside.wal == StoreSideFiles::Wal::Foreign) {
        const std::string moved = moveForeignWal(path);
        if (moved.empty()) {
            Log::write(kTag, fileName(path) + "-wal belongs to another database and cannot be "
                                              "moved aside; settings stay in memory only");
            return false;
        }
        Log::write(kTag, fileName(path) + "-wal belongs to another database (" + beside.reason +
                             "); moved it to " + moved + " and kept the settings");
    }
    if (beside.wal == StoreSideFiles::Wal::FileNotOurs) {
        // Moved with its WAL unread, so nothing is folded into the file on the way.
        opened.status = Status::NotOurs;
        opened.reason = beside.reason;
    } else {
        opened = SettingsDatabase::open(path);
    }
    return true;
}

// Moves a file that is not ours aside and starts a new one in its place. False when
// it cannot be moved and the store stays in memory only.
bool StoredSettings::replaceDamaged(const std::string& path, SettingsDatabase::Opened& opened) {
    const std::string reason = opened.reason;
    opened = {}; // the connection must be closed before the file moves
    const std::string moved = moveAside(path);
    if (moved.empty()) {
        Log::write(kTag, fileName(path) + " is not a readable settings store (" + reason +
                             ") and cannot be moved aside; settings stay in memory only");
        return false;
    }
    Log::write(kTag, fileName(path) + " is not a readable settings store (" + reason +
                         "); moved it to " + moved + " and starting with defaults");
    opened = SettingsDatabase::open(path);
    return true;
}

// Another program holds the file locked (a tool in a transaction): its settings are
// read from a copy, which a lock does not stop, and the file is tried again later.
void StoredSettings::readWhileLocked(const std::string& path) {
    waitingForFile_ = true;
    SettingsDatabase::Opened copy = StoreSideFiles::readCopy(path);
    for (auto& [key, value] : copy.rows)
        values_.insert_or_assign(std::move(key), std::move(value));
    Log::write(kTag, fileName(path) + " is locked by another program; " +
                         (copy.status == SettingsDatabase::Status::Ready
                              ? std::string("read its settings from a copy")
                              : "its settings could not be read (" + copy.reason + ")") +
                         ", and saving when it is free");
}

void StoredSettings::take(SettingsDatabase::Opened opened) {
    db_ = std::move(opened.db);
    for (auto& [key, value] : opened.rows) {
        // What the game set while the file was locked wins over what the file holds.
        if (!unsaved_.contains(key))
            values_.insert_or_assign(std::move(key), std::move(value));
    }
    if (db_->readOnly()) {
        failing_ = true;
        Log::write(kTag, fileName(path_) + " cannot be written (read-only); settings are kept in "
                                           "memory until it can be");
    }
}

void StoredSettings::retryPending() {
    if (!loaded_ || (!waitingForFile_ && unsaved_.empty()))
        return;
    const double now = FrameClock::instance().now();
    // Once a second of game time; a clock that went back (a new run) starts again.
    if (now >= lastRetry_ && now - lastRetry_ < kRetrySeconds)
        return;
    lastRetry_ = now;
    saveWhatWaits();
}

// One more try at what is kept in memory only: a file that was locked, writes that failed.
void StoredSettings::saveWhatWaits() {
    if (waitingForFile_) {
        SettingsDatabase::Opened opened = SettingsDatabase::open(path_);
        if (opened.status != SettingsDatabase::Status::Ready)
            return;
        waitingForFile_ = false;
        take(std::move(opened));
        Log::write(kTag, fileName(path_) + " is free again; saving the settings");
    }
    if (!db_ || unsaved_.empty())
        return;
    if (db_->readOnly() && !reopenWritable())
        return;
    retryUnsaved();
    failing_ = !unsaved_.empty();
}

template <class T> const T* StoredSettings::find(std::string_view key) {
    ensureOpen();
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
}

bool StoredSettings::getBool(std::string_view key, bool def) {
    const bool* value = find<bool>(key);
    return value ? *value : def;
}

std::int32_t StoredSettings::getInt(std::string_view key, std::int32_t def) {
    const std::int32_t* value = find<std::int32_t>(key);
    return value ? *value : def;
}

std::string StoredSettings::getString(std::string_view key, std::string_view def) {
    const std::string* value = find<std::string>(key);
    return value ? *value : std::string(def);
}

void StoredSettings::setBool(std::string_view key, bool value) {
    const bool saved = store(key, value);
    traceSet(key, "bool", value, saved);
}

void StoredSettings::setInt(std::string_view key, std::int32_t value) {
    const bool saved = store(key, value);
    traceSet(key, "int", value, saved);
}

void StoredSettings::setString(std::string_view key, std::string_view value) {
    const bool saved = store(key, std::string(value));
    traceSet(key, "string", tracedText(path_, value), saved);
}

// Memory first: whatever happens to the file, the game reads what it set.
bool StoredSettings::store(std::string_view key, Value value) {
    ensureOpen();
    auto it = values_.find(key);
    if (it == values_.end()) {
        it = values_.emplace(std::string(key), std::move(value)).first;
    } else {
        it->second = std::move(value);
    }
    return persist(it->first, it->second);
}

bool StoredSettings::persist(const std::string& key, const Value& value) {
    if (waitingForFile_) {
        unsaved_.insert(key); // saved once the other program lets the file go
        return false;
    }
    if (!db_)
        return false; // memory only; open() said so once
    if (db_->readOnly() && !reopenWritable()) {
        unsaved_.insert(key);
        return false;
    }
    if (!db_->write(key, value)) {
        unsaved_.insert(key);
        // One line when the file stops taking writes, not one per set.
        if (!failing_)
            Log::write(kTag, "could not save \"" + key + "\" (" + db_->lastError() +
                                 "); keeping it and later values in memory until the file "
                                 "takes writes again");
        failing_ = true;
        return false;
    }
#ifdef __EMSCRIPTEN__
    // The page's files are in memory: the commit lasts once copied to the browser's storage.
    BrowserPage::persistStorage();
#endif
    unsaved_.erase(key);
    retryUnsaved();
    failing_ = !unsaved_.empty();
    return true;
}

// A read-only connection stays read-only: once the file can be written again (its
// permissions were given back), a new connection takes over. Memory stays what the
// game set; the rows the file holds are not read again.
bool StoredSettings::reopenWritable() {
    if (::access(path_.c_str(), W_OK) != 0)
        return false;
    StoreSideFiles::matchPermissions(path_);
    db_.reset();
    SettingsDatabase::Opened opened = SettingsDatabase::open(path_);
    if (opened.status != SettingsDatabase::Status::Ready)
        return false; // memory only from here on; the line was said when writes stopped
    db_ = std::move(opened.db);
    return !db_->readOnly();
}

// The file takes writes again (space was freed): save what failed before.
void StoredSettings::retryUnsaved() {
    for (auto it = unsaved_.begin(); it != unsaved_.end();) {
        const auto value = values_.find(*it);
        if (value != values_.end() && !db_->write(*it, value->second))
            return;
        it = unsaved_.erase(it);
    }
}

} // namespace engine
