/*
 * Tests the class registry, which maps class names and four-character codes to type records and
 * creates objects from them, and the element registry, which knows classes by name only. The
 * file-scope macros run during static initialisation; one registration comes before its record's
 * definition, and the two globals capture what was known at that moment. Death tests for unknown
 * keys, duplicates and Destroy each run in a child process, so the shared registry stays intact
 * for the other tests.
 */
#include "foundation/core/factory.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "foundation/core/elementfactory.h"
#include "foundation/core/ptr.h"
#include "foundation/core/refcounted.h"
#include "foundation/core/rttimacros.h"

namespace Sample {

class Early : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(Early)
    int value = 42;
};

class Widget : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(Widget)
};

class Button : public Widget {
    VANTRIS_DECLARE_CLASS(Button)
};

class Other : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(Other)
};

}  // namespace Sample

// The registration flag comes before the record's definition in this file, so it runs first
// in static initialisation: the registry learns the class by name while the record is
// still unconstructed.
VANTRIS_REGISTER_CLASS(Sample::Early);
// Captured during static initialisation so that it can later be compared with the finished record.
Rtti* const earlyRecordSeenAtRegistration = Factory::Instance()->FindRtti(String("Sample::Early"));
// Static storage is zero-filled before any constructor runs, so a size of zero shows that the
// record's constructor has not run yet.
const bool earlyRecordWasUnbuilt = Sample::Early::RTTI.GetInstanceSize() == 0;

// The element variants still put their classes into the general registry; only Widget is then
// entered in the element registry, by the registration below.
VANTRIS_IMPLEMENT_CLASS(Sample::Early, "EARL", Core::RefCounted)
VANTRIS_IMPLEMENT_ELEMENT_CLASS(Sample::Widget, "WDGT", Core::RefCounted)
VANTRIS_IMPLEMENT_ELEMENT_CLASS(Sample::Button, "BUTN", Sample::Widget)
VANTRIS_IMPLEMENT_CLASS(Sample::Other, "OTHR", Core::RefCounted)
VANTRIS_REGISTER_CLASS(Sample::Widget);

