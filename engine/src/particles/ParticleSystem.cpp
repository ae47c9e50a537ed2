#include "engine/particles/ParticleSystem.h"

#include "ParticleDefinitionParser.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/scene/RenderQueue.h"
#include "engine/textures/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

// Only the seed is shared; every system keeps its own generator state.
std::uint64_t gGlobalSeed = 0x5EED5EEDull;

std::uint64_t splitMix64(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

std::uint64_t fnv1a(std::string_view text) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (unsigned char c : text)
        hash = (hash ^ c) * 0x100000001B3ull;
    return hash;
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(clamp01(v) * 255.0f + 0.5f);
}

Color4F varied(const Color4F& base, const Color4F& variance, float r, float g, float b, float a) {
    return {clamp01(base.r + variance.r * r), clamp01(base.g + variance.g * g),
            clamp01(base.b + variance.b * b), clamp01(base.a + variance.a * a)};
}

Vec2 linearPart(const AffineTransform& t, Vec2 v) {
    return {t.a * v.x + t.c * v.y, t.b * v.x + t.d * v.y};
}

} // namespace

// --- random numbers: PCG32 (O'Neill), small and the same on every platform ---

void ParticleSystem::Random::seed(std::uint64_t seed) {
    const std::uint64_t mixed = splitMix64(seed);
    increment_ = (splitMix64(mixed) << 1u) | 1u;
    state_ = 0;
    (void)minusOneToOne();
    state_ += mixed;
    (void)minusOneToOne();
}

