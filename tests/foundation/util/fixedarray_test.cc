/*
 * Tests a fixed-size array of values and a stack, with String elements long enough to own heap
 * buffers, so copies, moves and resets act on real element memory. An empty array reports size 0
 * and a null begin. SetSize replaces the contents with default elements, and copies and
 * assignments are deep. The stack test checks last-in-first-out order across interleaved pushes
 * and pops.
 */
#include "foundation/util/fixedarray.h"
#include "foundation/util/stack.h"
#include "foundation/util/string.h"

#include <gtest/gtest.h>

namespace {
// The 33-character prefix is past String's 19-character local limit, so every result lives on the
// heap; the tag keeps the values distinct.
String Long(const char* tag) {
    String s("a text long enough for the heap: ");
    s.Append(tag);
    return s;
}
} // namespace

TEST(FixedArrayTest, SizeFillAndClear) {
    FixedArray<String> a;
    EXPECT_EQ(a.Size(), 0);
    EXPECT_EQ(a.begin(), nullptr);

    a.SetSize(0);
    EXPECT_EQ(a.Size(), 0);
    EXPECT_EQ(a.begin(), nullptr);

    // Growing from empty to 3 gives default-constructed, empty Strings that the loop checks before
    // Fill writes anything.
    a.SetSize(3);
    ASSERT_EQ(a.Size(), 3);
    for (const String& s : a) {
        EXPECT_TRUE(s.IsEmpty());
    }
    a.Fill(Long("fill"));
    a[1] = "one";
    EXPECT_EQ(a[0], Long("fill"));
    EXPECT_EQ(a[1], "one");
    EXPECT_EQ(a[2], Long("fill"));

    // Setting a size again starts over with default elements.
    a.SetSize(2);
    EXPECT_EQ(a.Size(), 2);
    EXPECT_TRUE(a[0].IsEmpty());

    a.Clear();
    EXPECT_EQ(a.Size(), 0);
    EXPECT_EQ(a.begin(), nullptr);

    FixedArray<int> numbers(4);
    for (int v : numbers) {
        EXPECT_EQ(v, 0);
    }
}

TEST(FixedArrayTest, CopiesAreDeepAndIndependent) {
    FixedArray<String> a(2);
    a[0] = Long("x");
    a[1] = Long("y");

    FixedArray<String> copy(a);
    ASSERT_EQ(copy.Size(), 2);
    copy[0] = "changed";
    EXPECT_EQ(a[0], Long("x"));
    EXPECT_EQ(copy[1], Long("y"));

    FixedArray<String> assigned(5);
    assigned = a;
    EXPECT_EQ(assigned.Size(), 2);
    EXPECT_EQ(assigned[1], Long("y"));

    // Assigning the array to itself through a const reference must keep both the size and the
    // heap-backed values.
    const FixedArray<String>& self = assigned;
    assigned = self;
    EXPECT_EQ(assigned.Size(), 2);
    EXPECT_EQ(assigned[0], Long("x"));

    FixedArray<String> empty;
    // Assigning an empty array shrinks the target back to size 0.
    assigned = empty;
    EXPECT_EQ(assigned.Size(), 0);

    // The source reports size 0 after the move, so its elements went to the new array and it is
    // left as an ordinary empty array.
    FixedArray<String> moved(std::move(a));
    EXPECT_EQ(moved.Size(), 2);
    EXPECT_EQ(a.Size(), 0);
}

TEST(StackTest, PopsInReverseOrder) {
    Stack<int> s;
    s.Push(1);
    s.Push(2);
    s.Push(3);
    EXPECT_EQ(s.Size(), 3);
    EXPECT_EQ(s.Pop(), 3);
    EXPECT_EQ(s.Pop(), 2);
    s.Push(4);
    EXPECT_EQ(s.Pop(), 4);
    EXPECT_EQ(s.Pop(), 1);
    EXPECT_EQ(s.Size(), 0);

    Stack<String> texts;
    // Twenty heap-backed texts, popped in reverse, check that each element survives whatever
    // storage growth the pushes cause.
    for (int i = 0; i < 20; i++) {
        texts.Push(Long(String::FromInt(i).AsCharPtr()));
    }
    for (int i = 19; i >= 0; i--) {
        EXPECT_EQ(texts.Pop(), Long(String::FromInt(i).AsCharPtr()));
    }
    EXPECT_EQ(texts.Size(), 0);
}
