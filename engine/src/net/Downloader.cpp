/*
 * Turns a URL and a storage path into a DownloadTransfer queued on the client's CurlMulti, and
 * keeps the handlers and the count of unfinished tasks in one shared DownloadHandlers. A transfer
 * refers to that pair only weakly, so destroying the downloader silences its tasks without
 * cancelling them.
 */
#include "engine/net/Downloader.h"

#include "CurlMulti.h"
#include "DownloadHandlers.h"
#include "DownloadTransfer.h"
#include "engine/net/HttpClient.h"

#include <utility>

namespace engine {

Downloader::Downloader(HttpClient& client)
    : client_(client), handlers_(std::make_shared<DownloadHandlers>()) {}

Downloader::Downloader() : Downloader(HttpClient::instance()) {}

Downloader::~Downloader() = default;

void Downloader::setHandlers(SuccessHandler onSuccess, ErrorHandler onError) {
    handlers_->onSuccess = std::move(onSuccess);
    handlers_->onError = std::move(onError);
}

std::shared_ptr<const DownloadTask>
Downloader::createDownloadFileTask(const std::string& url, const std::string& storagePath,
                                   const std::string& identifier) {
    auto task = std::make_shared<const DownloadTask>(DownloadTask{url, storagePath, identifier});
    TransferLimits limits;
    limits.connectTimeoutSeconds = connectTimeoutSeconds_;
    limits.maxBytes = maxFileBytes_;
    // Raised before queueing; DownloadTransfer::report() lowers it again on success and failure
    // alike.
    ++handlers_->running;
    client_.multi().add(std::make_unique<DownloadTransfer>(task, handlers_, limits));
    return task;
}

std::size_t Downloader::pendingTasks() const {
    return handlers_->running;
}

} // namespace engine
