/*
 * Fetches the two promotion feeds, pulls the tagged values out of their text, and downloads the
 * pictures they name. A request goes out only while its feed's downloaded flag is false; its reply
 * handler stores the text, parses it into lists, stores names and links, lowers the flag and
 * starts a batch. Both batches share one downloader, one pair of handlers and one completion
 * counter. A finished file raises the flag again, and that stored flag, with the stored paths and
 * links, is what the overlays read.
 */
#include "promotion/Promotion.h"

#include "base/GameConfig.h"
#include "base/StoredKeys.h"
#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"
#include "engine/net/AddressOpener.h"
#include "engine/net/Downloader.h"
#include "engine/net/HttpClient.h"
#include "engine/textures/TextureCache.h"

#include <algorithm>
#include <cstring>
#include <string.h> // memmem

namespace snugglevale {

using namespace engine;

namespace {

constexpr double kConnectTimeoutSeconds = 4;
// The same number as GamePlay::kTiles, so that picture k belongs to tile k.
constexpr std::size_t kMoreAppsImages = 11;
constexpr int kFirstFailure = 1;
constexpr int kSecondFailure = 2;
const char* const kBannerFeed = "mobileGameAd.xml";
const char* const kMoreAppsFeed = "mobileGameAd2.xml";
const char* const kRequestTag = "Get Response";

// Where `what` first occurs at or after `from`. memmem skips ahead on a mismatch, so a
// feed made of nothing but '<' costs no more to search than any other text.
std::size_t findText(std::string_view text, std::string_view what, std::size_t from) {
    // Without this check the unsigned subtraction below would wrap to a huge length. A start equal
    // to the size is fine and leaves nothing to search.
    if (from > text.size())
        return std::string_view::npos;
    const void* found = ::memmem(text.data() + from, text.size() - from, what.data(), what.size());
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data())
                 : std::string_view::npos;
}

// The reply text up to its first zero byte, as a C string would read it.
std::string replyText(const HttpResponse& reply) {
    const auto zero = reply.body.find('\0');
    return zero == std::string::npos ? reply.body : reply.body.substr(0, zero);
}

std::string feedAddress(const char* feed) {
    std::string host = GameConfig::instance().promotionFeedHost;
    // Trailing slashes go first, so a configured host ending in two of them still gives exactly
    // one before the feed name.
    while (!host.empty() && host.back() == '/')
        host.pop_back();
    return host + "/" + feed;
}

// The writable directory is under the user's home: debug lines name it by a placeholder.
std::string forLog(const std::string& path) {
    const std::string& dir = FileSystem::instance().writablePath();
    return path.starts_with(dir) ? "<data>/" + path.substr(dir.size()) : path;
}

} // namespace

namespace {

// Made on first use and never destroyed: download completions may still name it
// while the runtime shuts down.
Promotion*& heldPromotion() {
    static Promotion* promotion = nullptr;
    // Returned by reference so that instance() can assign it, while startRun() can look without
    // creating anything.
    return promotion;
}

} // namespace

Promotion* Promotion::instance() {
    if (!heldPromotion())
        heldPromotion() = new Promotion(HttpClient::instance());
    return heldPromotion();
}

void Promotion::startRun() {
    if (Promotion* promotion = heldPromotion())
        promotion->forgetRun();
}

// Clears only what is held in memory; the stored settings keep their feeds, flags and paths. The
// new Downloader has no handlers until the next batch installs them.
void Promotion::forgetRun() {
    callbackCount_ = 0;
    downloader_ = std::make_shared<Downloader>(client_);
    for (auto* field : {&bannerNames_, &bannerPortraits_, &bannerLandscapes_, &bannerLinks_,
                        &moreNames_, &moreImages_, &moreLinks_})
        field->clear();
}

Promotion::Promotion(HttpClient& client)
    : client_(client), downloader_(std::make_shared<Downloader>(client)) {}

Promotion::~Promotion() = default;

