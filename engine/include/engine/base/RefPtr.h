/*
 * Ties one counted reference to the life of a handle, so retain and release stay paired.
 */
#pragma once

#include "engine/base/Ref.h"

#include <cstddef>
#include <utility>

namespace engine {

// Owning handle for a Ref: retains on copy, releases on destruction.
template <class T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Adds a reference of its own; the creator's stays with the creator or the release pool.
    RefPtr(T* p) : p_(p) {
        if (p_)
            p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U> RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    ~RefPtr() { reset(); }

    // Taking `o` by value retains the new object before the old one is released, so
    // self-assignment is harmless.
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }

    void reset() {
        // Nulls the handle first, so a destructor that reaches it again finds it empty.
        if (T* p = std::exchange(p_, nullptr))
            p->release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    friend bool operator==(const RefPtr& a, const RefPtr& b) { return a.p_ == b.p_; }
    friend bool operator==(const RefPtr& a, const T* b) { return a.p_ == b; }

private:
    T* p_ = nullptr;
};

} // namespace engine
