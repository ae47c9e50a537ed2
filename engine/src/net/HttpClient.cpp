/*
 * Wraps each request in an HttpTransfer and hands it to the CurlMulti the client owns, which
 * downloaders built on the same client share. Sending only queues: transfers start, move and
 * complete inside poll(), so nothing progresses unless the owner keeps calling it.
 */
#include "engine/net/HttpClient.h"

#include "CurlMulti.h"
#include "HttpTransfer.h"
#include "engine/base/Trace.h"

#include <chrono>
#include <memory>
#include <utility>

namespace engine {

HttpClient& HttpClient::instance() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() : multi_(std::make_unique<CurlMulti>()) {
    multi_->setDefaultConnectTimeout(kDefaultConnectTimeoutSeconds);
}

HttpClient::~HttpClient() = default;

void HttpClient::send(HttpRequest request) {
    Trace::instance().emit("http_request", {{"url", request.url}, {"tag", request.tag}});
    multi_->add(std::make_unique<HttpTransfer>(std::move(request), maxBodyBytes_));
}

void HttpClient::setConnectTimeout(double seconds) {
    multi_->setDefaultConnectTimeout(seconds);
}

double HttpClient::connectTimeout() const {
    return multi_->defaultConnectTimeout();
}

void HttpClient::setOffline(bool offline) {
    multi_->setOffline(offline);
}

bool HttpClient::offline() const {
    return multi_->offline();
}

void HttpClient::poll() {
    multi_->poll();
}

std::size_t HttpClient::pending() const {
    return multi_->pending();
}

bool HttpClient::drainForTests(double maxSeconds) {
    // The wall clock is read here only because this waits for real sockets.
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(maxSeconds));
    constexpr int kWaitSliceMs = 50;
    // Starts what is queued first, because wait() returns at once while nothing is running.
    poll();
    while (multi_->pending() > 0) {
        // Tested between slices, so the deadline can be overrun by a slice plus the time callbacks
        // take. Requests queued by callbacks are waited for as well.
        if (Clock::now() >= deadline)
            return false;
        multi_->wait(kWaitSliceMs);
        poll();
    }
    return true;
}

} // namespace engine