// The completion captures a bare `this`, so the object must outlive its pending requests; the
// shared instance does, as it is never destroyed. The handler is a member pointer, which lets both
// feeds share this code.
void Promotion::request(const std::string& feed,
                        void (Promotion::*handler)(HttpClient*, const HttpResponse&)) {
    HttpRequest req;
    req.url = feedAddress(feed.c_str());
    req.method = HttpMethod::Get;
    req.tag = kRequestTag;
    req.onComplete = [this, handler](const HttpResponse& reply) {
        (this->*handler)(&client_, reply);
    };
    client_.send(std::move(req));
    client_.setConnectTimeout(kConnectTimeoutSeconds);
}

void Promotion::callForLinks() {
    if (read(keys::downloadBigBanner))
        return;
    request(kBannerFeed, &Promotion::onHttpRequestCompletedBigBanner);
}

void Promotion::callforMoreApps() {
    Log::write("Promotion", "11.1");
    if (!read(keys::downloadmoreapps)) {
        Log::write("Promotion", "11.2");
        request(kMoreAppsFeed, &Promotion::onHttpRequestCompletedMoreApps);
        Log::write("Promotion", "11.4");
    }
    Log::write("Promotion", "11.3");
}

std::vector<std::string> Promotion::getData(const std::string& text, const std::string& tag) {
    return getData(std::string_view(text), std::string_view(tag), std::string::npos);
}

// Take an element called name holding Ann at the very start of the text: the opening is found at 0
// and its '>' at 5, so the value starts at 6; the closing text is found at 9, giving three
// characters, and the next search starts at 15.
std::vector<std::string> Promotion::getData(std::string_view text, std::string_view tag,
                                            std::size_t limit) {
    std::vector<std::string> values;
    const std::string open = "<" + std::string(tag);
    const std::string close = "</" + std::string(tag);
    std::size_t pos = 0;
    // Every search starts where the one before ended, so no byte is looked at twice.
    while (values.size() < limit) {
        const std::size_t start = findText(text, open, pos);
        if (start == std::string_view::npos)
            break;
        const std::size_t gt = text.find('>', start + open.size());
        if (gt == std::string_view::npos)
            break;
        const std::size_t valueStart = gt + 1;
        const std::size_t end = findText(text, close, valueStart);
        // An element that is never closed ends the scan; the values found before it are kept.
        if (end == std::string_view::npos)
            break;
        values.emplace_back(text.substr(valueStart, end - valueStart));
        pos = end + close.size();
    }
    return values;
}

std::vector<std::string> Promotion::readField(std::string_view text, std::string_view tag,
                                              bool& more) {
    // One more than the limit is asked for, because the 65th value is the only sign that the feed
    // goes on: 64 values come back whole, 65 or more are cut to 64. `more` is only ever raised
    // here, so one variable serves several fields and the handler logs at most one line per reply.
    std::vector<std::string> values = getData(text, tag, kMaxStoredGames + 1);
    if (values.size() > kMaxStoredGames) {
        values.resize(kMaxStoredGames);
        more = true;
    }
    return values;
}

void Promotion::logCut(const char* feed) {
    Log::format("Promotion", "%s lists more than %zu games; keeping the first %zu", feed,
                kMaxStoredGames, kMaxStoredGames);
}

void Promotion::dropRefusedLinks(std::vector<std::string>& links, const char* feed) {
    for (std::size_t k = 0; k < links.size(); ++k) {
        if (links[k].empty() || AddressOpener::isAllowed(links[k]))
            continue;
        Log::format("Promotion", "%s: link %zu dropped (%s not allowed): \"%s\"", feed, k,
                    std::string(AddressOpener::refusal(links[k])).c_str(),
                    AddressOpener::printable(links[k]).c_str());
        links[k].clear();
    }
}

