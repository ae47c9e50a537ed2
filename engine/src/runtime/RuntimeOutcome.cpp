// How a run ends: the data directory's lock, a signal, and the exit status of a
// scripted or headless run that did not do all it was asked. Runtime.cpp runs the
// frames; these are the Runtime's decisions about its end, kept apart from them.
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/files/FileSystem.h"
#include "engine/runtime/Runtime.h"
#include "engine/settings/StoredSettings.h"
#include "runtime/DataDirectoryLock.h"
#include "runtime/ProcessSignals.h"

namespace engine {

bool Runtime::lockDataDirectory() {
    dataLock_ = std::make_unique<DataDirectoryLock>();
    if (dataLock_->acquire(FileSystem::instance().writablePath()) !=
        DataDirectoryLock::Result::InUse)
        return true; // held, or a folder that keeps nothing anyway
    error_ = "another copy of the game is using its data folder; close that one first, or "
             "give this one its own with --data-dir";
    finish(kExitInUse, "in use");
    return false;
}

// A run that was asked for something (a script, a headless run) says in its status
// whether it did all of it; a windowed game played by a child ends as it is closed.
bool Runtime::askedForARun() const {
    return hasScript_ || options_.headless;
}

// A SIGTERM or SIGINT ends the run between frames, as the end of a script would: every
// set has been committed by the time it returned, so the store is consistent, and the
// end record says whether it holds everything.
bool Runtime::stopOnSignal() {
    const int signal = ProcessSignals::pending();
    if (signal == 0)
        return false;
    signalled_ = true;
    // A windowed game stopped from outside ends like a closed window; a run that was
    // asked for something did not finish it.
    if (askedForARun())
        error_ =
            std::string("stopped by ") + ProcessSignals::name(signal) + " before the run was over";
    finish(askedForARun() ? kExitSignalBase + signal : kExitOk, ProcessSignals::name(signal));
    return true;
}

int Runtime::failedRunStatus(int status) const {
    if (status != kExitOk || !askedForARun())
        return status;
    // The trace file was opened by this run's boot, which cleared any earlier failure.
    if (!options_.traceFile.empty() && Trace::instance().writeFailed())
        return kExitTraceFailed;
    if (shotFailed_)
        return kExitShotFailed;
    return status;
}

const char* Runtime::settingsState() const {
    const StoredSettings& settings = StoredSettings::instance();
    if (!settings.isPersistent())
        return "memory only";
    return settings.hasUnsaved() ? "not all saved" : "saved";
}

// The end record is the trace's last: the file is closed with it, so nothing the game
// does on its way down follows it, and a trace that could not be written in full
// (a full disk, a closed pipe) turns the status of a run that asked for it.
void Runtime::endTrace() {
    Trace& trace = Trace::instance();
    trace.closeFile();
    if (options_.traceFile.empty() || !trace.writeFailed())
        return;
    Log::write("runtime", "the trace could not be written in full (" + trace.writeError() + ")");
    if (exitStatus_ == kExitOk && askedForARun())
        exitStatus_ = kExitTraceFailed;
}

} // namespace engine
