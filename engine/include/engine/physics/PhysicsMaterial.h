#pragma once

namespace engine {

// How a body's shapes behave in contact: mass per area, bounciness and grip.
struct PhysicsMaterial {
    float density = 0.0f;
    float restitution = 0.0f;
    float friction = 0.0f;

    constexpr PhysicsMaterial() = default;
    constexpr PhysicsMaterial(float density_, float restitution_, float friction_)
        : density(density_), restitution(restitution_), friction(friction_) {}
    constexpr bool operator==(const PhysicsMaterial&) const = default;
};

} // namespace engine
