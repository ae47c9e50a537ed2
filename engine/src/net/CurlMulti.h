#pragma once

#include "CurlTransfer.h"

#include <cstddef>
#include <curl/curl.h>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

// The one libcurl multi handle of a client. Transfers are queued, started and
// finished only inside poll(), so every completion runs on the caller's thread
// and never from inside add(). A web page has no sockets: there the same class
// moves its transfers with the page's fetch (BrowserFetch.cpp instead of
// CurlMulti.cpp), where the other host must allow the page's origin (CORS).
class CurlMulti {
public:
    CurlMulti();
    ~CurlMulti();
    CurlMulti(const CurlMulti&) = delete;
    CurlMulti& operator=(const CurlMulti&) = delete;

    void add(std::unique_ptr<CurlTransfer> transfer) { queued_.push_back(std::move(transfer)); }
    // Starts queued transfers, moves running ones along without waiting, and
    // finishes those that are done.
    void poll();
    // Sleeps until a socket is ready or `milliseconds` pass (tests and headless runs only).
    void wait(int milliseconds);
    std::size_t pending() const;

    void setDefaultConnectTimeout(double seconds) { defaultConnectTimeout_ = seconds; }
    double defaultConnectTimeout() const { return defaultConnectTimeout_; }
    void setOffline(bool offline) { offline_ = offline; }
    bool offline() const { return offline_; }

private:
    struct Finished {
        std::unique_ptr<CurlTransfer> transfer;
        TransferOutcome outcome;
    };
    void startQueued(std::vector<Finished>& done);
    void collectFinished(std::vector<Finished>& done);

#ifndef __EMSCRIPTEN__
    CURLM* multi_ = nullptr;
#endif
    std::vector<std::unique_ptr<CurlTransfer>> queued_;
    std::unordered_map<CURL*, std::unique_ptr<CurlTransfer>> running_;
#ifdef __EMSCRIPTEN__
    // The browser build's transfers, by the number the page's fetch knows them by
    // (BrowserFetch.cpp).
    std::unordered_map<int, std::unique_ptr<CurlTransfer>> fetching_;
    int nextFetch_ = 1;
#endif
    double defaultConnectTimeout_ = 10;
    bool offline_ = false;
    bool polling_ = false;
};

} // namespace engine
