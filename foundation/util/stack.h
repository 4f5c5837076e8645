// Stack: a last-in-first-out stack of values on top of an Array.
// Pushing appends and popping erases the last element, both constant time.
#pragma once

#include "foundation/util/array.h"

#include <cstdint>
#include <utility>

template <class T>
class Stack {
public:
    void Push(const T& value) { array_.Append(value); }
    void Push(T&& value) { array_.Append(std::move(value)); }
    /// Removes the top element and returns it; the stack must not be empty.
    T Pop() {
        T top(std::move(array_.Back()));
        array_.EraseIndex(array_.Size() - 1);
        return top;
    }
    int32_t Size() const { return array_.Size(); }

private:
    Array<T> array_;
};
