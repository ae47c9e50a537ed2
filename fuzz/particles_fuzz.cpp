// libFuzzer target for particle definition files: the parser must turn any
// input into either a definition or an error with a place, and a definition it
// accepts must run and draw without trouble. Build and run: fuzz/run_particles.sh.
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/base/ReleasePool.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/RenderQueue.h"
#include "particles/ParticleDefinitionParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace engine;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::setEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ParticleDefinition definition;
    std::string error;
    if (!ParticleDefinitionParser::parse(text, definition, error)) {
        if (error.empty() || error.size() > 300)
            std::abort(); // every refusal says where, briefly
        return 0;
    }
    if (definition.maxParticles > ParticleDefinition::kMaxParticlesCap)
        std::abort();
    // Pictures would come from disk; the parser's checks on their names are tested elsewhere.
    definition.textureFileName.clear();
    {
        RefPtr<ParticleSystem> system = ParticleSystem::createWithDefinition(definition);
        system->setPosition(480, 320);
        RenderQueue queue;
        for (int frame = 0; frame < 6; ++frame) {
            system->update(1.0f / 30.0f);
            if (system->particleCount() > ParticleDefinition::kMaxParticlesCap)
                std::abort();
            queue.clear();
            system->draw(queue, AffineTransform::identity(), 1.0f);
        }
        ReleasePool::instance().drain();
    }
    return 0;
}
