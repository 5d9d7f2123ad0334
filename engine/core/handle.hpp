#pragma once
#include <memory>

namespace tw {

namespace detail {
/** Shared between an object and every handle to it; cleared when the object is freed. */
struct Life {
    bool alive = true;
};
}  // namespace detail

/**
 * Base of everything a Handle can point at (objects and components). The
 * life block outlives the object so handles can tell it is gone.
 */
class Object {
  public:
    Object() : life_(std::make_shared<detail::Life>()) {}
    virtual ~Object() { life_->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    [[nodiscard]] const std::shared_ptr<detail::Life>& life() const noexcept { return life_; }

  private:
    std::shared_ptr<detail::Life> life_;
};

/**
 * A weak reference to an object or component. Reads empty once its target
 * has been freed at the end of the frame it was destroyed in. Hold these,
 * never raw pointers, across frames.
 */
template <class T>
class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) : ptr_(p) {
        if (p) life_ = static_cast<const Object*>(p)->life();
    }
    template <class U>
    Handle(const Handle<U>& o) : ptr_(o.get()) {
        if (ptr_) life_ = static_cast<const Object*>(ptr_)->life();
    }

    [[nodiscard]] T* get() const noexcept { return (life_ && life_->alive) ? ptr_ : nullptr; }
    T* operator->() const noexcept { return get(); }
    T& operator*() const noexcept { return *get(); }
    explicit operator bool() const noexcept { return get() != nullptr; }
    void reset() noexcept {
        ptr_ = nullptr;
        life_.reset();
    }
    bool operator==(const Handle& o) const noexcept { return get() == o.get(); }
    bool operator==(const T* p) const noexcept { return get() == p; }

  private:
    T* ptr_ = nullptr;
    std::shared_ptr<detail::Life> life_;
};

}  // namespace tw
