// libFuzzer target over the promotion client's feed reading: getData with any
// text and tag, and both reply handlers with any reply body. The replies start
// downloads; the HTTP client is offline, so each fails at the next poll.
#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpResponse.h"
#include "engine/settings/StoredSettings.h"
#include "promotion/Promotion.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

struct Fixture {
    engine::HttpClient client;
    snugglevale::Promotion promotion{client};

    Fixture() {
        engine::Log::setEcho(false);
        const auto dir =
            std::filesystem::temp_directory_path() / ("snuggle-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        engine::FileSystem::instance().setWritablePath(dir.string());
        engine::StoredSettings::instance().open((dir / "settings.sqlite").string());
        client.setOffline(true);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture fixture;
    if (size == 0)
        return 0;
    // First byte: which entry; the rest: the text (a tag is cut from its front for getData).
    const std::uint8_t selector = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (selector % 3) {
    case 0: {
        const std::size_t tagLength = text.empty() ? 0 : static_cast<std::uint8_t>(text[0]) % 8;
        const std::string tag = text.substr(0, std::min(text.size(), tagLength));
        (void)snugglevale::Promotion::getData(text.substr(tag.size()), tag);
        break;
    }
    case 1: {
        engine::HttpResponse reply;
        reply.succeeded = true;
        reply.statusCode = 200;
        reply.body = text;
        fixture.promotion.onHttpRequestCompletedBigBanner(&fixture.client, reply);
        break;
    }
    default: {
        engine::HttpResponse reply;
        reply.succeeded = true;
        reply.statusCode = 200;
        reply.body = text;
        fixture.promotion.onHttpRequestCompletedMoreApps(&fixture.client, reply);
    }
    }
    fixture.client.poll(); // the started downloads end in the error path
    return 0;
}
