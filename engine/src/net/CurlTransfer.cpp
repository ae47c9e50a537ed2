#include "CurlTransfer.h"

#include <cstdio>
#include <utility>

#ifdef __ANDROID__
#include <SDL_rwops.h>
#include <string>
#endif

namespace engine {

namespace {

// A handful is plenty for a feed host or an image host moving things around,
// and keeps a redirect loop short.
constexpr long kMaxRedirects = 5;
// A transfer that moves less than a byte a second for this long is given up,
// so a stalled server cannot keep a download (and its handler call) pending forever.
constexpr long kStallSeconds = 30;
constexpr const char* kAllowedProtocols = "http,https";

long toMilliseconds(double seconds) {
    // libcurl reads 0 as "its own default", which for connecting is five minutes.
    const long ms = static_cast<long>(seconds * 1000.0 + 0.5);
    return ms > 0 ? ms : 1;
}

NetError classify(CURLcode code) {
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return NetError::Timeout;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return NetError::BadAddress;
    case CURLE_PARTIAL_FILE:
        return NetError::Truncated;
    case CURLE_FILESIZE_EXCEEDED:
        return NetError::TooLarge;
    case CURLE_WRITE_ERROR:
        return NetError::File;
    default:
        return NetError::Connection;
    }
}

#ifdef __ANDROID__
// The certificates curl checks servers against: an asset of the app ("cacert.pem",
// packaged by android/app/build.gradle), since Android has no bundle file curl reads.
// SDL reads a relative name from the package. Read once; empty when it is missing.
const std::string& caBundle() {
    static const std::string bundle = [] {
        std::string bytes;
        SDL_RWops* file = SDL_RWFromFile("cacert.pem", "rb");
        if (!file)
            return bytes;
        const Sint64 size = SDL_RWsize(file);
        if (size > 0) {
            bytes.resize(static_cast<std::size_t>(size));
            bytes.resize(SDL_RWread(file, bytes.data(), 1, bytes.size()));
        }
        SDL_RWclose(file);
        return bytes;
    }();
    return bundle;
}
#endif

} // namespace

CurlTransfer::CurlTransfer(std::string url, TransferLimits limits)
    : url_(std::move(url)), limits_(limits) {}

CurlTransfer::~CurlTransfer() {
    if (easy_)
        curl_easy_cleanup(easy_);
}

bool CurlTransfer::prepare(double defaultConnectTimeoutSeconds, TransferOutcome& failure) {
    if (url_.empty()) {
        failure = TransferOutcome::failure(NetError::BadAddress, "empty address");
        return false;
    }
    easy_ = curl_easy_init();
    const double connect = limits_.connectTimeoutSeconds > 0 ? limits_.connectTimeoutSeconds
                                                             : defaultConnectTimeoutSeconds;
    if (!easy_ || !configure(connect)) {
        failure = TransferOutcome::failure(NetError::Connection, "could not set up the transfer");
        return false;
    }
    std::string why;
    if (!openSink(why)) {
        failure = TransferOutcome::failure(NetError::File, why);
        return false;
    }
    return true;
}

