#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace engine {

// Opens a web or store address with the system (a store page, a promoted
// game, the privacy page). Only market addresses (the app store's own) and http
// and https addresses whose host is on the allowed list pass, at most
// kLongestAddress characters; the rest is refused with one log line and nothing
// is started. One address opens at a time, and none within kQuietSeconds of game
// time after the last: a child tapping a link over and over starts one browser.
class AddressOpener {
public:
    // Starts argv[0] with the rest as arguments, without a shell; returns the
    // child's pid (> 0, reaped later), 0 when there is nothing to reap, or -1 on failure.
    using Spawner = std::function<pid_t(const std::vector<std::string>& argv)>;

    static AddressOpener& instance();

    // Spawning starts disabled when SNUGGLE_NO_BROWSER is set in the environment.
    AddressOpener();
    ~AddressOpener();
    AddressOpener(const AddressOpener&) = delete;
    AddressOpener& operator=(const AddressOpener&) = delete;

    // True when the address was allowed and handed to the system (or, with
    // spawning disabled, only traced).
    bool open(const std::string& address);

    // Reaps browser launchers that have exited; open() does this too.
    void poll();

    void setSpawner(Spawner spawner);
    // Headless runs: allowed addresses are traced but nothing is started.
    void setSpawnEnabled(bool enabled) { spawnEnabled_ = enabled; }
    bool spawnEnabled() const { return spawnEnabled_; }
    std::size_t unreapedChildren() const { return children_.size(); }

    static bool isAllowed(std::string_view address);
    // Why an address is refused ("address", "host", "length"), or empty when allowed.
    static std::string_view refusal(std::string_view address);
    // The host of an http or https address, lower-cased: what lies between "//" and
    // the first '/', '?', '#' or backslash, without a port. Empty when there is none, or
    // when the address carries a user part ("https://known.example@other.example/").
    static std::string hostOf(std::string_view address);
    // The hosts http and https addresses may name, compared whole (no subdomains).
    // The game sets them from its configuration; until then no web address passes.
    static void setAllowedHosts(std::vector<std::string> hosts);
    static const std::vector<std::string>& allowedHosts();
    static constexpr std::size_t kLongestAddress = 2048;
    static constexpr double kQuietSeconds = 3.0;
    // The address as a log line may show it: unprintable bytes masked, the length bounded.
    static std::string printable(std::string_view address);
    // The address a desktop browser can show: a market details address
    // becomes the store's web page, anything else stays as it is.
    static std::string desktopAddress(const std::string& address);
    static pid_t spawnWithoutShell(const std::vector<std::string>& argv);

private:
    bool launch(const std::string& address);
    // The system is still busy with the last address, or it opened one a moment ago.
    bool tooSoon();

    Spawner spawner_;
    bool spawnEnabled_ = true;
    std::vector<pid_t> children_;
    // Game time of the last address handed to the system; negative before the first.
    double lastOpened_ = -1;
};

} // namespace engine
