// RefPtr: a one-word owning pointer to a reference-counted object. It holds one reference
// on a non-null object; copies add one, destruction and reassignment drop one.
// A single RefPtr is not itself thread-safe; the count it changes is.
#pragma once

#include <cstddef>
#include <type_traits>

template <class TYPE>
class RefPtr {
public:
    RefPtr() : ptr_(nullptr) {}
    RefPtr(std::nullptr_t) : ptr_(nullptr) {}
    RefPtr(TYPE* p) : ptr_(p) {
        if (ptr_) ptr_->AddRef();
    }
    RefPtr(const RefPtr& rhs) : ptr_(rhs.ptr_) {
        if (ptr_) ptr_->AddRef();
    }
    RefPtr(RefPtr&& rhs) noexcept : ptr_(rhs.ptr_) { rhs.ptr_ = nullptr; }
    /// Up-cast from a RefPtr of a derived class.
    template <class OTHER, class = std::enable_if_t<std::is_convertible_v<OTHER*, TYPE*>>>
    RefPtr(const RefPtr<OTHER>& rhs) : ptr_(rhs.Get()) {
        if (ptr_) ptr_->AddRef();
    }
    ~RefPtr() {
        if (ptr_) {
            TYPE* old = ptr_;
            ptr_ = nullptr;
            old->Release();
        }
    }

    RefPtr& operator=(TYPE* p) {
        // Assigning the stored pointer must not release-then-add: that could destroy it.
        if (p != ptr_) {
            TYPE* old = ptr_;
            ptr_ = p;
            if (ptr_) ptr_->AddRef();
            if (old) old->Release();
        }
        return *this;
    }
    RefPtr& operator=(const RefPtr& rhs) { return *this = rhs.ptr_; }
    RefPtr& operator=(RefPtr&& rhs) noexcept {
        if (this != &rhs) {
            TYPE* old = ptr_;
            ptr_ = rhs.ptr_;
            rhs.ptr_ = nullptr;
            if (old) old->Release();
        }
        return *this;
    }
    RefPtr& operator=(std::nullptr_t) { return *this = static_cast<TYPE*>(nullptr); }

    bool operator==(const RefPtr& rhs) const { return ptr_ == rhs.ptr_; }
    bool operator==(const TYPE* rhs) const { return ptr_ == rhs; }
    bool operator==(std::nullptr_t) const { return ptr_ == nullptr; }

    TYPE* operator->() const { return ptr_; }
    TYPE& operator*() const { return *ptr_; }
    TYPE* Get() const { return ptr_; }
    bool IsValid() const { return ptr_ != nullptr; }
    explicit operator bool() const { return ptr_ != nullptr; }

    /// The same pointer viewed as a RefPtr of a class up or down the tree; no check and
    /// no change of the count. Down-cast only after testing the class or message id.
    template <class OTHER>
    const RefPtr<OTHER>& Cast() const {
        static_assert(std::is_base_of_v<OTHER, TYPE> || std::is_base_of_v<TYPE, OTHER>,
                      "RefPtr::Cast needs classes of one tree");
        static_assert(sizeof(RefPtr<OTHER>) == sizeof(RefPtr<TYPE>));
        return *reinterpret_cast<const RefPtr<OTHER>*>(this);
    }

private:
    template <class>
    friend class BorrowedRef;
    struct Uncounted {};
    /// Holds the pointer without taking a reference (only for BorrowedRef's view).
    RefPtr(TYPE* p, Uncounted) : ptr_(p) {}

    TYPE* ptr_;
};

/// A RefPtr view of an object whose lifetime someone else holds (`this` in a member, an
/// element a caller keeps): it lends a `const RefPtr&` to calls that take one without
/// changing the count. The view must not outlive the call it is lent to.
template <class TYPE>
class BorrowedRef {
public:
    explicit BorrowedRef(TYPE* object) : ref_(object, typename RefPtr<TYPE>::Uncounted{}) {}
    // The view never took a reference, so it never drops one: the member is left alone.
    ~BorrowedRef() {}
    BorrowedRef(const BorrowedRef&) = delete;
    BorrowedRef& operator=(const BorrowedRef&) = delete;

    operator const RefPtr<TYPE>&() const { return ref_; }

private:
    union {
        RefPtr<TYPE> ref_;
    };
};