void Promotion::onHttpRequestCompletedBigBanner(HttpClient*, const HttpResponse& reply) {
    const std::string text = replyText(reply);
    // A failed or empty reply returns before any write, so the previous feed text, names and links
    // stay as they were.
    if (!reply.succeeded || text.empty())
        return;
    write(keys::rulesloadBiggerBannerResponce, text);
    const std::string stored = read(keys::rulesloadBiggerBannerResponce);
    bool more = false;
    bannerNames_ = readField(stored, "name", more);
    bannerPortraits_ = readField(stored, "portrait", more);
    bannerLandscapes_ = readField(stored, "landscape", more);
    bannerLinks_ = readField(stored, "link", more);
    if (more)
        logCut(kBannerFeed);
    dropRefusedLinks(bannerLinks_, kBannerFeed);
    // The indexing below needs at least one value in each list. These checks count entries, not
    // their text: a first link emptied by dropRefusedLinks still passes and is stored as an empty
    // string.
    if (bannerNames_.empty() || bannerPortraits_.empty() || bannerLandscapes_.empty() ||
        bannerLinks_.empty())
        return;
    // A feed with a single game stores what it has rather than reading past its end.
    for (std::size_t i = 0; i < std::min<std::size_t>(2, bannerNames_.size()); ++i)
        write(keys::gameName(static_cast<int>(i)), bannerNames_[i]);
    write(keys::BiggBannerlinkget0, bannerLinks_[0]);
    // Both pictures belong to the first game: gameName0.jpg is its portrait and gameName1.jpg its
    // landscape. The names stored above are numbered by game instead.
    const std::vector<std::string> images = {bannerPortraits_[0], bannerLandscapes_[0]};
    const std::vector<std::string> files = {"gameName0.jpg", "gameName1.jpg"};
    // Lowered before the downloads start, because onBannerFileDone raises it; the other order
    // would risk overwriting the true written by a finished file.
    write(keys::downloadBigBanner, false);
    downloadImageFromUrlForNewClient(images, files, "portrait1");
}

void Promotion::onHttpRequestCompletedMoreApps(HttpClient*, const HttpResponse& reply) {
    Log::write("Promotion", "p 1");
    const std::string text = replyText(reply);
    if (!reply.succeeded || text.empty())
        return;
    Log::write("Promotion", "p 2");
    write(keys::rulesloadMoreAppResponce, text);
    const std::string stored = read(keys::rulesloadMoreAppResponce);
    bool more = false;
    moreNames_ = readField(stored, "name", more);
    moreImages_ = readField(stored, "image", more);
    moreLinks_ = readField(stored, "link", more);
    if (more)
        logCut(kMoreAppsFeed);
    dropRefusedLinks(moreLinks_, kMoreAppsFeed);
    Log::write("Promotion", "p 21");
    if (moreNames_.empty() || moreImages_.empty() || moreLinks_.empty())
        return;
    Log::write("Promotion", "p 22");
    // Every name kept is stored, up to 64, though pictures are limited to 11: a feed of 20 games
    // stores 20 names but downloads files 0 to 10.
    for (std::size_t k = 0; k < moreNames_.size(); ++k) {
        const int i = static_cast<int>(k);
        Log::format("Promotion", "p 22 %d", i);
        write(keys::moregameName(i), moreNames_[k]);
        // Fewer links than names: the games without one keep whatever link they had.
        if (k < moreLinks_.size())
            write(keys::moregamelinkget(i), moreLinks_[k]);
        Log::format("Promotion", "p 222 %d", i);
    }
    Log::write("Promotion", "p 23");
    const std::size_t count = std::min(kMoreAppsImages, moreImages_.size());
    std::vector<std::string> images(moreImages_.begin(),
                                    moreImages_.begin() + static_cast<std::ptrdiff_t>(count));
    std::vector<std::string> files;
    for (std::size_t i = 0; i < count; ++i)
        files.push_back("moregameName" + std::to_string(i) + ".jpg");
    write(keys::downloadmoreapps, false);
    Log::write("Promotion", "Set True False 1");
    downloadImageMoreAppFromUrl(images, files, "moreappsimages");
}

// The last argument is unnamed and unused; the Batch value picks the keys and handlers.
void Promotion::downloadImageFromUrlForNewClient(const std::vector<std::string>& addresses,
                                                 const std::vector<std::string>& fileNames,
                                                 const std::string&) {
    startBatch(addresses, fileNames, Batch::Banner);
}

void Promotion::downloadImageMoreAppFromUrl(const std::vector<std::string>& addresses,
                                            const std::vector<std::string>& fileNames,
                                            const std::string&) {
    startBatch(addresses, fileNames, Batch::MoreApps);
}

