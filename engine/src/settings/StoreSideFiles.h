#pragma once

#include <string>

namespace engine {

struct SettingsDatabaseOpened;

// What lies beside a settings file before SQLite opens it. SQLite folds any WAL it
// finds at "<file>-wal" into the file on open, and a WAL of another database folded
// into ours damages it; a -wal or -shm left without write permission makes every
// later connection read-only. Both are settled here first.
class StoreSideFiles {
public:
    enum class Wal {
        None,        // no WAL, or an empty one
        Ours,        // folding it in leaves a store of ours
        Foreign,     // the file alone is ours, with the WAL it is not: the WAL is someone else's
        FileNotOurs, // the file itself is damaged or foreign, with or without the WAL
        Newer,       // with its WAL the file is a store of a later version: leave both alone
        Unknown,     // could not tell (no room for the check, no permission)
    };
    // The files SQLite keeps beside "<file>": its WAL and the WAL's shared-memory index.
    static constexpr const char* kSuffixes[] = {"-wal", "-shm"};

    struct Verdict {
        Wal wal = Wal::None;
        std::string reason; // why Foreign or FileNotOurs
    };

    // Judges the WAL on copies of the files beside them, so the real file is not
    // touched. Costs a copy of the file and its WAL, and only when a WAL is left
    // (the game did not close cleanly).
    static Verdict judgeWal(const std::string& path);
    // The settings of a file another program holds locked, read from a copy of it and
    // of its WAL or rollback journal (whose rollback undoes what the other program has
    // written but not committed). Nothing in the copy's folder is left behind.
    static SettingsDatabaseOpened readCopy(const std::string& path);
    // A -wal or -shm of ours that cannot be written while the file can (the file was
    // made read-only and writable again) gets the file's permissions back.
    static void matchPermissions(const std::string& path);
};

} // namespace engine
