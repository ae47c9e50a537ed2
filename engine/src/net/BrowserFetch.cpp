#ifdef __EMSCRIPTEN__

// CurlMulti in a web page: no sockets for libcurl, so every transfer is the
// page's fetch. The rules stay those of CurlTransfer: http and https only (a
// fetch knows no other), redirects followed, the body cap, success only for a
// 2xx body, a connect time-out. The other host must allow the page's origin
// (CORS); one that does not fails like an unreachable host, so the game behaves
// as on a device without a network. No cookies, no referrer.

#include "CurlMulti.h"

#include <emscripten.h>
#include <string>
#include <vector>

namespace engine {

namespace {

// A transfer that delivers nothing for this long is given up, as CurlTransfer's
// stall limit does.
constexpr double kStallMilliseconds = 30000;

// The page keeps each fetch's state in Module.snuggleFetches[id] until taken.
EM_JS(void, jsFetchStart,
      (int id, const char* address, double connectMs, double totalMs, double maxBytes,
       double stallMs),
      {
          var fetches = Module.snuggleFetches || (Module.snuggleFetches = {});
          var entry = {done : false, status : 0, failure : "", why : "", bytes : null};
          fetches[id] = entry;
          var controller = new AbortController();
          var reason = "";
          var stop = function(why) {
              reason = why;
              controller.abort();
          };
          var connectTimer = setTimeout(
              function() { stop("timeout"); }, connectMs);
          var totalTimer = totalMs > 0 ? setTimeout(
                                             function() { stop("timeout"); }, totalMs)
                                       : 0;
          var finish = function(failure, why) {
              clearTimeout(connectTimer);
              clearTimeout(totalTimer);
              entry.failure = failure;
              entry.why = why;
              entry.done = true;
          };
          fetch(UTF8ToString(address), {
              method : "GET",
              mode : "cors",
              credentials : "omit",
              redirect : "follow",
              referrerPolicy : "no-referrer",
              cache : "no-store",
              signal : controller.signal
          })
              .then(function(response) {
                  clearTimeout(connectTimer);
                  entry.status = response.status;
                  var announced = Number(response.headers.get("Content-Length"));
                  if (maxBytes > 0 && announced > maxBytes) {
                      stop("toolarge");
                      return finish("toolarge", "");
                  }
                  var reader = response.body.getReader();
                  var parts = [];
                  var size = 0;
                  var stallTimer = 0;
                  var next = function() {
                      clearTimeout(stallTimer);
                      stallTimer = setTimeout(
                          function() { stop("timeout"); }, stallMs);
                      return reader.read().then(function(part) {
                          if (part.done) {
                              clearTimeout(stallTimer);
                              var bytes = new Uint8Array(size);
                              var at = 0;
                              parts.forEach(function(p) {
                                  bytes.set(p, at);
                                  at += p.byteLength;
                              });
                              entry.bytes = bytes;
                              return finish("", "");
                          }
                          size += part.value.byteLength;
                          if (maxBytes > 0 && size > maxBytes) {
                              clearTimeout(stallTimer);
                              stop("toolarge");
                              return finish("toolarge", "");
                          }
                          parts.push(part.value);
                          return next();
                      });
                  };
                  return next();
              })
              .catch(function(error) {
                  if (entry.done)
                      return;
                  if (reason)
                      return finish(reason, reason == "timeout" ? "no answer in time" : "");
                  // A refused connection, an unknown host and a host that does not allow this
                  // page's origin look the same from here.
                  finish("connection", String(error && error.message || error));
              });
      });

// -1 while running; else the body's length (0 on failure), with the status and
// what went wrong (0 none, 1 connection, 2 timeout, 3 too large) written out.
EM_JS(int, jsFetchResult, (int id, long* status, int* failure), {
    var entry = (Module.snuggleFetches || {})[id];
    if (!entry)
        return 0;
    if (!entry.done)
        return -1;
    HEAP32[status >> 2] = entry.status;
    var codes = {"" : 0, "connection" : 1, "timeout" : 2, "toolarge" : 3};
    HEAP32[failure >> 2] = entry.failure in codes ? codes[entry.failure] : 1;
    return entry.bytes ? entry.bytes.length : 0;
});

// Copies the body to `into`, writes what went wrong as text, and forgets the fetch.
EM_JS(void, jsFetchTake, (int id, char* into, char* why, int whySize), {
    var entry = (Module.snuggleFetches || {})[id];
    if (!entry)
        return;
    if (entry.bytes)
        HEAPU8.set(entry.bytes, into);
    stringToUTF8(entry.why || "", why, whySize);
    delete Module.snuggleFetches[id];
});

EM_JS(void, jsFetchForget, (int id), {
    if (Module.snuggleFetches)
        delete Module.snuggleFetches[id];
});

NetError failureOf(int code) {
    switch (code) {
    case 0:
        return NetError::None;
    case 2:
        return NetError::Timeout;
    case 3:
        return NetError::TooLarge;
    default:
        return NetError::Connection;
    }
}

} // namespace

CurlMulti::CurlMulti() = default;

CurlMulti::~CurlMulti() {
    // Unfinished fetches are dropped without a completion; each cleans up after itself.
    for (auto& [id, transfer] : fetching_)
        jsFetchForget(id);
    fetching_.clear();
    queued_.clear();
}

void CurlMulti::poll() {
    if (polling_)
        return;
    polling_ = true;
    std::vector<Finished> done;
    startQueued(done);
    collectFinished(done);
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
        } else if (transfer->prepareWithoutCurl(failure)) {
            const TransferLimits& limits = transfer->limits();
            const double connect = limits.connectTimeoutSeconds > 0 ? limits.connectTimeoutSeconds
                                                                    : defaultConnectTimeout_;
            const int id = nextFetch_++;
            jsFetchStart(id, transfer->url().c_str(), connect * 1000.0,
                         limits.timeoutSeconds * 1000.0, static_cast<double>(limits.maxBytes),
                         kStallMilliseconds);
            fetching_.emplace(id, std::move(transfer));
            continue;
        }
        done.push_back({std::move(transfer), std::move(failure)});
    }
}

void CurlMulti::collectFinished(std::vector<Finished>& done) {
    for (auto it = fetching_.begin(); it != fetching_.end();) {
        long status = 0;
        int failure = 0;
        const int length = jsFetchResult(it->first, &status, &failure);
        if (length < 0) {
            ++it;
            continue;
        }
        std::vector<char> body(static_cast<std::size_t>(length));
        char why[256] = {};
        jsFetchTake(it->first, body.data(), why, sizeof why);
        std::unique_ptr<CurlTransfer> transfer = std::move(it->second);
        it = fetching_.erase(it);
        const NetError error = failureOf(failure);
        // The cap and the sink have their say as the body is handed over.
        if (error == NetError::None && !body.empty())
            transfer->receive(body.data(), body.size());
        TransferOutcome outcome = transfer->outcomeOf(status, error, why);
        done.push_back({std::move(transfer), std::move(outcome)});
    }
}

std::size_t CurlMulti::pending() const {
    return queued_.size() + fetching_.size();
}

void CurlMulti::wait(int milliseconds) {
    (void)milliseconds; // a page cannot wait: its fetches move on between frames
}

} // namespace engine

#endif
