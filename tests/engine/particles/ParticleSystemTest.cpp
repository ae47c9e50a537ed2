/*
 * Runs particle systems frame by frame on the fixture's layer and checks how many particles live,
 * where they are and what they put into a render queue. In definitions made by still(), rate 0
 * means one burst of the whole capacity, while a positive rate emits continuously, so expected
 * counts follow from rate, life and frame length. Drawing tests then visit the scene with a queue
 * of their own. The layer keeps the systems alive, so a raw pointer is good only while its system
 * stays attached or a RefPtr holds it.
 */
#include "ParticleFixture.h"
#include "engine/scene/RenderQueue.h"

#include <cmath>
#include <vector>

using namespace engine;

class ParticleSystemTest : public ParticleFixture {};

TEST_F(ParticleSystemTest, BurstEmitsItsCountOnceAndEndsAfterItsLife) {
    ParticleDefinition d = still(40, 0, 0.5f);
    ParticleSystem* burst = add(ParticleSystem::createWithDefinition(d));
    EXPECT_TRUE(burst->isActive());

    frames(1);
    EXPECT_EQ(burst->particleCount(), 40u);
    EXPECT_FALSE(burst->isActive()) << "a burst is a single emission";

    frames(10);
    EXPECT_EQ(burst->particleCount(), 40u) << "no particle dies before its life is over";
    // The particles are born during the first frame, not at time 0, so the end is checked two
    // frames after the nominal life.
    runUntil(0.5 + 2 * kFrame);
    EXPECT_EQ(burst->particleCount(), 0u);
    // Finished is more than inactive: the system went inactive after its first frame with 40
    // particles alive, and is finished once they are gone too.
    EXPECT_TRUE(burst->isFinished());
}

TEST_F(ParticleSystemTest, StopLetsLiveParticlesFinishWithoutNewOnes) {
    ParticleSystem* trail = add(ParticleSystem::createWithDefinition(still(100, 60, 0.5f)));
    runUntil(1.0);
    const std::size_t live = trail->particleCount();
    EXPECT_NEAR(static_cast<double>(live), 30.0, 3.0) << "60 per second living 0.5 s";

    trail->stopSystem();
    EXPECT_FALSE(trail->isActive());
    std::size_t previous = live;
    const double stoppedAt = now();
    // Follows the count down frame by frame. The time limit also ends the loop if particles fail
    // to die, since a failed ASSERT leaves the test.
    while (trail->particleCount() > 0) {
        frames(1);
        ASSERT_LE(trail->particleCount(), previous) << "a stopped system emitted";
        previous = trail->particleCount();
        ASSERT_LT(now() - stoppedAt, 0.5 + 2 * kFrame) << "particles outlived their life";
    }
    // The youngest particles were born just before the stop, so the last of them should go nearly
    // a full 0.5 s after it.
    EXPECT_GT(now() - stoppedAt, 0.4) << "live particles were cut short";
}

TEST_F(ParticleSystemTest, ResetRestartsAFinishedOrRunningSystem) {
    ParticleSystem* burst = add(ParticleSystem::createWithDefinition(still(12, 0, 0.2f)));
    runUntil(0.5);
    ASSERT_TRUE(burst->isFinished());

    burst->resetSystem();
    EXPECT_TRUE(burst->isActive());
    frames(1);
    EXPECT_EQ(burst->particleCount(), 12u);

    frames(2);
    burst->resetSystem(); // mid-life: the old particles go, a fresh burst follows
    EXPECT_EQ(burst->particleCount(), 0u);
    frames(1);
    EXPECT_EQ(burst->particleCount(), 12u);
}

TEST_F(ParticleSystemTest, DurationLimitsEmissionAndOverridesApply) {
    // Neither the capacity of 1000 nor the life of 5 s is reached while this system emits, so the
    // count is simply what was emitted: 30 per second for 0.5 s gives 15.
    ParticleSystem* system = add(ParticleSystem::createWithDefinition(still(1000, 30, 5.0f)));
    system->setDuration(0.5f);
    system->resetSystem();
    // Stops one and a half frames before the limit, so that rounding of the clock can't decide the
    // result.
    runUntil(0.5 - 1.5 * kFrame);
    EXPECT_TRUE(system->isActive());
    runUntil(1.0);
    EXPECT_FALSE(system->isActive());
    EXPECT_NEAR(static_cast<double>(system->particleCount()), 15.0, 1.0);

    system->setTotalParticles(5);
    EXPECT_EQ(system->particleCount(), 5u) << "a smaller capacity drops the extra particles";
    system->setTotalParticles(1'000'000);
    EXPECT_EQ(system->totalParticles(), ParticleDefinition::kMaxParticlesCap);

    system->setEmissionRate(0); // now a burst of the whole capacity
    system->resetSystem();
    frames(1);
    EXPECT_EQ(system->particleCount(), ParticleDefinition::kMaxParticlesCap);
}

