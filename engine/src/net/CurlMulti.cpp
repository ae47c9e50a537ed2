#ifndef __EMSCRIPTEN__ // a page fetches instead: BrowserFetch.cpp

#include "CurlMulti.h"

#include "engine/base/Log.h"

namespace engine {

namespace {

bool initialiseCurl() {
    // Once per process and before any handle; libcurl is left initialised until exit.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

} // namespace

CurlMulti::CurlMulti() {
    if (initialiseCurl())
        multi_ = curl_multi_init();
    if (!multi_)
        Log::write("net", "libcurl could not start: every transfer will fail");
}

CurlMulti::~CurlMulti() {
    // Unfinished transfers are dropped without a completion; each cleans up after itself.
    for (auto& [easy, transfer] : running_)
        curl_multi_remove_handle(multi_, easy);
    running_.clear();
    queued_.clear();
    if (multi_)
        curl_multi_cleanup(multi_);
}

void CurlMulti::poll() {
    // A completion that polls again must not finish transfers under the outer call.
    if (polling_)
        return;
    polling_ = true;
    std::vector<Finished> done;
    startQueued(done);
    if (!running_.empty()) {
        int stillRunning = 0;
        curl_multi_perform(multi_, &stillRunning);
        collectFinished(done);
    }
    // Completions may queue new transfers; those start at the next poll.
    for (Finished& finished : done)
        finished.transfer->finish(finished.outcome);
    polling_ = false;
}

void CurlMulti::startQueued(std::vector<Finished>& done) {
    std::vector<std::unique_ptr<CurlTransfer>> queued;
    queued.swap(queued_);
    for (auto& transfer : queued) {
        TransferOutcome failure;
        if (offline_) {
            failure = TransferOutcome::failure(NetError::Offline, "network is switched off");
        } else if (!multi_) {
            failure = TransferOutcome::failure(NetError::Connection, "libcurl is not available");
        } else if (transfer->prepare(defaultConnectTimeout_, failure)) {
            if (curl_multi_add_handle(multi_, transfer->easy()) == CURLM_OK) {
                CURL* easy = transfer->easy();
                running_.emplace(easy, std::move(transfer));
                continue;
            }
            failure =
                TransferOutcome::failure(NetError::Connection, "could not start the transfer");
        }
        done.push_back({std::move(transfer), std::move(failure)});
    }
}

void CurlMulti::collectFinished(std::vector<Finished>& done) {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        // The message does not survive removing its handle, so read it first.
        CURL* easy = message->easy_handle;
        const CURLcode code = message->data.result;
        curl_multi_remove_handle(multi_, easy);
        auto found = running_.find(easy);
        if (found == running_.end())
            continue;
        std::unique_ptr<CurlTransfer> transfer = std::move(found->second);
        running_.erase(found);
        TransferOutcome outcome = transfer->outcome(code);
        done.push_back({std::move(transfer), std::move(outcome)});
    }
}

std::size_t CurlMulti::pending() const {
    return queued_.size() + running_.size();
}

void CurlMulti::wait(int milliseconds) {
    if (!multi_ || running_.empty())
        return;
    curl_multi_poll(multi_, nullptr, 0, milliseconds, nullptr);
}

} // namespace engine

#endif
