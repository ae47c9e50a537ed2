#include "engine/net/AddressOpener.h"

#include "engine/base/BrowserPage.h"
#include "engine/base/FrameClock.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#ifdef __ANDROID__
#include <SDL_misc.h>
#else
#include <spawn.h>
#endif
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace engine {

namespace {

constexpr std::string_view kAllowedSchemes[] = {"http", "https", "market"};
constexpr std::string_view kMarketDetails = "market://details?";
constexpr std::string_view kStoreWebDetails = "https://play.google.com/store/apps/details?";

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
               return lower(x) == lower(y);
           });
}

bool hasControlOrSpace(std::string_view address) {
    return std::any_of(address.begin(), address.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7f;
    });
}

std::vector<std::string>& hostList() {
    static std::vector<std::string> hosts;
    return hosts;
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool isWeb(std::string_view scheme) {
    return equalsIgnoringCase(scheme, "http") || equalsIgnoringCase(scheme, "https");
}

// Letters, digits, dots and dashes: what a host name on the list holds. Anything
// else (a percent escape, a bracket, a byte past ASCII) is not compared at all.
bool isPlainHost(std::string_view host) {
    return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
    });
}

} // namespace

// The refused address goes into the log with anything unprintable masked and
// its length bounded, since it may come from a downloaded feed.
std::string AddressOpener::printable(std::string_view address) {
    constexpr std::size_t kMaxLogged = 120;
    std::string out(address.substr(0, kMaxLogged));
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            c = '?';
    }
    if (address.size() > kMaxLogged)
        out += "...";
    return out;
}

namespace {

bool isMarket(std::string_view address) {
    const std::size_t colon = address.find(':');
    return colon != std::string_view::npos &&
           equalsIgnoringCase(address.substr(0, colon), "market");
}

} // namespace

AddressOpener& AddressOpener::instance() {
    static AddressOpener opener;
    return opener;
}

AddressOpener::AddressOpener() : spawner_(&AddressOpener::spawnWithoutShell) {
    const char* noBrowser = std::getenv("SNUGGLE_NO_BROWSER");
    if (noBrowser && *noBrowser)
        spawnEnabled_ = false;
}

AddressOpener::~AddressOpener() {
    poll();
}

void AddressOpener::setSpawner(Spawner spawner) {
    spawner_ = spawner ? std::move(spawner) : Spawner(&AddressOpener::spawnWithoutShell);
}

bool AddressOpener::isAllowed(std::string_view address) {
    return refusal(address).empty();
}

std::string_view AddressOpener::refusal(std::string_view address) {
    if (address.size() > kLongestAddress)
        return "length";
    if (address.empty() || hasControlOrSpace(address))
        return "address";
    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos || address.substr(colon + 1, 2) != "//")
        return "address";
    if (address.size() == colon + 3)
        return "address"; // nothing after "://"
    const std::string_view scheme = address.substr(0, colon);
    if (!std::any_of(std::begin(kAllowedSchemes), std::end(kAllowedSchemes),
                     [&](std::string_view allowed) { return equalsIgnoringCase(scheme, allowed); }))
        return "address";
    // A market address is the app store's own: it names a page of the store, not a host.
    if (!isWeb(scheme))
        return {};
    const std::string host = hostOf(address);
    const std::vector<std::string>& hosts = hostList();
    if (host.empty() || std::find(hosts.begin(), hosts.end(), host) == hosts.end())
        return "host";
    return {};
}

std::string AddressOpener::hostOf(std::string_view address) {
    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos || address.substr(colon + 1, 2) != "//")
        return {};
    const std::size_t start = colon + 3;
    // Browsers read a backslash in a web address as a slash, so it ends the host too.
    const std::size_t end = address.find_first_of("/?#\\", start);
    const std::string_view authority =
        address.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // "https://www.pebbleloom.com@evil.example/" goes to evil.example.
    if (authority.find('@') != std::string_view::npos)
        return {};
    std::string_view host = authority;
    if (const std::size_t portColon = authority.rfind(':'); portColon != std::string_view::npos) {
        const std::string_view port = authority.substr(portColon + 1);
        if (!std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return {};
        host = authority.substr(0, portColon);
    }
    std::string lowered(host);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), lower);
    return isPlainHost(lowered) ? lowered : std::string();
}