TEST_F(ParticleSystemTest, ContinuousEmissionNeverExceedsCapacity) {
    // At 30 frames a second this rate asks for about 333 births a frame with room for 10. The 2 s
    // life outlasts the 30 frames, so the system fills up at once and has to hold back further
    // births.
    ParticleSystem* system = add(ParticleSystem::createWithDefinition(still(10, 10000, 2.0f)));
    for (int i = 0; i < 30; ++i) {
        frames(1);
        ASSERT_LE(system->particleCount(), 10u);
    }
    EXPECT_EQ(system->particleCount(), 10u);
}

// The emitter moves 200 to the right after emitting: free particles stay where
// they were born (a trail), relative ones go along with the emitter.
TEST_F(ParticleSystemTest, FreeParticlesStayBehindRelativeOnesMoveAlong) {
    struct Case {
        ParticlePositionType type;
        float expectedWorldX;
    };
    for (const Case c :
         {Case{ParticlePositionType::Free, 100.0f}, Case{ParticlePositionType::Relative, 300.0f}}) {
        SCOPED_TRACE(c.type == ParticlePositionType::Free ? "free" : "relative");
        ParticleDefinition d = still(5, 0, 10.0f);
        d.positionType = c.type;
        ParticleSystem* system = add(ParticleSystem::createWithDefinition(d), {100, 50});
        frames(1);
        ASSERT_EQ(system->particleCount(), 5u);
        system->setPosition(300, 50);
        frames(1);
        for (std::size_t i = 0; i < system->particleCount(); ++i) {
            EXPECT_FLOAT_EQ(system->particleWorldPosition(i).x, c.expectedWorldX);
            EXPECT_FLOAT_EQ(system->particleWorldPosition(i).y, 50.0f);
        }
        system->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, AMovingTrailSpreadsItsParticlesAlongThePath) {
    ParticleSystem* trail =
        add(ParticleSystem::createWithDefinition(still(100, 300, 10.0f)), {0, 0});
    frames(1); // 10 particles at the start point
    trail->setPosition(100, 0);
    frames(1); // 10 more, spread over the stroke
    ASSERT_EQ(trail->particleCount(), 20u);
    std::vector<float> xs;
    // Nothing has died and new particles come after the old ones, so indices 10 to 19 belong to
    // the second frame. Its births are spread evenly: the k-th of 10 sits k tenths along the 100
    // units, which puts the first at 10 and the last at 100.
    for (std::size_t i = 10; i < 20; ++i)
        xs.push_back(trail->particleWorldPosition(i).x);
    EXPECT_FLOAT_EQ(xs.front(), 10.0f);
    EXPECT_FLOAT_EQ(xs.back(), 100.0f);
    EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end()));
}

// Centre of the i-th quad in the queue (particles add theirs in particle order).
static Vec2 quadCentre(const RenderQueue& queue, std::size_t i) {
    Vec2 sum;
    // Two triangles make six indices over four vertices, so the two corners on the shared diagonal
    // count twice. The average is still the centre: opposite corners add up to two centres, giving
    // 2 * 2 + 2 = 6. This holds for rotated and scaled quads too.
    for (std::uint32_t k = 0; k < 6; ++k) {
        const Vertex& v = queue.vertices().at(queue.indices().at(6 * i + k));
        sum = sum + v.position;
    }
    return sum * (1.0f / 6.0f);
}