bool CurlTransfer::configure(double connectTimeoutSeconds) {
    bool ok = true;
    auto set = [&](CURLoption option, auto value) {
        ok = ok && curl_easy_setopt(easy_, option, value) == CURLE_OK;
    };
    set(CURLOPT_URL, url_.c_str());
    set(CURLOPT_HTTPGET, 1L);
    set(CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075500
    set(CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
    set(CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols);
#else
    (void)kAllowedProtocols;
    set(CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    set(CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, kMaxRedirects);
    set(CURLOPT_CONNECTTIMEOUT_MS, toMilliseconds(connectTimeoutSeconds));
    if (limits_.timeoutSeconds > 0)
        set(CURLOPT_TIMEOUT_MS, toMilliseconds(limits_.timeoutSeconds));
    set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    set(CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    // Refuses an announced oversize body up front; bodies of unknown length are
    // counted in onWrite, since older libcurl ignores this limit for them.
    if (limits_.maxBytes > 0) {
        set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.maxBytes));
    }
    set(CURLOPT_USERAGENT, "Snugglevale");
#ifdef __ANDROID__
    if (const std::string& bundle = caBundle(); !bundle.empty()) {
        curl_blob blob{const_cast<char*>(bundle.data()), bundle.size(), CURL_BLOB_NOCOPY};
        set(CURLOPT_CAINFO_BLOB, &blob);
    }
#endif
    set(CURLOPT_WRITEFUNCTION, &CurlTransfer::onWrite);
    set(CURLOPT_WRITEDATA, static_cast<void*>(this));
    set(CURLOPT_ERRORBUFFER, errorBuffer_);
    return ok;
}

std::size_t CurlTransfer::onWrite(char* data, std::size_t size, std::size_t count, void* self) {
    const std::size_t bytes = size * count;
    // Anything other than `bytes` makes libcurl abort with CURLE_WRITE_ERROR.
    return static_cast<CurlTransfer*>(self)->receive(data, bytes) ? bytes : 0;
}

bool CurlTransfer::receive(const char* data, std::size_t size) {
    const std::size_t cap = limits_.maxBytes;
    if (cap > 0 && received_ + size > cap) {
        overLimit_ = true;
        return false;
    }
    if (!consume(data, size)) {
        sinkFailed_ = true;
        return false;
    }
    received_ += size;
    return true;
}

bool CurlTransfer::prepareWithoutCurl(TransferOutcome& failure) {
    if (url_.empty()) {
        failure = TransferOutcome::failure(NetError::BadAddress, "empty address");
        return false;
    }
    std::string why;
    if (!openSink(why)) {
        failure = TransferOutcome::failure(NetError::File, why);
        return false;
    }
    return true;
}

TransferOutcome CurlTransfer::outcomeOf(long status, NetError failure,
                                        const std::string& why) const {
    TransferOutcome out;
    out.bytes = received_;
    out.status = status;
    char text[128];
    if (overLimit_ || failure == NetError::TooLarge) {
        std::snprintf(text, sizeof text, "body larger than %zu bytes", limits_.maxBytes);
        out.error = NetError::TooLarge;
        out.text = text;
    } else if (sinkFailed_) {
        out.error = NetError::File;
        out.text = "could not store the body";
    } else if (failure != NetError::None) {
        out.error = failure;
        out.text = why;
    } else if (out.status < 200 || out.status > 299) {
        std::snprintf(text, sizeof text, "HTTP status %ld", out.status);
        out.error = NetError::HttpStatus;
        out.text = text;
    }
    return out;
}

TransferOutcome CurlTransfer::outcome(CURLcode code) const {
    TransferOutcome out;
    out.bytes = received_;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &out.status);
    char text[128];
    if (overLimit_ || code == CURLE_FILESIZE_EXCEEDED) {
        std::snprintf(text, sizeof text, "body larger than %zu bytes", limits_.maxBytes);
        out.error = NetError::TooLarge;
        out.text = text;
    } else if (sinkFailed_) {
        out.error = NetError::File;
        out.text = "could not store the body";
    } else if (code != CURLE_OK) {
        out.error = classify(code);
        out.text = errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(code);
    } else if (out.status < 200 || out.status > 299) {
        std::snprintf(text, sizeof text, "HTTP status %ld", out.status);
        out.error = NetError::HttpStatus;
        out.text = text;
    } else {
        // libcurl notices most short bodies itself; this also catches any it lets through.
        curl_off_t announced = -1;
        curl_easy_getinfo(easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        if (announced >= 0 && static_cast<std::uint64_t>(announced) != received_) {
            std::snprintf(text, sizeof text, "received %llu of %lld bytes",
                          static_cast<unsigned long long>(received_),
                          static_cast<long long>(announced));
            out.error = NetError::Truncated;
            out.text = text;
        }
    }
    return out;
}

} // namespace engine
