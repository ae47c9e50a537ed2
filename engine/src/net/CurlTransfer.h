#pragma once

#include "engine/net/NetError.h"

#include <cstddef>
#include <cstdint>
#include <curl/curl.h>
#include <string>

namespace engine {

struct TransferLimits {
    double connectTimeoutSeconds = 0; // 0: the multi's default
    double timeoutSeconds = 0;        // 0: no overall limit (stalls still end the transfer)
    std::size_t maxBytes = 0;         // 0: no cap
};

struct TransferOutcome {
    NetError error = NetError::None;
    long status = 0;
    std::string text;
    std::uint64_t bytes = 0;

    bool ok() const { return error == NetError::None; }
    static TransferOutcome failure(NetError error, std::string text) {
        TransferOutcome out;
        out.error = error;
        out.text = std::move(text);
        return out;
    }
};

// One libcurl easy handle with the rules every transfer of ours follows: http
// and https only (redirects too), no signals, a body cap enforced as bytes
// arrive, and success only for a complete 2xx body. Subclasses decide where
// the body goes and what happens when the transfer is over.
class CurlTransfer {
public:
    CurlTransfer(std::string url, TransferLimits limits);
    virtual ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    const std::string& url() const { return url_; }
    CURL* easy() const { return easy_; }

    // Creates and configures the easy handle and opens the sink; on false,
    // `failure` says why the transfer cannot start.
    bool prepare(double defaultConnectTimeoutSeconds, TransferOutcome& failure);
    // What libcurl's result and the received bytes amount to.
    TransferOutcome outcome(CURLcode code) const;

    // The browser build's transport (BrowserFetch.cpp) moves the body with the
    // page's fetch instead of libcurl, under the same limits and into the same sink.
    bool prepareWithoutCurl(TransferOutcome& failure);
    const TransferLimits& limits() const { return limits_; }
    // Takes a piece of the body as libcurl's write callback does; false aborts.
    bool receive(const char* data, std::size_t size);
    // What the fetch's result (an HTTP status, or what went wrong) and the
    // received bytes amount to.
    TransferOutcome outcomeOf(long status, NetError failure, const std::string& why) const;
    // Called exactly once per transfer, from the multi's poll.
    virtual void finish(const TransferOutcome& outcome) = 0;

protected:
    virtual bool openSink(std::string& why) {
        (void)why;
        return true;
    }
    // Takes the next piece of the body; false aborts the transfer.
    virtual bool consume(const char* data, std::size_t size) = 0;

private:
    static std::size_t onWrite(char* data, std::size_t size, std::size_t count, void* self);
    bool configure(double connectTimeoutSeconds);

    std::string url_;
    TransferLimits limits_;
    CURL* easy_ = nullptr;
    std::uint64_t received_ = 0;
    bool overLimit_ = false;
    bool sinkFailed_ = false;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
};

} // namespace engine
