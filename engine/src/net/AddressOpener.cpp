#include "engine/net/AddressOpener.h"

#include "engine/base/BrowserPage.h"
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

// The refused address goes into the log with anything unprintable masked and
// its length bounded, since it may come from a downloaded feed.
std::string printable(std::string_view address) {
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
    if (address.empty() || hasControlOrSpace(address))
        return false;
    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos || address.substr(colon + 1, 2) != "//")
        return false;
    if (address.size() == colon + 3)
        return false; // nothing after "://"
    const std::string_view scheme = address.substr(0, colon);
    return std::any_of(
        std::begin(kAllowedSchemes), std::end(kAllowedSchemes),
        [&](std::string_view allowed) { return equalsIgnoringCase(scheme, allowed); });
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
    const bool allowed = isAllowed(address);
    Trace::instance().emit("open_url", {{"url", address}, {"allowed", allowed}});
    if (!allowed) {
        Log::format("net", "refused to open address \"%s\"", printable(address).c_str());
        return false;
    }
    if (!spawnEnabled_)
        return true;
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
