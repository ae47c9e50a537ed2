#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

#include <cstddef>
#include <string>

namespace engine {

// Where live particles are kept. Free particles stay where they were emitted in
// world space (a moving emitter leaves a trail); relative particles live in the
// emitter's own space and move along with it.
enum class ParticlePositionType { Free, Relative };

// Everything a particle definition file says, with the defaults a key falls back
// to when the file leaves it out. docs/particles.md lists the file keys.
struct ParticleDefinition {
    // A system never holds more than this many live particles, whatever a file asks.
    static constexpr std::size_t kMaxParticlesCap = 10000;

    std::size_t maxParticles = 100;
    // Particles per second; 0 makes a burst of maxParticles when the system starts.
    float emissionRate = 0.0f;
    // Seconds of emission; -1 emits until stopped.
    float duration = -1.0f;

    float life = 1.0f;
    float lifeVariance = 0.0f;
    float speed = 0.0f;
    float speedVariance = 0.0f;
    // Degrees counter-clockwise from +x (90 is straight up); the spread is ± around it.
    float angle = 90.0f;
    float angleVariance = 0.0f;
    Vec2 gravity;
    // Emission points are spread ± this much around the emitter.
    Vec2 positionVariance;

    float startSize = 8.0f;
    float startSizeVariance = 0.0f;
    // Negative: the particle keeps its start size.
    float endSize = -1.0f;
    float endSizeVariance = 0.0f;

    Color4F startColor;
    Color4F startColorVariance{0, 0, 0, 0};
    Color4F endColor;
    Color4F endColorVariance{0, 0, 0, 0};

    // Degrees, clockwise like node rotation.
    float startRotation = 0.0f;
    float startRotationVariance = 0.0f;
    float endRotation = 0.0f;
    float endRotationVariance = 0.0f;

    // Resolved through the texture cache; empty or missing draws plain squares.
    std::string textureFileName;
    ParticlePositionType positionType = ParticlePositionType::Free;

    bool isBurst() const { return emissionRate <= 0.0f; }
};

} // namespace engine
