#pragma once

#include "engine/base/RefPtr.h"
#include "engine/particles/ParticleDefinition.h"
#include "engine/scene/Node.h"
#include "engine/textures/Texture.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// A node that emits, moves and draws particles as its definition describes.
// It updates itself through the scheduler while it is on stage and draws one
// textured quad per live particle.
//
// Randomness: each system owns its generator, seeded when it is made from the
// global seed mixed with the definition file's name, so the same seed and the
// same calls give the same particles whatever other systems exist or in which
// order they were made. resetSystem() continues the system's own sequence.
class ParticleSystem : public Node {
public:
    // From a definition file (e.g. "particles/expN3.plist"). A missing, malformed or
    // hostile file logs one line naming the file and the place and yields a valid,
    // empty, inactive system; never nullptr for a bad file.
    static ParticleSystem* create(const std::string& definitionFile);
    static ParticleSystem* createWithDefinition(const ParticleDefinition& definition);

    // Seeds every system made from now on (tests set it; the default is fixed).
    static void setGlobalSeed(std::uint64_t seed);
    static std::uint64_t globalSeed();

    bool init() override;
    bool init(const std::string& definitionFile);
    bool init(const ParticleDefinition& definition);

    // Clears all particles and starts emitting again from the emitter's place.
    void resetSystem();
    // Stops emitting; live particles live out their life.
    void stopSystem();
    // True while the system emits (started and its duration not yet over).
    bool isActive() const { return active_; }
    std::size_t particleCount() const { return particles_.size(); }
    // Not emitting and no particle left.
    bool isFinished() const { return !active_ && particles_.empty(); }

    const ParticleDefinition& definition() const { return definition_; }
    // The file it came from ("" when made from a definition).
    const std::string& definitionFile() const { return file_; }
    // False for the empty system a missing or bad file gives.
    bool isLoaded() const { return loaded_; }

    void setPositionType(ParticlePositionType type);
    ParticlePositionType positionType() const { return definition_.positionType; }
    // Capacity (and burst size), clamped to ParticleDefinition::kMaxParticlesCap.
    void setTotalParticles(std::size_t count);
    std::size_t totalParticles() const { return definition_.maxParticles; }
    // Seconds of emission; -1 emits until stopped.
    void setDuration(float seconds);
    float duration() const { return definition_.duration; }
    // Particles per second; 0 turns the system into a burst.
    void setEmissionRate(float perSecond);
    float emissionRate() const { return definition_.emissionRate; }
    // Removes the node from its parent once it has finished.
    void setAutoRemoveOnFinish(bool remove) { autoRemoveOnFinish_ = remove; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }
    // Restarts this system's random sequence.
    void setSeed(std::uint64_t seed);

    Texture* texture() const { return texture_.get(); }

    // A live particle's centre in world space (free) or the emitter's space (relative).
    Vec2 particlePosition(std::size_t index) const { return particles_.at(index).position; }
    // A live particle's centre in world space, whatever the position type.
    Vec2 particleWorldPosition(std::size_t index) const;

    void onEnter() override;
    void update(float dt) override;
    void draw(RenderQueue& queue, const AffineTransform& world, float opacity) override;

protected:
    template <class T, class... Args> friend T* createObject(Args&&... args);
    ParticleSystem() = default;
    ~ParticleSystem() override;

private:
    struct Particle {
        Vec2 position;
        Vec2 velocity;
        Color4F color;
        Color4F colorDelta; // per second
        float size = 0;
        float sizeDelta = 0;
        float rotation = 0;
        float rotationDelta = 0;
        float timeToLive = 0;
    };

    class Random {
    public:
        void seed(std::uint64_t seed);
        // Uniform in [-1, 1).
        float minusOneToOne();

    private:
        std::uint64_t state_ = 0;
        std::uint64_t increment_ = 1;
    };

    bool initCommon();
    void emitParticle(Vec2 origin);
    void emit(float dt);
    void advance(float dt);
    Vec2 emitterOrigin() const;

    ParticleDefinition definition_;
    std::string file_;
    bool loaded_ = false;
    RefPtr<Texture> texture_;
    std::vector<Particle> particles_;
    Random random_;
    bool active_ = false;
    bool burstPending_ = false;
    float elapsed_ = 0.0f;
    float emitCounter_ = 0.0f;
    // Where the emitter was at the last emission, in the particles' space.
    Vec2 lastOrigin_;
    bool hasLastOrigin_ = false;
    bool autoRemoveOnFinish_ = false;
};

} // namespace engine
