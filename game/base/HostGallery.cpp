/*
 * Passes a saved photo's path to the host activity's static savePhoto when a Java VM is there and
 * photos are to be kept.
 */
#include "base/HostGallery.h"

#include "base/GameConfig.h"
#include "base/GrownUpSettings.h"
#include "engine/runtime/JavaHost.h"

namespace snugglevale {

bool HostGallery::savePhoto(const std::string& path) {
    const engine::JavaHost host = engine::JavaHost::process();
    // The tests run left to right, so without a VM neither the setting nor the host is asked.
    return host.hasVM() && GrownUpSettings::keepPhotos() &&
           host.callVoid(GameConfig::instance().hostActivityClass, "savePhoto",
                         "(Ljava/lang/String;)V", {path});
}

} // namespace snugglevale
