#pragma once

#include "CurlTransfer.h"
#include "engine/net/HttpRequest.h"

#include <string>

namespace engine {

// A request of HttpClient: collects the body in memory and hands the response
// to the request's callback.
class HttpTransfer final : public CurlTransfer {
public:
    HttpTransfer(HttpRequest request, std::size_t maxBodyBytes);
    void finish(const TransferOutcome& outcome) override;

protected:
    bool consume(const char* data, std::size_t size) override {
        body_.append(data, size);
        return true;
    }

private:
    HttpRequest request_;
    std::string body_;
};

} // namespace engine
