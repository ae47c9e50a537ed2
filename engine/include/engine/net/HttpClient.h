#pragma once

#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"

#include <cstddef>
#include <memory>

namespace engine {

class CurlMulti;

// HTTP GET over libcurl's multi interface, driven from the frame loop: nothing
// blocks and every callback runs inside poll() on the main thread. Downloaders
// built on this client share its transfers, so one poll() per frame serves both.
class HttpClient {
public:
    static constexpr std::size_t kDefaultMaxBodyBytes = 1024 * 1024;
    static constexpr double kDefaultConnectTimeoutSeconds = 10;

    static HttpClient& instance();

    HttpClient();
    ~HttpClient(); // drops unfinished requests without calling their callbacks
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Queues the request; it starts at the next poll(), so a connect time-out
    // set on the client right after send() still applies to it.
    void send(HttpRequest request);

    // Used by requests (and downloads) that leave their own connect time-out at 0.
    void setConnectTimeout(double seconds);
    double connectTimeout() const;
    // A body larger than this fails the request; applies to requests sent afterwards.
    void setMaxBodyBytes(std::size_t bytes) { maxBodyBytes_ = bytes; }
    std::size_t maxBodyBytes() const { return maxBodyBytes_; }
    // While offline every transfer fails at the next poll() without touching the network.
    void setOffline(bool offline);
    bool offline() const;

    // Once per frame: moves the transfers along and runs the callbacks of finished ones.
    void poll();
    // Requests and downloads queued or under way.
    std::size_t pending() const;
    // Tests and the headless runner only: waits on the sockets and polls until
    // nothing is pending or maxSeconds of wall-clock time have gone; true when all finished.
    bool drainForTests(double maxSeconds);

private:
    friend class Downloader;
    CurlMulti& multi() { return *multi_; }

    std::unique_ptr<CurlMulti> multi_;
    std::size_t maxBodyBytes_ = kDefaultMaxBodyBytes;
};

} // namespace engine
