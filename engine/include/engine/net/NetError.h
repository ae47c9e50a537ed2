#pragma once

namespace engine {

// Why a request or a download did not succeed. The game mostly only looks at
// "succeeded", but tests and logs want to tell a refused address from a cut transfer.
enum class NetError {
    None,
    BadAddress, // empty, malformed, or not http/https (also after a redirect)
    Offline,    // networking switched off (headless runs)
    Connection, // refused, unreachable, name not resolved, TLS failure, too many redirects
    Timeout,    // connect time-out, overall time-out or a stalled transfer
    HttpStatus, // the server answered with a status outside 2xx
    TooLarge,   // the body went over the size cap
    Truncated,  // fewer bytes arrived than the server announced
    File,       // a download could not be written or moved into place
};

constexpr const char* netErrorName(NetError error) {
    switch (error) {
    case NetError::None:
        return "none";
    case NetError::BadAddress:
        return "bad_address";
    case NetError::Offline:
        return "offline";
    case NetError::Connection:
        return "connection";
    case NetError::Timeout:
        return "timeout";
    case NetError::HttpStatus:
        return "http_status";
    case NetError::TooLarge:
        return "too_large";
    case NetError::Truncated:
        return "truncated";
    case NetError::File:
        return "file";
    }
    return "unknown";
}

} // namespace engine