void AddressOpener::setAllowedHosts(std::vector<std::string> hosts) {
    for (std::string& host : hosts)
        std::transform(host.begin(), host.end(), host.begin(), lower);
    hostList() = std::move(hosts);
}

const std::vector<std::string>& AddressOpener::allowedHosts() {
    return hostList();
}

std::string AddressOpener::desktopAddress(const std::string& address) {
    const std::string_view view(address);
    if (view.size() >= kMarketDetails.size() &&
        equalsIgnoringCase(view.substr(0, kMarketDetails.size()), kMarketDetails)) {
        return std::string(kStoreWebDetails) + address.substr(kMarketDetails.size());
    }
    return address;
}

bool AddressOpener::open(const std::string& address) {
    poll();
    const std::string_view why = refusal(address);
    if (why == "address") {
        Trace::instance().emit("open_url", {{"url", address}, {"allowed", false}});
        Log::format("net", "refused to open address \"%s\"", printable(address).c_str());
        return false;
    }
    if (!why.empty()) {
        // An address of any length may come from a feed: the trace gets its start only.
        Trace::instance().emit(
            "open_url",
            {{"url", printable(address)}, {"allowed", false}, {"reason", std::string(why)}});
        Log::format("net", "refused to open address \"%s\" (%s not allowed)",
                    printable(address).c_str(), why == "host" ? "its host is" : "its length is");
        return false;
    }
    if (spawnEnabled_ && tooSoon()) {
        Trace::instance().emit("open_url",
                               {{"url", address}, {"allowed", true}, {"opened", false}});
        Log::write("net", "an address was opened a moment ago; this one is dropped");
        return false;
    }
    Trace::instance().emit("open_url", {{"url", address}, {"allowed", true}});
    if (!spawnEnabled_)
        return true;
    lastOpened_ = FrameClock::instance().now();
#ifdef __ANDROID__
    // A view intent, through SDL: the browser, or the store app for a market address.
    if (SDL_OpenURL(address.c_str()) != 0) {
        Log::format("net", "the system did not open \"%s\"", printable(address).c_str());
        return false;
    }
    return true;
#else
    return launch(address);
#endif
}

bool AddressOpener::launch(const std::string& address) {
    // On the desktop a market address opens the store's web page; a market
    // address other than a details page has no web twin and is only logged.
    if (isMarket(address) && desktopAddress(address) == address) {
        Log::format("net", "no desktop page for store address \"%s\"", printable(address).c_str());
        return false;
    }
#ifdef __EMSCRIPTEN__
    // In the browser an address opens in a new tab, leaving the game's tab as it is.
    return BrowserPage::openInNewTab(desktopAddress(address));
#endif
    const pid_t pid = spawner_({"xdg-open", desktopAddress(address)});
    if (pid < 0) {
        Log::write("net", "could not start xdg-open");
        return false;
    }
    if (pid > 0)
        children_.push_back(pid);
    return true;
}

// A clock that went back (a new run in the same process) does not hold the next one up.
bool AddressOpener::tooSoon() {
    const double now = FrameClock::instance().now();
    const bool recent = lastOpened_ >= 0 && now >= lastOpened_ && now - lastOpened_ < kQuietSeconds;
    return recent || !children_.empty();
}

void AddressOpener::poll() {
    // xdg-open hands the address to the browser and exits soon after; reaping
    // it here keeps it from lingering as a zombie without touching SIGCHLD.
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        const pid_t reaped = waitpid(pid, &status, WNOHANG);
        return reaped == pid || (reaped < 0 && errno == ECHILD);
    });
}

pid_t AddressOpener::spawnWithoutShell(const std::vector<std::string>& argv) {
#if defined(__ANDROID__) || defined(__EMSCRIPTEN__)
    // An app or a page starts no programs (bionic has posix_spawn only from API 28 on;
    // in a page launch() opens a tab instead).
    (void)argv;
    return -1;
#else
    if (argv.empty())
        return -1;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    // The launcher must not read the game's input.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        Log::format("net", "cannot start %s: %s", args[0], std::strerror(error));
        return -1;
    }
    return pid;
#endif
}

} // namespace engine