float ParticleSystem::Random::minusOneToOne() {
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ull + increment_;
    const auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    const std::uint32_t bits = (xorShifted >> rot) | (xorShifted << ((32u - rot) & 31u));
    // 24 bits fill a float's mantissa exactly, so the result is uniform and below 1.
    return static_cast<float>(bits >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

// --- creation ---

ParticleSystem* ParticleSystem::create(const std::string& definitionFile) {
    return createObject<ParticleSystem>(definitionFile);
}

ParticleSystem* ParticleSystem::createWithDefinition(const ParticleDefinition& definition) {
    return createObject<ParticleSystem>(definition);
}

void ParticleSystem::setGlobalSeed(std::uint64_t seed) {
    gGlobalSeed = seed;
}
std::uint64_t ParticleSystem::globalSeed() {
    return gGlobalSeed;
}

ParticleSystem::~ParticleSystem() = default;

bool ParticleSystem::init() {
    definition_ = ParticleDefinition{};
    definition_.maxParticles = 0;
    return initCommon();
}

bool ParticleSystem::init(const std::string& definitionFile) {
    file_ = definitionFile;
    std::string error;
    ParticleDefinition definition;
    if (!ParticleDefinitionParser::load(definitionFile, definition, error)) {
        // A bad file still gives a usable node, so a scene built around it keeps working.
        Log::write("particles",
                   "cannot load '" + definitionFile + "': " + error + " (empty system)");
        return init();
    }
    definition_ = std::move(definition);
    loaded_ = true;
    return initCommon();
}

bool ParticleSystem::init(const ParticleDefinition& definition) {
    definition_ = definition;
    definition_.maxParticles =
        std::min(definition_.maxParticles, ParticleDefinition::kMaxParticlesCap);
    loaded_ = true;
    return initCommon();
}

bool ParticleSystem::initCommon() {
    setAnchorPoint({0.0f, 0.0f});
    setSeed(splitMix64(gGlobalSeed) ^ fnv1a(file_));
    // A missing picture is logged once by the cache; the particles then draw as plain squares.
    if (!definition_.textureFileName.empty())
        texture_ = TextureCache::instance().addImage(definition_.textureFileName);
    resetSystem();
    return true;
}

void ParticleSystem::setSeed(std::uint64_t seed) {
    random_.seed(seed);
}

// --- control ---

void ParticleSystem::resetSystem() {
    particles_.clear();
    active_ = definition_.maxParticles > 0;
    burstPending_ = active_ && definition_.isBurst();
    elapsed_ = 0.0f;
    emitCounter_ = 0.0f;
    hasLastOrigin_ = false;
}

void ParticleSystem::stopSystem() {
    active_ = false;
    burstPending_ = false;
    emitCounter_ = 0.0f;
}

void ParticleSystem::setPositionType(ParticlePositionType type) {
    if (type == definition_.positionType)
        return;
    // Live particles keep their place on screen across the change.
    const AffineTransform toWorld = nodeToWorldTransform();
    const AffineTransform convert =
        type == ParticlePositionType::Free ? toWorld : toWorld.inverted();
    for (Particle& p : particles_) {
        p.position = convert.apply(p.position);
        p.velocity = linearPart(convert, p.velocity);
    }
    definition_.positionType = type;
    hasLastOrigin_ = false;
}

void ParticleSystem::setTotalParticles(std::size_t count) {
    definition_.maxParticles = std::min(count, ParticleDefinition::kMaxParticlesCap);
    if (particles_.size() > definition_.maxParticles)
        particles_.resize(definition_.maxParticles);
}

void ParticleSystem::setDuration(float seconds) {
    definition_.duration = std::isfinite(seconds) && seconds >= 0.0f ? seconds : -1.0f;
}

void ParticleSystem::setEmissionRate(float perSecond) {
    definition_.emissionRate = std::isfinite(perSecond) ? std::max(perSecond, 0.0f) : 0.0f;
}

Vec2 ParticleSystem::particleWorldPosition(std::size_t index) const {
    const Vec2 p = particles_.at(index).position;
    return definition_.positionType == ParticlePositionType::Free ? p
                                                                  : nodeToWorldTransform().apply(p);
}

// --- simulation ---

void ParticleSystem::onEnter() {
    Node::onEnter();
    // After a cleanup (removed and added again) the update has to be asked for anew.
    scheduleUpdate();
}

void ParticleSystem::update(float dt) {
    if (!(dt >= 0.0f))
        return;
    if (active_)
        emit(dt);
    advance(dt);
    if (autoRemoveOnFinish_ && isFinished() && parent())
        removeFromParent();
}

Vec2 ParticleSystem::emitterOrigin() const {
    return anchorPointInPoints();
}

void ParticleSystem::emit(float dt) {
    const AffineTransform toWorld = nodeToWorldTransform();
    const bool free = definition_.positionType == ParticlePositionType::Free;
    const Vec2 origin = free ? toWorld.apply(emitterOrigin()) : emitterOrigin();
    const Vec2 from = hasLastOrigin_ ? lastOrigin_ : origin;
    lastOrigin_ = origin;
    hasLastOrigin_ = true;

    if (burstPending_) {
        burstPending_ = false;
        while (particles_.size() < definition_.maxParticles)
            emitParticle(origin);
        // A burst is one emission: the system stops at once and its particles live out their life.
        stopSystem();
        return;
    }

    float emitTime = dt;
    if (definition_.duration >= 0.0f)
        emitTime = std::clamp(definition_.duration - elapsed_, 0.0f, dt);
    emitCounter_ += definition_.emissionRate * emitTime;
    // A frame emits at most a full system's worth, whatever the rate or the frame time.
    const auto wanted = static_cast<std::size_t>(
        std::min(emitCounter_, static_cast<float>(definition_.maxParticles)));
    emitCounter_ -= static_cast<float>(wanted);
    for (std::size_t i = 0; i < wanted && particles_.size() < definition_.maxParticles; ++i) {
        // Spread this frame's particles along the emitter's path, so a fast finger
        // leaves a line rather than a string of clumps.
        const float t = static_cast<float>(i + 1) / static_cast<float>(wanted);
        emitParticle(from + (origin - from) * t);
    }
    if (particles_.size() >= definition_.maxParticles)
        emitCounter_ = 0.0f;

    elapsed_ += dt;
    if (definition_.duration >= 0.0f && elapsed_ >= definition_.duration)
        stopSystem();
}

void ParticleSystem::emitParticle(Vec2 origin) {
    const ParticleDefinition& d = definition_;
    Random& r = random_;
    Particle p;
    p.position = {origin.x + d.positionVariance.x * r.minusOneToOne(),
                  origin.y + d.positionVariance.y * r.minusOneToOne()};
    const float life = std::max(0.0f, d.life + d.lifeVariance * r.minusOneToOne());
    p.timeToLive = life;
    const float inverseLife = life > 0.0f ? 1.0f / life : 0.0f;

    const float speed = d.speed + d.speedVariance * r.minusOneToOne();
    const float angle =
        (d.angle + d.angleVariance * r.minusOneToOne()) * std::numbers::pi_v<float> / 180.0f;
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};

    p.size = std::max(0.0f, d.startSize + d.startSizeVariance * r.minusOneToOne());
    const float endSize = d.endSize < 0.0f
                              ? p.size
                              : std::max(0.0f, d.endSize + d.endSizeVariance * r.minusOneToOne());
    p.sizeDelta = (endSize - p.size) * inverseLife;

    // Draw the channels in a fixed order: argument evaluation order is unspecified.
    const float c0 = r.minusOneToOne(), c1 = r.minusOneToOne(), c2 = r.minusOneToOne(),
                c3 = r.minusOneToOne();
    p.color = varied(d.startColor, d.startColorVariance, c0, c1, c2, c3);
    const float e0 = r.minusOneToOne(), e1 = r.minusOneToOne(), e2 = r.minusOneToOne(),
                e3 = r.minusOneToOne();
    const Color4F end = varied(d.endColor, d.endColorVariance, e0, e1, e2, e3);
    p.colorDelta = {(end.r - p.color.r) * inverseLife, (end.g - p.color.g) * inverseLife,
                    (end.b - p.color.b) * inverseLife, (end.a - p.color.a) * inverseLife};

    p.rotation = d.startRotation + d.startRotationVariance * r.minusOneToOne();
    const float endRotation = d.endRotation + d.endRotationVariance * r.minusOneToOne();
    p.rotationDelta = (endRotation - p.rotation) * inverseLife;
    particles_.push_back(p);
}

void ParticleSystem::advance(float dt) {
    const Vec2 gravity = definition_.gravity;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.0f)
            continue;
        p.velocity = p.velocity + gravity * dt;
        p.position = p.position + p.velocity * dt;
        p.size = std::max(0.0f, p.size + p.sizeDelta * dt);
        p.color = {
            clamp01(p.color.r + p.colorDelta.r * dt), clamp01(p.color.g + p.colorDelta.g * dt),
            clamp01(p.color.b + p.colorDelta.b * dt), clamp01(p.color.a + p.colorDelta.a * dt)};
        p.rotation += p.rotationDelta * dt;
        // Compacting in place keeps the emission order, which is the drawing order.
        particles_[kept++] = p;
    }
    particles_.resize(kept);
}

