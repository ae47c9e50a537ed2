/*
 * Answers HTTP requests on the loopback address with canned replies, and supplies two kinds of
 * port that never answer: a closed one and one whose queue is full. An accept thread gives each
 * connection its own worker, which reads one request, counts it, picks the reply by path and
 * half-closes. Workers and tests share the hit counts and files under mutex_. The destructor stops
 * everything with a single byte in the stop pipe; nobody reads it, so it stays there and wakes the
 * accept loop and every waiting worker.
 */
#include "TestHttpServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace engine::test {

namespace {

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Binding to port 0 lets the kernel choose a free port, so test runs side by side do not collide;
// getsockname then tells which one it was. The socket is not listening yet, and the caller has to
// close it.
int boundSocket(int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("socket");
    sockaddr_in address = loopback(0);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        throw std::runtime_error("bind");
    }
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

// send() may take only part of the data, so the loop goes on from where it stopped. MSG_NOSIGNAL
// turns a vanished client into an error return; without it SIGPIPE would end the test program.
bool sendAll(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false; // the client gave up, which several tests expect
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads up to the end of the request head and returns the request path.
std::string readRequestPath(int fd) {
    std::string head;
    char buffer[1024];
    // The blank line can be split between two reads, so the whole head is searched each time. The
    // size limit ends the loop for a client that never sends one.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 16384) {
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return {};
        head.append(buffer, static_cast<std::size_t>(n));
    }
    // For "GET /ok HTTP/1.1" the spaces are at 3 and 7, which gives substr(4, 3), "/ok".
    const std::size_t start = head.find(' ');
    const std::size_t end = head.find(' ', start + 1);
    if (start == std::string::npos || end == std::string::npos)
        return {};
    return head.substr(start + 1, end - start - 1);
}

// Every header passed in must bring its own line end; the last one added here is the blank line
// that closes the head.
std::string reply(const std::string& status, const std::string& headers) {
    return "HTTP/1.1 " + status + "\r\nConnection: close\r\n" + headers + "\r\n";
}

std::string withLength(const std::string& status, const std::string& body) {
    return reply(status, "Content-Length: " + std::to_string(body.size()) + "\r\n") + body;
}

// Sizes go out in hexadecimal: 40000 bytes become chunks of 4000, 4000 and 1c40 (16384, 16384 and
// 7232). An empty body skips the loop, as a chunk of size 0 is what marks the end.
std::string chunked(const std::string& body) {
    constexpr std::size_t kChunk = 16 * 1024;
    std::string out = reply("200 OK", "Transfer-Encoding: chunked\r\n");
    char size[32];
    for (std::size_t at = 0; at < body.size(); at += kChunk) {
        const std::string piece = body.substr(at, kChunk);
        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        out += size + piece + "\r\n";
    }
    return out + "0\r\n\r\n";
}

bool sizedPath(const std::string& path, const std::string& prefix, std::size_t& size) {
    if (path.compare(0, prefix.size(), prefix) != 0)
        return false;
    size = std::stoul(path.substr(prefix.size()));
    return true;
}

} // namespace

TestHttpServer::TestHttpServer() {
    listenFd_ = boundSocket(port_);
    if (listen(listenFd_, 64) != 0 || pipe2(stopPipe_, O_CLOEXEC) != 0) {
        throw std::runtime_error("listen");
    }
    // Started last, because the thread uses the listening socket and the stop pipe at once.
    acceptor_ = std::thread([this] { acceptLoop(); });
}

// The order matters. Once the acceptor is joined no new worker can appear, so the swapped list is
// complete. The workers are joined without the lock, since handle() takes it, and the descriptors
// are closed only when no thread polls them any more.
TestHttpServer::~TestHttpServer() {
    (void)!write(stopPipe_[1], "x", 1);
    acceptor_.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    for (std::thread& worker : workers)
        worker.join();
    close(listenFd_);
    close(stopPipe_[0]);
    close(stopPipe_[1]);
}

std::string TestHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int TestHttpServer::hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const auto found = hits_.find(path);
    return found == hits_.end() ? 0 : found->second;
}

