// Box<T>: an owned, never-empty heap value with value semantics (copying copies the value).
// Used for the child nodes of recursive syntax trees.
#pragma once

#include <memory>
#include <utility>

namespace quendel {

template <class T>
class Box {
public:
    Box(T value) : ptr_(std::make_unique<T>(std::move(value))) {}
    Box(const Box& other) : ptr_(std::make_unique<T>(*other.ptr_)) {}
    Box(Box&& other) noexcept = default;
    Box& operator=(const Box& other) {
        if (this != &other) ptr_ = std::make_unique<T>(*other.ptr_);
        return *this;
    }
    Box& operator=(Box&& other) noexcept = default;
    ~Box() = default;

    T& operator*() { return *ptr_; }
    const T& operator*() const { return *ptr_; }
    T* operator->() { return ptr_.get(); }
    const T* operator->() const { return ptr_.get(); }
    T& get() { return *ptr_; }
    const T& get() const { return *ptr_; }

private:
    std::unique_ptr<T> ptr_;
};

}  // namespace quendel
