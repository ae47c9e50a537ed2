#pragma once

#include "engine/net/HttpResponse.h"

#include <cstddef>
#include <functional>
#include <string>

namespace engine {

enum class HttpMethod { Get };

// One request for HttpClient::send. Time-outs are in seconds; 0 means "the
// client's connect time-out" and "no overall time-out" respectively.
struct HttpRequest {
    std::string url;
    HttpMethod method = HttpMethod::Get;
    double connectTimeoutSeconds = 0;
    double timeoutSeconds = 0;
    std::string tag;
    // Runs from HttpClient::poll() on the main thread, exactly once.
    std::function<void(const HttpResponse&)> onComplete;
};

} // namespace engine
