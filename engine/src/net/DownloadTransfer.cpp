#include "DownloadTransfer.h"

#include "DownloadHandlers.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/files/FileSystem.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace engine {

namespace {

// The trace names a file by where it lies under the writable directory, so
// traces of runs with different directories compare equal.
std::string tracedPath(const std::string& storagePath) {
    const std::string& writable = FileSystem::instance().writablePath();
    if (!writable.empty() && storagePath.compare(0, writable.size(), writable) == 0) {
        return storagePath.substr(writable.size());
    }
    return std::filesystem::path(storagePath).filename().string();
}

} // namespace

DownloadTransfer::DownloadTransfer(std::shared_ptr<const DownloadTask> task,
                                   std::weak_ptr<DownloadHandlers> handlers, TransferLimits limits)
    : CurlTransfer(task->requestURL, limits), task_(std::move(task)),
      handlers_(std::move(handlers)) {}

DownloadTransfer::~DownloadTransfer() {
    discard();
}

bool DownloadTransfer::openSink(std::string& why) {
    const std::filesystem::path target(task_->storagePath);
    if (task_->storagePath.empty() || !target.has_filename()) {
        why = "no storage path";
        return false;
    }
    // A relative path would land wherever the game was started from: the game has no
    // folder of its own this run (no home), so it keeps no download.
    if (!target.is_absolute()) {
        why = "no folder for the game's files";
        return false;
    }
    std::error_code ec;
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), ec);
    // A unique name, because the same file can be downloading twice at once
    // (two replies of the same feed); whichever finishes last is kept.
    std::string pattern = task_->storagePath + ".part-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        why = std::string("cannot create a temporary file: ") + std::strerror(errno);
        return false;
    }
    tempPath_ = pattern;
    file_ = fdopen(fd, "wb");
    if (!file_) {
        close(fd);
        why = "cannot open the temporary file";
        return false;
    }
    return true;
}

bool DownloadTransfer::consume(const char* data, std::size_t size) {
    return std::fwrite(data, 1, size, file_) == size;
}

bool DownloadTransfer::commit(std::string& why) {
    const bool written = std::fclose(file_) == 0;
    file_ = nullptr;
    // No fsync: a picture lost to a power cut is simply fetched again next launch,
    // and rename() never exposes a half-written file under the storage path.
    if (!written || std::rename(tempPath_.c_str(), task_->storagePath.c_str()) != 0) {
        why = std::string("cannot move the file into place: ") + std::strerror(errno);
        return false;
    }
    tempPath_.clear();
    return true;
}

void DownloadTransfer::discard() {
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
    if (!tempPath_.empty())
        std::remove(tempPath_.c_str());
    tempPath_.clear();
}

void DownloadTransfer::finish(const TransferOutcome& outcome) {
    TransferOutcome result = outcome;
    std::string why;
    if (result.ok() && !commit(why))
        result = TransferOutcome::failure(NetError::File, why);
    discard();
    Trace::instance().emit("download", {{"url", task_->requestURL},
                                        {"path", tracedPath(task_->storagePath)},
                                        {"ok", result.ok()}});
    if (!result.ok()) {
        Log::format("net", "download of %s failed: %s", tracedPath(task_->storagePath).c_str(),
                    result.text.c_str());
    }
    report(result);
}

void DownloadTransfer::report(const TransferOutcome& outcome) {
    const std::shared_ptr<DownloadHandlers> handlers = handlers_.lock();
    if (!handlers)
        return;
    --handlers->running;
    // Copies, so a handler may install a new pair without destroying itself mid-call.
    if (outcome.ok()) {
        Downloader::SuccessHandler onSuccess = handlers->onSuccess;
        if (onSuccess)
            onSuccess(*task_);
    } else {
        Downloader::ErrorHandler onError = handlers->onError;
        if (onError)
            onError(*task_, outcome.error, outcome.text);
    }
}

} // namespace engine