// --- drawing ---

void ParticleSystem::draw(RenderQueue& queue, const AffineTransform& world, float opacity) {
    if (particles_.empty() || opacity <= 0.0f)
        return;
    // Quads are built in the emitter's space and taken through `world`. Free particles
    // are kept in world space, so they are first brought into the emitter's space:
    // that way they land where they were emitted whatever the parents do now.
    const bool free = definition_.positionType == ParticlePositionType::Free;
    const AffineTransform toNode = free ? nodeToWorldTransform().inverted() : AffineTransform{};
    const Color3B tint = color();
    for (const Particle& p : particles_) {
        if (p.size <= 0.0f || p.color.a <= 0.0f)
            continue;
        const Vec2 centre = toNode.apply(p.position);
        const float half = p.size * 0.5f;
        // Rotation is clockwise in degrees, like a node's.
        const float radians = -p.rotation * std::numbers::pi_v<float> / 180.0f;
        const float cs = std::cos(radians) * half, sn = std::sin(radians) * half;
        const Vec2 right{cs, sn}, up{-sn, cs};
        const Color4B colour{toByte(p.color.r * tint.r / 255.0f),
                             toByte(p.color.g * tint.g / 255.0f),
                             toByte(p.color.b * tint.b / 255.0f), toByte(p.color.a * opacity)};
        const Vertex corners[4] = {
            {world.apply(centre - right - up), colour, 0.0f, 1.0f},
            {world.apply(centre + right - up), colour, 1.0f, 1.0f},
            {world.apply(centre + right + up), colour, 1.0f, 0.0f},
            {world.apply(centre - right + up), colour, 0.0f, 0.0f},
        };
        queue.addQuad(globalZOrder(), texture_.get(), corners);
    }
}

} // namespace engine
