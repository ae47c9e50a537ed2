#pragma once

#include "engine/net/NetError.h"

#include <string>

namespace engine {

// What a finished request hands to its callback. "succeeded" means the
// transfer completed in full with an HTTP 2xx status.
struct HttpResponse {
    bool succeeded = false;
    long statusCode = 0; // 0 when no HTTP answer arrived
    std::string body;
    NetError error = NetError::None;
    std::string errorText; // empty on success
    std::string url;
    std::string tag;
};

} // namespace engine
