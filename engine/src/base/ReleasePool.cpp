#include "engine/base/ReleasePool.h"

#include "engine/base/Ref.h"

#include <algorithm>

namespace engine {

ReleasePool& ReleasePool::instance() {
    static ReleasePool pool;
    return pool;
}

void ReleasePool::add(Ref* object) {
    objects_.push_back(object);
}

void ReleasePool::drain() {
    // Swap first: a destructor may autorelease new objects, which belong to the next frame.
    std::vector<Ref*> batch;
    batch.swap(objects_);
    for (Ref* object : batch)
        object->release();
}

bool ReleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

} // namespace engine
