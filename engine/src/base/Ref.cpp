/*
 * Counts references by hand: the release() that brings the count to zero deletes the object, and
 * autorelease() leaves one release to the pool's drain.
 */
#include "engine/base/Ref.h"

#include "engine/base/ReleasePool.h"

#include <cassert>

namespace engine {

Ref::~Ref() = default;

void Ref::retain() {
    assert(refCount_ > 0 && "retain of a released object");
    ++refCount_;
}

void Ref::release() {
    assert(refCount_ > 0 && "release of a released object");
    if (--refCount_ == 0)
        delete this;
}

Ref* Ref::autorelease() {
    ReleasePool::instance().add(this);
    return this;
}

} // namespace engine
