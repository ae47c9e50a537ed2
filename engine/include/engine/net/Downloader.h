#pragma once

#include "engine/net/DownloadTask.h"
#include "engine/net/NetError.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace engine {

struct DownloadHandlers;
class HttpClient;

// Downloads files into place. Each file is written to a temporary file beside
// its storage path and renamed over it only when it arrived in full, so a
// failed download never leaves a partial file (an older file there stays).
// Transfers run on the client's multi handle and finish inside its poll().
class Downloader {
public:
    using SuccessHandler = std::function<void(const DownloadTask&)>;
    using ErrorHandler =
        std::function<void(const DownloadTask&, NetError errorCode, const std::string& message)>;

    static constexpr std::size_t kDefaultMaxFileBytes = 8 * 1024 * 1024;

    // The client must outlive the downloader.
    explicit Downloader(HttpClient& client);
    Downloader();
    // Tasks still running finish without calling any handler (their temporary files are removed).
    ~Downloader();
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;

    // One pair for all tasks of this downloader, read when a task finishes:
    // installing a pair replaces the previous one for tasks already running.
    void setHandlers(SuccessHandler onSuccess, ErrorHandler onError);

    // Starts a download at the client's next poll(); exactly one handler call follows.
    std::shared_ptr<const DownloadTask> createDownloadFileTask(const std::string& url,
                                                               const std::string& storagePath,
                                                               const std::string& identifier = "");

    void setMaxFileBytes(std::size_t bytes) { maxFileBytes_ = bytes; }
    std::size_t maxFileBytes() const { return maxFileBytes_; }
    // 0: the client's connect time-out.
    void setConnectTimeout(double seconds) { connectTimeoutSeconds_ = seconds; }
    std::size_t pendingTasks() const;

private:
    HttpClient& client_;
    std::shared_ptr<DownloadHandlers> handlers_; // shared with the running tasks
    std::size_t maxFileBytes_ = kDefaultMaxFileBytes;
    double connectTimeoutSeconds_ = 0;
};

} // namespace engine
