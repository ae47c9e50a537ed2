#include "engine/settings/StoredSettings.h"

#include "engine/base/BrowserPage.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/files/FileSystem.h"
#include "settings/SettingsDatabase.h"
#include "settings/StoreSideFiles.h"

#include <filesystem>
#include <system_error>
#include <unistd.h>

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

// Renames path to path.corrupt, replacing an older one. The WAL and shared-memory
// files go first and along with it: a WAL left beside a new file would be
// replayed into it, and one left beside the moved file keeps it readable.
// Returns false when the file is still at path.
bool moveAside(const std::string& path) {
    const std::string target = path + kAsideSuffix;
    std::error_code ignored;
    for (const char* side : StoreSideFiles::kSuffixes) {
        fs::remove(target + side, ignored);
        if (!fs::exists(path + side, ignored))
            continue;
        std::error_code ec;
        fs::rename(path + side, target + side, ec);
        if (ec)
            fs::remove(path + side, ignored);
    }
    std::error_code ec;
    fs::rename(path, target, ec);
    return !ec;
}

// A WAL that is not the file's own goes, with its index, to path-wal.foreign and
// path-shm.foreign, and the file opens without it. False when it is still in place.
bool moveForeignWal(const std::string& path) {
    std::error_code ignored;
    for (const char* side : StoreSideFiles::kSuffixes) {
        const std::string name = path + side;
        if (!fs::exists(name, ignored))
            continue;
        std::error_code ec;
        fs::rename(name, name + kForeignSuffix, ec);
        if (ec)
            return false;
    }
    return true;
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
    db_.reset();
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
    StoreSideFiles::matchPermissions(path);
    const StoreSideFiles::Verdict beside = StoreSideFiles::judgeWal(path);
    SettingsDatabase::Opened opened;
    if (beside.wal == StoreSideFiles::Wal::Foreign) {
        if (!moveForeignWal(path)) {
            Log::write(kTag, fileName(path) + "-wal belongs to another database and cannot be "
                                              "moved aside; settings stay in memory only");
            return;
        }
        Log::write(kTag, fileName(path) + "-wal belongs to another database (" + beside.reason +
                             "); moved it to " + fileName(path) + "-wal" + kForeignSuffix +
                             " and kept the settings");
    }
    if (beside.wal == StoreSideFiles::Wal::FileNotOurs) {
        // Moved with its WAL unread, so nothing is folded into the file on the way.
        opened.status = Status::NotOurs;
        opened.reason = beside.reason;
    } else {
        opened = SettingsDatabase::open(path);
    }
    if (opened.status == Status::NotOurs) {
        const std::string reason = opened.reason;
        opened = {}; // the connection must be closed before the file moves
        if (!moveAside(path)) {
            Log::write(kTag, fileName(path) + " is not a readable settings store (" + reason +
                                 ") and cannot be moved aside; settings stay in memory only");
            return;
        }
        Log::write(kTag, fileName(path) + " is not a readable settings store (" + reason +
                             "); moved it to " + fileName(path) + kAsideSuffix +
                             " and starting with defaults");
        opened = SettingsDatabase::open(path);
    }
    if (opened.status != Status::Ready) {
        Log::write(kTag, "cannot open " + fileName(path) + " (" + opened.reason +
                             "); settings stay in memory only");
        return;
    }
    db_ = std::move(opened.db);
    for (auto& [key, value] : opened.rows)
        values_.insert_or_assign(std::move(key), std::move(value));
    if (db_->readOnly()) {
        failing_ = true;
        Log::write(kTag, fileName(path) + " cannot be written (read-only); settings are kept in "
                                          "memory until it can be");
    }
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
