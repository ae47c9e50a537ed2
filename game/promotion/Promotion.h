#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Downloader;
class HttpClient;
struct HttpResponse;
} // namespace engine

namespace snugglevale {

// The cross-promotion client: fetches the banner feed and the more-apps feed
// from the promotion feed host, keeps names and links in the stored settings,
// and downloads the pictures into the writable directory. The overlays read
// only what it stored; they never touch the network.
class Promotion {
public:
    static Promotion* instance();
    // A new run of the application in this process (SDL's activity may start main()
    // again in a process that lives on) starts as the first did: nothing of the last
    // run's feeds, downloads or failure count stays.
    static void startRun();

    // Each asks for its feed unless this launch's pictures already arrived.
    void callForLinks();
    void callforMoreApps();

    // The values of every element whose name starts with `tag`, in document order:
    // the raw text between the opening tag's '>' and the next "</tag".
    static std::vector<std::string> getData(const std::string& text, const std::string& tag);
    // The same, stopping after the first `limit` values. One pass over the text at most.
    static std::vector<std::string> getData(std::string_view text, std::string_view tag,
                                            std::size_t limit);

    // The most games of one feed kept in memory and in the stored settings: the
    // overlays show 11, and a feed is not trusted to say how many there are.
    static constexpr std::size_t kMaxStoredGames = 64;

    void onHttpRequestCompletedBigBanner(engine::HttpClient* client,
                                         const engine::HttpResponse& reply);
    void onHttpRequestCompletedMoreApps(engine::HttpClient* client,
                                        const engine::HttpResponse& reply);

    void downloadImageFromUrlForNewClient(const std::vector<std::string>& addresses,
                                          const std::vector<std::string>& fileNames,
                                          const std::string& tag);
    void downloadImageMoreAppFromUrl(const std::vector<std::string>& addresses,
                                     const std::vector<std::string>& fileNames,
                                     const std::string& tag);

    std::int32_t downloadCallbackCount() const { return callbackCount_; }

    // A fresh client for tests, on its own HTTP client.
    explicit Promotion(engine::HttpClient& client);
    ~Promotion();

private:
    enum class Batch { Banner, MoreApps };
    void startBatch(const std::vector<std::string>& addresses,
                    const std::vector<std::string>& fileNames, Batch batch);
    void installHandlers(Batch batch);
    void request(const std::string& feed,
                 void (Promotion::*handler)(engine::HttpClient*, const engine::HttpResponse&));
    void onBannerFileDone(const std::string& storagePath);
    void onMoreAppsFileDone(const std::string& storagePath);
    void onFileFailed(const char* variantLine);
    // At most kMaxStoredGames values of one field; sets `more` when the feed lists further ones.
    static std::vector<std::string> readField(std::string_view text, std::string_view tag,
                                              bool& more);
    static void logCut(const char* feed);
    void forgetRun();
    // A link the opener would refuse (a host not on the allowed list, too long, not a
    // web or store address) is emptied where it stands, so game k keeps link k, with
    // one log line each: a tap on that game then opens nothing.
    static void dropRefusedLinks(std::vector<std::string>& links, const char* feed);
    static void forgetOldPicture(const std::string& storagePath);

    engine::HttpClient& client_;
    std::shared_ptr<engine::Downloader> downloader_;
    std::int32_t callbackCount_ = 0;

    std::vector<std::string> bannerNames_, bannerPortraits_, bannerLandscapes_, bannerLinks_;
    std::vector<std::string> moreNames_, moreImages_, moreLinks_;
};

} // namespace snugglevale
