#pragma once

#include <cstdint>

namespace engine {

// Intrusive reference count shared by every engine object that can be owned by
// more than one place (nodes, actions, listeners, textures). An object starts
// with a count of one that belongs to whoever created it; autorelease() hands
// that reference to the per-frame release pool so the creator does not have to
// keep it.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    void release();
    // Gives the creator's reference to the release pool, dropped at the end of the frame.
    Ref* autorelease();
    std::uint32_t referenceCount() const { return refCount_; }

protected:
    Ref() = default;
    virtual ~Ref();

private:
    std::uint32_t refCount_ = 1;
};

} // namespace engine
