#include "foundation/core/refcounted.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"

namespace Sample {

int destroyed = 0;

class Counted : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(Counted)
    ~Counted() override { destroyed++; }
    int value = 7;
};

class Derived : public Counted {
    VANTRIS_DECLARE_CLASS(Derived)
    int extra = 9;
};

// A subclass written without the boilerplate: it inherits Counted's allocation operator
// though it is larger than Counted's instance size.
class Unregistered : public Counted {
public:
    char payload[256] = {};
};

}  // namespace Sample

VANTRIS_IMPLEMENT_CLASS(Sample::Counted, "TCNT", Core::RefCounted)
VANTRIS_IMPLEMENT_CLASS(Sample::Derived, "TDRV", Sample::Counted)

namespace {

class RefCountedTest : public ::testing::Test {
protected:
    void SetUp() override { Sample::destroyed = 0; }
};

TEST_F(RefCountedTest, NewObjectHasCountZeroAndFirstRefPtrMakesOne) {
    Sample::Counted* raw = Sample::Counted::Create();
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->GetRefCount(), 0);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(raw) % 16, 0u);
    {
        RefPtr<Sample::Counted> ptr = raw;
        EXPECT_EQ(raw->GetRefCount(), 1);
        RefPtr<Sample::Counted> copy = ptr;
        EXPECT_EQ(raw->GetRefCount(), 2);
        EXPECT_EQ(Sample::destroyed, 0);
    }
    // Released once through the last RefPtr: destroyed exactly once.
    EXPECT_EQ(Sample::destroyed, 1);
}

TEST_F(RefCountedTest, AssigningTheHeldPointerKeepsTheCount) {
    RefPtr<Sample::Counted> ptr = Sample::Counted::Create();
    Sample::Counted* raw = ptr.Get();
    ptr = raw;
    EXPECT_EQ(raw->GetRefCount(), 1);
    ptr = ptr;
    EXPECT_EQ(raw->GetRefCount(), 1);
    EXPECT_EQ(Sample::destroyed, 0);
    EXPECT_EQ(ptr->value, 7);
}

TEST_F(RefCountedTest, AssigningNullToTheOnlyRefPtrDestroysTheObject) {
    RefPtr<Sample::Counted> ptr = Sample::Counted::Create();
    ptr = nullptr;
    EXPECT_EQ(Sample::destroyed, 1);
    EXPECT_FALSE(ptr.IsValid());
    EXPECT_EQ(ptr.Get(), nullptr);
}

TEST_F(RefCountedTest, ReassignmentReleasesTheOldObjectAndTakesTheNew) {
    RefPtr<Sample::Counted> a = Sample::Counted::Create();
    RefPtr<Sample::Counted> b = Sample::Counted::Create();
    a = b;
    EXPECT_EQ(Sample::destroyed, 1);
    EXPECT_EQ(b->GetRefCount(), 2);
    EXPECT_TRUE(a == b);
    RefPtr<Sample::Counted> moved = std::move(a);
    EXPECT_FALSE(a.IsValid());
    EXPECT_EQ(b->GetRefCount(), 2);
}

TEST_F(RefCountedTest, NullRefPtrTouchesNothing) {
    RefPtr<Sample::Counted> null(static_cast<Sample::Counted*>(nullptr));
    RefPtr<Sample::Counted> copy = null;
    RefPtr<Sample::Counted> assigned;
    assigned = copy;
    EXPECT_FALSE(copy.IsValid());
    EXPECT_TRUE(assigned == nullptr);
    EXPECT_EQ(Sample::destroyed, 0);
}

TEST_F(RefCountedTest, CastViewsTheSamePointerWithoutChangingTheCount) {
    RefPtr<Core::RefCounted> base = Sample::Derived::Create();
    ASSERT_TRUE(base->IsA(Sample::Derived::RTTI));
    const RefPtr<Sample::Derived>& derived = base.Cast<Sample::Derived>();
    EXPECT_EQ(base->GetRefCount(), 1);
    EXPECT_EQ(derived->extra, 9);
    EXPECT_EQ(static_cast<void*>(derived.Get()), static_cast<void*>(base.Get()));
    RefPtr<Sample::Counted> up = derived;  // up-cast copy takes a reference
    EXPECT_EQ(base->GetRefCount(), 2);
}

