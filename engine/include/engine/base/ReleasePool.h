#pragma once

#include <vector>

namespace engine {

class Ref;

// Holds the references given up by autorelease() until the end of the frame.
// Objects created during a frame therefore stay alive at least until the frame
// is over, even if nothing retained them yet.
class ReleasePool {
public:
    static ReleasePool& instance();

    void add(Ref* object);
    // Releases everything added so far; objects autoreleased while draining go in the next round.
    void drain();
    bool contains(const Ref* object) const;
    std::size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

} // namespace engine
