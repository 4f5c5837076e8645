/*
 * Tests four-character codes and the type records that the class macros build. Covered are the
 * byte order and ordering of codes, each record's name, code, parent and instance size,
 * inheritance checks by record, name and code, and creation through a record. Puppy is registered
 * with Animal as its parent although it derives from Dog in C++, so the checks show that only the
 * registered parent chain counts.
 */
#include "foundation/core/rtti.h"

#include <gtest/gtest.h>

#include "foundation/core/fourcc.h"
#include "foundation/core/ptr.h"
#include "foundation/core/refcounted.h"
#include "foundation/core/rttimacros.h"

namespace Sample {

// Abstract: its record is built without a creation function, which the last test checks.
class Animal : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(Animal)
    virtual int Legs() const = 0;
};

class Dog : public Animal {
    VANTRIS_DECLARE_CLASS(Dog)
    int Legs() const override { return 4; }
};

// Registered with a more distant ancestor as its parent.
class Puppy : public Dog {
    VANTRIS_DECLARE_CLASS(Puppy)
    char extra[40] = {};
};

class Plant : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(Plant)
};

}  // namespace Sample

// The abstract variant leaves the record's creator empty.
VANTRIS_IMPLEMENT_ABSTRACT_CLASS(Sample::Animal, "ANML", Core::RefCounted)
VANTRIS_IMPLEMENT_CLASS(Sample::Dog, "dog_", Sample::Animal)
VANTRIS_IMPLEMENT_CLASS(Sample::Puppy, "1243", Sample::Animal)
VANTRIS_IMPLEMENT_CLASS(Sample::Plant, "PLNT", Core::RefCounted)

namespace {

TEST(FourCCTest, FirstCharacterIsTheMostSignificantByte) {
    // The first character becomes the most significant byte, so the value reads in the same order
    // as the text.
    EXPECT_EQ(FourCC("REFC").AsUInt(), 0x52454643u);
    char chars[5];
    // ToChars writes four characters and a terminator, so the buffer needs five bytes.
    FourCC(0x4d53475fu).ToChars(chars);
    EXPECT_STREQ(chars, "MSG_");
    EXPECT_EQ(FourCC("faam").AsString(), "faam");
}

TEST(FourCCTest, CodesCompareAsUnsignedAndCaseMatters) {
    // Comparison uses the unsigned value, so uppercase codes come before lowercase ones, and a set
    // high bit makes a code larger.
    EXPECT_LT(FourCC("AAAA"), FourCC("aaaa"));
    EXPECT_NE(FourCC("abcd"), FourCC("ABCD"));
    EXPECT_LT(FourCC("zzzz"), FourCC("\xff" "AAA"));  // high bit set is larger, not negative
}

TEST(RttiTest, RecordFields) {
    const Rtti& dog = Sample::Dog::RTTI;
    EXPECT_EQ(dog.GetName(), "Sample::Dog");
    EXPECT_EQ(dog.GetFourCC(), FourCC("dog_"));
    EXPECT_EQ(dog.GetParent(), &Sample::Animal::RTTI);
    // The recorded instance size is the C++ size of the class itself.
    EXPECT_EQ(dog.GetInstanceSize(), sizeof(Sample::Dog));
    EXPECT_EQ(Core::RefCounted::RTTI.GetName(), "Core::RefCounted");
    EXPECT_EQ(Core::RefCounted::RTTI.GetFourCC(), FourCC("REFC"));
    EXPECT_EQ(Core::RefCounted::RTTI.GetParent(), nullptr);
    EXPECT_EQ(Sample::Puppy::RTTI.GetParent(), &Sample::Animal::RTTI);
}

TEST(RttiTest, IsDerivedFromFollowsTheRegisteredParentChain) {
    struct Case {
        const Rtti* record;
        const Rtti* other;
        bool expected;
    };
    const Rtti& root = Core::RefCounted::RTTI;
    const Case cases[] = {
        {&Sample::Dog::RTTI, &Sample::Dog::RTTI, true},      // a class derives from itself
        {&root, &root, true},
        {&root, &Sample::Dog::RTTI, false},                // the root derives from nothing else
        {&Sample::Dog::RTTI, &root, true},                 // everything derives from the root
        {&Sample::Puppy::RTTI, &Sample::Animal::RTTI, true},
        {&Sample::Puppy::RTTI, &Sample::Dog::RTTI, false},   // Dog is not on Puppy's registered chain
        {&Sample::Animal::RTTI, &Sample::Dog::RTTI, false},
        {&Sample::Plant::RTTI, &Sample::Animal::RTTI, false},
    };
    // Each case is checked three ways, by record, by name and by code, and all three must agree.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record->GetName().AsCharPtr());
        EXPECT_EQ(c.record->IsDerivedFrom(*c.other), c.expected);
        EXPECT_EQ(c.record->IsDerivedFrom(c.other->GetName()), c.expected);
        EXPECT_EQ(c.record->IsDerivedFrom(c.other->GetFourCC()), c.expected);
    }
}

TEST(RttiTest, CreateMakesAnObjectOfTheRecordsClass) {
    RefPtr<Core::RefCounted> object = Sample::Puppy::RTTI.Create();
    ASSERT_TRUE(object.IsValid());
    EXPECT_EQ(object->GetTypeRecord(), &Sample::Puppy::RTTI);
    // Creating through the record returns the object held by one reference.
    EXPECT_EQ(object->GetRefCount(), 1);
    EXPECT_TRUE(object->IsA(Sample::Animal::RTTI));
    EXPECT_FALSE(object->IsA(Sample::Plant::RTTI));
    // Legs reaches Dog's override, because in C++ Puppy is a Dog, whatever parent is registered
    // for it.
    EXPECT_EQ(object.Cast<Sample::Animal>()->Legs(), 4);
}

TEST(RttiTest, AbstractRecordHasNoCreationFunction) {
    EXPECT_EQ(Sample::Animal::RTTI.GetCreator(), nullptr);
    // The class's own Create returns null for an abstract class, while creating through the record
    // ends the process.
    EXPECT_EQ(Sample::Animal::Create(), nullptr);
    // Without a console the fatal report carries the format text; with one, the name.
    EXPECT_DEATH(Sample::Animal::RTTI.Create(),
                 "Rtti::Create\\(\\): Trying to create instance of abstract class '(%s|Sample::Animal)'!");
}

}  // namespace