namespace {

TEST(FactoryTest, ClassRegisteredBeforeItsRecordIsCreatableAfterStaticInit) {
    EXPECT_TRUE(earlyRecordWasUnbuilt);
    // Same address as the finished record: the registry stored a pointer to static storage that
    // was filled in later.
    EXPECT_EQ(earlyRecordSeenAtRegistration, &Sample::Early::RTTI);
    Factory* factory = Factory::Instance();
    ASSERT_TRUE(factory->ClassExists("Sample::Early"));
    ASSERT_TRUE(factory->ClassExists(FourCC("EARL")));
    EXPECT_EQ(factory->FindRtti(FourCC("EARL")), &Sample::Early::RTTI);
    RefPtr<Core::RefCounted> object = factory->Create("Sample::Early");
    ASSERT_TRUE(object.IsValid());
    EXPECT_EQ(object->GetTypeRecord(), &Sample::Early::RTTI);
    EXPECT_EQ(object.Cast<Sample::Early>()->value, 42);
    EXPECT_EQ(Sample::Early::RTTI.GetName(), "Sample::Early");
}

TEST(FactoryTest, CreateByNameAndByCodeGiveTheSameClass) {
    Factory* factory = Factory::Instance();
    RefPtr<Core::RefCounted> byName = factory->Create("Sample::Other");
    RefPtr<Core::RefCounted> byCode = factory->Create(FourCC("OTHR"));
    EXPECT_EQ(byName->GetTypeRecord(), &Sample::Other::RTTI);
    EXPECT_EQ(byCode->GetTypeRecord(), &Sample::Other::RTTI);
    // Each Create makes a new object, and the caller's RefPtr holds the only reference.
    EXPECT_NE(byName.Get(), byCode.Get());
    EXPECT_EQ(byName->GetRefCount(), 1);
    // The root class registers itself too.
    EXPECT_EQ(factory->FindRtti("Core::RefCounted"), &Core::RefCounted::RTTI);
    EXPECT_EQ(factory->FindRtti(FourCC("REFC")), &Core::RefCounted::RTTI);
}

TEST(FactoryTest, UnknownKeysAreNotFound) {
    Factory* factory = Factory::Instance();
    EXPECT_FALSE(factory->ClassExists("Sample::Missing"));
    // Name lookup is case sensitive.
    EXPECT_FALSE(factory->ClassExists("sample::other"));
    EXPECT_FALSE(factory->ClassExists(FourCC("NONE")));
    EXPECT_EQ(factory->FindRtti("Sample::Missing"), nullptr);
    EXPECT_EQ(factory->FindRtti(FourCC("NONE")), nullptr);
}

TEST(FactoryDeathTest, UnknownNameDiffersOnlyInCase) {
    // Unlike the lookups, Create treats an unknown key as fatal and quotes the key as it was
    // given.
    EXPECT_DEATH(Factory::Instance()->Create("sample::other"),
                 "Factory::Create\\('sample::other'\\): unknown class name!");
}

TEST(FactoryDeathTest, UnknownCode) {
    EXPECT_DEATH(Factory::Instance()->Create(FourCC("NONE")),
                 "Factory::Create\\('NONE'\\): unknown class FourCC code!");
}

TEST(FactoryDeathTest, DuplicateName) {
    // A taken name is fatal even when the code is new.
    EXPECT_DEATH(Factory::Instance()->Register(&Sample::Other::RTTI, "Sample::Other", FourCC("NEW_")),
                 "Class name 'Sample::Other' has already been registered!");
}

TEST(FactoryDeathTest, NewNameWithTakenCode) {
    // A new name does not help when the code is already taken; the report gives both code and
    // name.
    EXPECT_DEATH(
        {
            Factory::Instance()->Register(&Sample::Other::RTTI, "Sample::Fresh", FourCC("OTHR"));
        },
        "Class fourcc 'OTHR' \\(name: Sample::Fresh\\) has already been registered!");
}

TEST(FactoryDeathTest, DestroyFreesTheRegistry) {
    // The exit code carries the result, and 0 means no registry instance is left.
    EXPECT_EXIT(
        {
            Factory::Destroy();
            std::exit(Factory::HasInstance() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ElementFactoryTest, ElementClassesAreInBothRegistries) {
    ElementFactory* elements = ElementFactory::Instance();
    ASSERT_TRUE(elements->ClassExists("Sample::Widget"));
    EXPECT_EQ(elements->FindRtti("Sample::Widget"), &Sample::Widget::RTTI);
    // Button's RegisterClass never ran: only its record reached the general registry.
    EXPECT_FALSE(elements->ClassExists("Sample::Button"));
    EXPECT_TRUE(Factory::Instance()->ClassExists("Sample::Button"));
    EXPECT_TRUE(Factory::Instance()->ClassExists(FourCC("WDGT")));
    RefPtr<Core::RefCounted> widget = elements->Create("Sample::Widget");
    ASSERT_TRUE(widget.IsValid());
    EXPECT_EQ(widget->GetTypeRecord(), &Sample::Widget::RTTI);
    EXPECT_EQ(widget->GetRefCount(), 1);
    // For an unknown name the element registry returns an invalid pointer instead of ending the
    // process.
    EXPECT_FALSE(elements->Create("Sample::Missing").IsValid());
    EXPECT_EQ(elements->FindRtti("Sample::Missing"), nullptr);
}

TEST(ElementFactoryTest, SecondRegistrationKeepsTheFirstRecordAndDestroyEmpties) {
    ElementFactory* elements = ElementFactory::Instance();
    // A repeated name keeps the first record and is not fatal, unlike in the general registry.
    elements->Register(&Sample::Button::RTTI, "Sample::Twice");
    elements->Register(&Sample::Other::RTTI, "Sample::Twice");
    EXPECT_EQ(elements->FindRtti("Sample::Twice"), &Sample::Button::RTTI);
    EXPECT_TRUE(Sample::Button::RegisterClass());
    EXPECT_TRUE(elements->ClassExists("Sample::Button"));

    // After Destroy the next Instance builds an empty registry, so every earlier registration is
    // gone.
    ElementFactory::Destroy();
    EXPECT_FALSE(ElementFactory::HasInstance());
    ElementFactory* fresh = ElementFactory::Instance();
    EXPECT_TRUE(ElementFactory::HasInstance());
    EXPECT_FALSE(fresh->ClassExists("Sample::Widget"));
    EXPECT_FALSE(fresh->Create("Sample::Widget").IsValid());
    // The element registration path re-enters a class into a new registry.
    EXPECT_TRUE(Sample::Widget::RegisterClass());
    EXPECT_TRUE(fresh->ClassExists("Sample::Widget"));
}

}  // namespace
