#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <cstdint>

namespace engine {

// One finger (or the mouse) from touch-down to touch-up. Locations are in
// design ("GL") coordinates; convert with Node::convertToNodeSpace.
class Touch : public Ref {
public:
    static Touch* create(int id, Vec2 location);

    int id() const { return id_; }
    // Unique over the run, unlike ids and addresses, which the platform reuses.
    std::uint64_t serial() const { return serial_; }
    Vec2 location() const { return location_; }
    Vec2 previousLocation() const { return previous_; }
    Vec2 startLocation() const { return start_; }
    void moveTo(Vec2 location) {
        previous_ = location_;
        location_ = location;
    }

private:
    Touch(int id, Vec2 location);
    std::uint64_t serial_;
    int id_;
    Vec2 location_;
    Vec2 previous_;
    Vec2 start_;
};

} // namespace engine
