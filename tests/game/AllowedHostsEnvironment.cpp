// The game tests' promoted games live at example.org, a name kept for examples: on the
// list of allowed hosts for every game test, beside the shipped ones.
#include "base/GameConfig.h"
#include "engine/net/AddressOpener.h"

#include <gtest/gtest.h>

namespace snugglevale {
namespace {

class AllowedHostsEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::vector<std::string>& hosts = GameConfig::instance().allowedHosts;
        hosts.push_back("example.org");
        engine::AddressOpener::setAllowedHosts(hosts);
    }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new AllowedHostsEnvironment);

} // namespace
} // namespace snugglevale
