#include "base/Root.h"

#include "base/GameConfig.h"
#include "engine/base/Trace.h"
#include "engine/runtime/JavaHost.h"

namespace snugglevale {

void Root::setJavaVM(void* vm) {
    engine::JavaHost::setProcessVM(vm);
}
void* Root::javaVM() {
    return engine::JavaHost::processVM();
}

Root* Root::getInstance() {
    // Created on first use and never destroyed, as the host may call back until the process ends.
    static Root* root = new Root(GameConfig::instance().hostActivityClass, javaVM());
    return root;
}

Root::Root(std::string hostClass, void* vm) : hostClass_(std::move(hostClass)), vm_(vm) {
    askDeviceIdentifier();
}

void Root::askDeviceIdentifier() {
    const engine::JavaHost host(vm_);
    if (auto answer = host.callString(hostClass_, "getUniqueID", "()Ljava/lang/String;"))
        deviceIdentifier_ = *answer;
}

void Root::callHost(const char* method, int kind) {
    // "kind" is the record's own kind; the advertisement's goes under "adKind".
    engine::Trace::instance().emit("ads", {{"method", method}, {"adKind", kind}});
    engine::JavaHost(vm_).callVoid(hostClass_, method, "(I)V", {kind});
}

void Root::loadAds(int kind) {
    callHost("loadAd", kind);
}
void Root::showAds(int kind) {
    callHost("showAd", kind);
}
void Root::hideAds(int kind) {
    callHost("hideAd", kind);
}

} // namespace snugglevale
