#pragma once

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine::test {

// A small HTTP/1.1 server on 127.0.0.1 for the network tests, with the
// awkward answers a real server gives now and then. Each connection gets a
// thread of its own (test code only), and every connection is closed after
// one reply. Paths:
//   /ok              200 "hello puppy"
//   /missing         404 with a short page
//   /bytes/N         200 with N bytes and a Content-Length
//   /stream/N        200 with N bytes, no length, ended by closing
//   /chunked/N       200 with N bytes in chunks
//   /truncated       announces 1000 bytes, sends 100, closes
//   /silent          reads the request and never answers
//   /redirect        302 to /ok
//   /redirect-ftp    302 to an ftp: address (port 1 on this machine)
//   /loop            302 to itself
class TestHttpServer {
public:
    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path) const;
    int hits(const std::string& path) const;
    // Serves `content` at `path` with 200 (a file of a feed or a picture); replaces earlier
    // content.
    void setFile(const std::string& path, std::string content);
    void removeFile(const std::string& path);

    // The bytes /bytes/N and friends send: a fixed pattern, so a test can compare.
    static std::string body(std::size_t size);

private:
    void acceptLoop();
    void handle(int fd);
    void waitForStopOrHangUp(int fd) const;

    int listenFd_ = -1;
    int stopPipe_[2] = {-1, -1};
    int port_ = 0;
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::vector<std::thread> workers_;
    std::map<std::string, int> hits_;
    std::map<std::string, std::string> files_;
};

// A port on 127.0.0.1 that refuses connections: bound once, then closed.
int closedPort();

// A listener whose accept queue is full, so a new connection's handshake is
// never answered and the client waits for its connect time-out.
class FullBacklogListener {
public:
    FullBacklogListener();
    ~FullBacklogListener();
    FullBacklogListener(const FullBacklogListener&) = delete;
    FullBacklogListener& operator=(const FullBacklogListener&) = delete;

    // False where the kernel answers anyway (then the test skips).
    bool blocksNewConnections() const { return blocks_; }
    std::string url() const;

private:
    int listenFd_ = -1;
    int port_ = 0;
    std::vector<int> fillers_;
    bool blocks_ = false;
};

} // namespace engine::test