// A borrowed view lends the object to a call taking a RefPtr; the caller's reference is
// the only one, before, during and after, and the object survives the view.
TEST_F(RefCountedTest, BorrowedRefLendsWithoutChangingTheCount) {
    RefPtr<Sample::Counted> owner = Sample::Counted::Create();
    int32_t countDuringCall = 0;
    auto take = [&](const RefPtr<Sample::Counted>& lent) {
        countDuringCall = lent->GetRefCount();
        return lent.Get();
    };
    EXPECT_EQ(take(BorrowedRef<Sample::Counted>(owner.Get())), owner.Get());
    EXPECT_EQ(countDuringCall, 1);
    EXPECT_EQ(owner->GetRefCount(), 1);
    EXPECT_EQ(Sample::destroyed, 0);
    owner = nullptr;
    EXPECT_EQ(Sample::destroyed, 1);
}

TEST_F(RefCountedTest, DeletionReturnsMemoryThroughTheMostDerivedRecord) {
    RefPtr<Sample::Counted> ptr = new Sample::Derived;
    EXPECT_EQ(ptr->GetTypeRecord(), &Sample::Derived::RTTI);
    ptr = nullptr;
    EXPECT_EQ(Sample::destroyed, 1);
}

TEST_F(RefCountedTest, ClassWithoutItsOwnRecordGetsItsFullSize) {
    // The inherited allocation operator must not hand out only the parent's instance size
    // (the sanitizer build reports the overflow otherwise).
    RefPtr<Sample::Counted> ptr = new Sample::Unregistered;
    auto* object = static_cast<Sample::Unregistered*>(ptr.Get());
    object->payload[sizeof(object->payload) - 1] = 'x';
    EXPECT_EQ(object->payload[sizeof(object->payload) - 1], 'x');
}

TEST_F(RefCountedTest, AReleasedInstancesBlockServesTheClassesNextInstance) {
    // Made and dropped again and again (as messages are): the heap is not asked each time.
    const void* first = Sample::Derived::Create();
    delete static_cast<const Sample::Derived*>(first);
    RefPtr<Sample::Derived> second = Sample::Derived::Create();
    EXPECT_EQ(static_cast<const void*>(second.Get()), first);
    EXPECT_EQ(second->extra, 9);  // constructed anew in the kept block
    // A second instance while the first lives gets a block of its own.
    RefPtr<Sample::Derived> third = Sample::Derived::Create();
    EXPECT_NE(third.Get(), second.Get());
}

TEST_F(RefCountedTest, AKeptBlockNeverServesALargerClassWithoutItsOwnRecord) {
    const void* kept = Sample::Counted::Create();
    delete static_cast<const Sample::Counted*>(kept);
    // The subclass allocates through Counted's record with its own, larger size.
    RefPtr<Sample::Counted> large = new Sample::Unregistered;
    EXPECT_NE(static_cast<const void*>(large.Get()), kept);
    static_cast<Sample::Unregistered*>(large.Get())->payload[255] = 'x';
    // Its block, freed through Counted's record, is large enough for a Counted.
    const void* largeBlock = large.Get();
    large = nullptr;
    RefPtr<Sample::Counted> next = Sample::Counted::Create();
    RefPtr<Sample::Counted> another = Sample::Counted::Create();
    EXPECT_TRUE(next.Get() == kept || next.Get() == largeBlock);
    EXPECT_EQ(another->value, 7);
}

TEST_F(RefCountedTest, ConcurrentReferencesDestroyExactlyOnce) {
    for (int round = 0; round < 20; round++) {
        Sample::destroyed = 0;
        Sample::Counted* raw = Sample::Counted::Create();
        raw->AddRef();  // the main thread's reference
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; t++) {
            raw->AddRef();
            threads.emplace_back([raw] {
                for (int i = 0; i < 2000; i++) {
                    RefPtr<Sample::Counted> local = raw;
                    RefPtr<Sample::Counted> copy = local;
                }
                raw->Release();
            });
        }
        raw->Release();
        for (auto& thread : threads) thread.join();
        EXPECT_EQ(Sample::destroyed, 1);
    }
}

}  // namespace
