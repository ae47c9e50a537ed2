/*
 * Ends an in-memory request: the outcome and the collected body become an HttpResponse, which is
 * traced, logged on failure and then passed to the request's callback. Requests that could not be
 * started also end here, with status 0 and an error.
 */
#include "HttpTransfer.h"

#include "engine/base/Log.h"
#include "engine/base/Trace.h"

#include <cstdint>
#include <utility>

namespace engine {

namespace {

TransferLimits limitsOf(const HttpRequest& request, std::size_t maxBodyBytes) {
    TransferLimits limits;
    limits.connectTimeoutSeconds = request.connectTimeoutSeconds;
    limits.timeoutSeconds = request.timeoutSeconds;
    limits.maxBytes = maxBodyBytes;
    return limits;
}

} // namespace

// The base class is built first and copies the URL and limits out of `request`; only then is it
// moved into request_.
HttpTransfer::HttpTransfer(HttpRequest request, std::size_t maxBodyBytes)
    : CurlTransfer(request.url, limitsOf(request, maxBodyBytes)), request_(std::move(request)) {}

void HttpTransfer::finish(const TransferOutcome& outcome) {
    HttpResponse response;
    response.succeeded = outcome.ok();
    response.statusCode = outcome.status;
    response.error = outcome.error;
    response.errorText = outcome.text;
    response.url = request_.url;
    response.tag = request_.tag;
    // A complete error page is still the server's answer; a cut or oversize body is not.
    if (outcome.ok() || outcome.error == NetError::HttpStatus)
        response.body = std::move(body_);

    // Here "bytes" is the size of the body handed over, so a cut transfer is traced as 0 even if
    // some data had arrived.
    Trace::instance().emit("http_reply",
                           {{"url", request_.url},
                            {"ok", response.succeeded},
                            {"status", static_cast<std::int64_t>(response.statusCode)},
                            {"bytes", static_cast<std::int64_t>(response.body.size())}});
    if (!response.succeeded) {
        Log::format("net", "request \"%s\" failed: %s", request_.tag.c_str(),
                    response.errorText.c_str());
    }
    if (request_.onComplete)
        request_.onComplete(response);
}

} // namespace engine
