#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace engine {

// Opens a web or store address with the system (a store page, a promoted
// game, the privacy page). Only http, https and market addresses pass; the
// rest is refused with one log line and nothing is started.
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
    // The address a desktop browser can show: a market details address
    // becomes the store's web page, anything else stays as it is.
    static std::string desktopAddress(const std::string& address);
    static pid_t spawnWithoutShell(const std::vector<std::string>& argv);

private:
    bool launch(const std::string& address);

    Spawner spawner_;
    bool spawnEnabled_ = true;
    std::vector<pid_t> children_;
};

} // namespace engine