// The bytes depend only on their index (a, h, o, v, c, ...), so a test can build the same body
// again and compare. The pattern repeats every 26 bytes.
std::string TestHttpServer::body(std::size_t size) {
    std::string out(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        out[i] = static_cast<char>('a' + (i * 7) % 26);
    return out;
}

void TestHttpServer::acceptLoop() {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    for (;;) {
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        // Checked before the listening socket, so a stop wins over a connection that is waiting.
        if (fds[1].revents)
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::lock_guard lock(mutex_);
        workers_.emplace_back([this, fd] {
            handle(fd);
            close(fd);
        });
    }
}

// Returns when the client sends something, closes or fails, or when the server stops. It reads
// nothing itself; a poll broken off by a signal is started again.
void TestHttpServer::waitForStopOrHangUp(int fd) const {
    pollfd fds[2] = {{fd, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    while (::poll(fds, 2, -1) < 0 && errno == EINTR) {
    }
}

void TestHttpServer::handle(int fd) {
    const std::string path = readRequestPath(fd);
    {
        std::lock_guard lock(mutex_);
        // Counted before any reply is sent, so a test that has its answer already sees the hit.
        ++hits_[path];
    }
    std::size_t size = 0;
    std::string file;
    bool isFile = false;
    {
        // The content is copied under the lock and sent after it, so a slow client does not hold
        // up setFile() or other workers. Files are tried first and can therefore replace a
        // built-in path such as /ok.
        std::lock_guard lock(mutex_);
        if (auto it = files_.find(path); it != files_.end()) {
            file = it->second;
            isFile = true;
        }
    }
    if (isFile) {
        sendAll(fd, withLength("200 OK", file));
    } else if (path == "/ok") {
        sendAll(fd, withLength("200 OK", "hello puppy"));
    } else if (path == "/missing") {
        sendAll(fd, withLength("404 Not Found", "no such page"));
    } else if (sizedPath(path, "/bytes/", size)) {
        sendAll(fd, withLength("200 OK", body(size)));
    } else if (sizedPath(path, "/stream/", size)) {
        // Neither a length nor chunks: the body ends where the connection does, at the half-close
        // below.
        sendAll(fd, reply("200 OK", "") + body(size));
    } else if (sizedPath(path, "/chunked/", size)) {
        sendAll(fd, chunked(body(size)));
    } else if (path == "/truncated") {
        // Promises 1000 bytes and delivers 100, so the client meets the end of the stream 900
        // bytes early.
        sendAll(fd, reply("200 OK", "Content-Length: 1000\r\n") + body(100));
    } else if (path == "/silent") {
        waitForStopOrHangUp(fd);
    } else if (path == "/redirect") {
        sendAll(fd, reply("302 Found", "Location: /ok\r\nContent-Length: 0\r\n"));
    } else if (path == "/redirect-ftp") {
        sendAll(fd, reply("302 Found", "Location: ftp://127.0.0.1:1/x\r\nContent-Length: 0\r\n"));
    } else if (path == "/loop") {
        // Points back at itself; hits("/loop") tells how many times the client followed.
        sendAll(fd, reply("302 Found", "Location: /loop\r\nContent-Length: 0\r\n"));
    } else {
        sendAll(fd, withLength("404 Not Found", "unknown"));
    }
    // Half-close and drain, so the client reads the whole reply before the reset
    // an unread request byte would otherwise cause.
    shutdown(fd, SHUT_WR);
    waitForStopOrHangUp(fd);
}

void TestHttpServer::setFile(const std::string& path, std::string content) {
    std::lock_guard lock(mutex_);
    files_[path] = std::move(content);
}

void TestHttpServer::removeFile(const std::string& path) {
    std::lock_guard lock(mutex_);
    files_.erase(path);
}

// The port was free a moment ago and nothing listens on it, so a connection is refused as long as
// no other program takes it.
int closedPort() {
    int port = 0;
    close(boundSocket(port));
    return port;
}

// Nobody ever accepts here. The fillers connect without blocking and stay open to keep the queue
// full, which is why their descriptors are kept until the destructor.
FullBacklogListener::FullBacklogListener() {
    listenFd_ = boundSocket(port_);
    listen(listenFd_, 0);
    const sockaddr_in address = loopback(port_);
    auto connectQuietly = [&]() {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        return fd;
    };
    // Linux queues backlog + 1 connections; a few more leave no doubt.
    constexpr int kFillers = 4;
    for (int i = 0; i < kFillers; ++i)
        fillers_.push_back(connectQuietly());
    // Probe: a further handshake must stay unanswered for a while.
    const int probe = connectQuietly();
    pollfd fds{probe, POLLOUT, 0};
    // A poll result of 0 means 200 ms passed with no connection and no error, so blocks_ is true
    // only when a further client really is left waiting.
    blocks_ = ::poll(&fds, 1, 200) == 0;
    close(probe);
}

FullBacklogListener::~FullBacklogListener() {
    for (int fd : fillers_)
        close(fd);
    close(listenFd_);
}

std::string FullBacklogListener::url() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/ok";
}

} // namespace engine::test