TEST_F(ParticleSystemTest, FreeParticlesAreDrawnAtTheirWorldPlaceWhateverTheParentDoes) {
    Node* holder = Node::create();
    holder->setPosition(40, 60);
    layer->addChild(holder);
    ParticleDefinition d = still(3, 0, 10.0f);
    ParticleSystem* system = ParticleSystem::createWithDefinition(d);
    system->setPosition(60, 40);
    holder->addChild(system);
    frames(1); // emitted at world (100, 100)

    // The parent changes without a frame in between, so the system gets no update and the drawing
    // itself has to cancel the move, the scale and the rotation.
    holder->setPosition(300, 200);
    holder->setScale(2.0f);
    holder->setRotation(30.0f);
    RenderQueue queue;
    scene->visit(queue, AffineTransform::identity(), 1.0f);
    ASSERT_EQ(queue.indices().size(), 3u * 6u) << "one quad per particle";
    for (std::size_t i = 0; i < 3; ++i) {
        const Vec2 centre = quadCentre(queue, i);
        EXPECT_NEAR(centre.x, 100.0f, 1e-3f);
        EXPECT_NEAR(centre.y, 100.0f, 1e-3f);
    }
}

TEST_F(ParticleSystemTest, QuadsCarryTheParticleColourFadedByOpacityAndItsSize) {
    ParticleDefinition d = still(1, 0, 10.0f);
    d.startColor = {1.0f, 0.5f, 0.0f, 1.0f};
    // Equal start and end colours keep the particle's age out of the expected values.
    d.endColor = d.startColor;
    d.startSize = 10.0f;
    ParticleSystem* system = add(ParticleSystem::createWithDefinition(d), {0, 0});
    system->setOpacity(128);
    frames(1);
    RenderQueue queue;
    scene->visit(queue, AffineTransform::identity(), 1.0f);
    ASSERT_EQ(queue.vertices().size(), 4u);
    const Vertex& v = queue.vertices().at(queue.indices().at(0));
    // Opacity lowers alpha and leaves the colour channels alone: red stays 255 while alpha becomes
    // 1.0 * 128. Green is 0.5 * 255 = 127.5, rounded up to 128.
    EXPECT_EQ(v.color.r, 255);
    EXPECT_EQ(v.color.g, 128);
    EXPECT_EQ(v.color.b, 0);
    EXPECT_EQ(v.color.a, 128);
    float minX = 1e9f, maxX = -1e9f;
    for (const Vertex& vertex : queue.vertices()) {
        minX = std::min(minX, vertex.position.x);
        maxX = std::max(maxX, vertex.position.x);
    }
    EXPECT_FLOAT_EQ(maxX - minX, 10.0f);
}

TEST_F(ParticleSystemTest, SameSeedGivesSameParticlesWhateverOtherSystemsExist) {
    // Positions of the star burst after a few frames, made alone or after another
    // system has been made and run.
    auto run = [this](std::uint64_t seed, bool otherFirst) {
        ParticleSystem::setGlobalSeed(seed);
        if (otherFirst)
            add(ParticleSystem::create("particles/moveParticle.plist"));
        ParticleSystem* burst = add(ParticleSystem::create("particles/expN3.plist"));
        frames(5);
        std::vector<Vec2> positions;
        for (std::size_t i = 0; i < burst->particleCount(); ++i)
            positions.push_back(burst->particleWorldPosition(i));
        layer->removeAllChildren();
        return positions;
    };
    const auto first = run(7, false);
    // Without this check, runs that emitted nothing would compare equal.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(run(7, false), first);
    EXPECT_EQ(run(7, true), first) << "creation order must not change a system's particles";
    EXPECT_NE(run(8, false), first);
}

TEST_F(ParticleSystemTest, AutoRemoveTakesAFinishedSystemOffItsParent) {
    ParticleSystem* burst = add(ParticleSystem::createWithDefinition(still(4, 0, 0.2f)));
    burst->setAutoRemoveOnFinish(true);
    // The burst is inactive after its first frame, but its particles live for 0.2 s. Still being
    // attached after three frames shows that removal waits for the last particle.
    frames(3);
    EXPECT_EQ(burst->parent(), layer);
    runUntil(0.4);
    EXPECT_TRUE(layer->children().empty());
}

TEST_F(ParticleSystemTest, OffStageSystemsDoNotAdvance) {
    ParticleSystem* system = add(ParticleSystem::createWithDefinition(still(50, 30, 1.0f)));
    frames(3);
    const std::size_t before = system->particleCount();
    // Stands in for the layer's reference while the system has no parent.
    RefPtr<ParticleSystem> keep(system);
    system->removeFromParent();
    frames(10);
    EXPECT_EQ(system->particleCount(), before);
    layer->addChild(system); // back on stage: updates resume
    frames(3);
    EXPECT_GT(system->particleCount(), before);
}