// Marks each picture as not complete and stores its path before the download is queued, so a
// stored path does not mean that the file exists. With lists of unequal length the extra entries
// are ignored: 11 addresses and 9 names give 9 downloads.
void Promotion::startBatch(const std::vector<std::string>& addresses,
                           const std::vector<std::string>& fileNames, Batch batch) {
    const bool moreApps = batch == Batch::MoreApps;
    write(keys::laodingImages, true);
    const std::string dir = FileSystem::instance().writablePath();
    for (std::size_t i = 0; i < addresses.size() && i < fileNames.size(); ++i) {
        const int index = static_cast<int>(i);
        const std::string path = dir + fileNames[i];
        write(moreApps ? keys::downloadCompletemoregameName(index)
                       : keys::downloadComplete1gameName(index),
              false);
        write(moreApps ? keys::ImagePathmoregameName(index) : keys::ImagePathgameName(index), path);
        if (moreApps)
            Log::format("Promotion", "dd :: url : %s  , namne : %s", addresses[i].c_str(),
                        forLog(path).c_str());
        downloader_->createDownloadFileTask(addresses[i], path, "");
        // The more-apps batch installs its handlers after every task, the banner batch once after
        // all.
        if (moreApps)
            installHandlers(batch);
    }
    if (!moreApps)
        installHandlers(batch);
}

void Promotion::installHandlers(Batch batch) {
    // One pair for the whole downloader: the batch that installed last hears every file.
    if (batch == Batch::MoreApps)
        downloader_->setHandlers(
            [this](const DownloadTask& task) { onMoreAppsFileDone(task.storagePath); },
            [this](const DownloadTask&, NetError, const std::string&) {
                onFileFailed("Set True False 3");
            });
    else
        downloader_->setHandlers(
            [this](const DownloadTask& task) { onBannerFileDone(task.storagePath); },
            [this](const DownloadTask&, NetError, const std::string&) {
                onFileFailed("Set True False 0");
            });
}

// One finished file is enough to raise downloadBigBanner; the second repeats the same writes. The
// shared counter moves on success too, and onFileFailed bases its choice on it.
void Promotion::onBannerFileDone(const std::string& storagePath) {
    ++callbackCount_;
    forgetOldPicture(storagePath);
    // Indices 1 and 2, as every installed copy has always written them.
    write(keys::downloadComplete1gameName(1), true);
    write(keys::downloadComplete1gameName(2), true);
    write(keys::internetoff, true);
    write(keys::downloadBigBanner, true);
}

// The first file to finish raises downloadmoreapps and all eleven completion flags, even with
// others still on their way. A tile whose picture cannot be loaded yet keeps the art of the tree,
// since showDownloadedPicture then returns false.
void Promotion::onMoreAppsFileDone(const std::string& storagePath) {
    ++callbackCount_;
    forgetOldPicture(storagePath);
    write(keys::downloadmoreapps, true);
    Log::format("Promotion", "fName : %s", forLog(storagePath).c_str());
    for (int i = 0; i < static_cast<int>(kMoreAppsImages); ++i)
        write(keys::downloadCompletemoregameName(i), true);
    write(keys::internetoff, true);
}

void Promotion::forgetOldPicture(const std::string& storagePath) {
    // The file at this path was just replaced: a picture decoded from last launch's file must not
    // stay.
    TextureCache::instance().removeTextureForKey(storagePath);
}

void Promotion::onFileFailed(const char* variantLine) {
    Log::write("Promotion", "Error !!");
    Log::write("Promotion", variantLine);
    // Successes have moved this count as well, in both batches. If one file succeeds and the next
    // fails, the count is 2 and the more-apps keys are reset; a failure that brings it to 3 or
    // more changes no stored key.
    ++callbackCount_;
    // The first finished file decides the banner feed's fate, the second the more-apps feed's.
    if (callbackCount_ == kFirstFailure) {
        write(keys::rulesloadBiggerBannerResponce, keys::kNull);
        write(keys::downloadBigBanner, false);
    } else if (callbackCount_ == kSecondFailure) {
        write(keys::rulesloadMoreAppResponce, keys::kNull);
        write(keys::downloadmoreapps, false);
    }
}

} // namespace snugglevale
