/*
 * Tests Attribute and AttributeContainer. The Attribute tests cover text conversion for each
 * definition type, value ownership across copy and assignment, and the fatal errors for types that
 * have no text form. The container tests cover how it replaces, appends and orders entries keyed
 * by AttrId. Each test builds attributes from ids in the Attr namespace and checks them only
 * through public getters. The death tests run the failing call in a separate gtest death-test
 * process and match its assertion message.
 */
#include "db/attr/attribute.h"

#include <gtest/gtest.h>

#include "db/attr/attributecontainer.h"
#include "db/attr/attributes.h"

namespace {

using Attr::Attribute;
using Attr::AttributeContainer;
using Attr::AttrId;

// The expected texts show that floats print with six decimals. A float4 prints its four parts
// joined by a bare comma, while a matrix44 prints its sixteen parts joined by a comma and a space.
TEST(AttributeTest, ValueAsStringByDefinitionType) {
    struct Case {
        Attribute attr;
        const char* text;
    };
    // Every attribute is built from a literal value, so the conversion chosen depends only on the
    // definition type of each id.
    const Case cases[] = {
        {Attribute(Attr::Value, 42), "42"},
        {Attribute(Attr::Value, -7), "-7"},
        {Attribute(Attr::Time, 0.5f), "0.500000"},
        {Attribute(Attr::Repeat, true), "true"},
        {Attribute(Attr::Repeat, false), "false"},
        {Attribute(Attr::Q2DItemPosition, float4(1, 2, 3, 4)), "1.000000,2.000000,3.000000,4.000000"},
        {Attribute(Attr::Name, "Lamp"), "Lamp"},
        {Attribute(Attr::Transform, matrix44()),
         "1.000000, 0.000000, 0.000000, 0.000000, 0.000000, 1.000000, 0.000000, 0.000000, "
         "0.000000, 0.000000, 1.000000, 0.000000, 0.000000, 0.000000, 0.000000, 1.000000"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.attr.ValueAsString().AsCharPtr(), c.text);
    }
    // The Guid is compared with its own AsString rather than a literal, so this check does not
    // depend on how Guid formats its text.
    const Guid guid = Guid::FromString("6ba7b810-9dad-11d1-80b4-00c04fd430c8");
    EXPECT_EQ(Attribute(Attr::Guid, guid).ValueAsString(), guid.AsString());
}

// Covers the default attribute and then value ownership, which is checked by changing the source
// after each copy.
TEST(AttributeTest, CopiesOwnTheirValues) {
    // A default-built attribute has an invalid id and a Void value, which is the state that
    // assigning from it must restore later.
    const Attribute dflt;
    EXPECT_FALSE(dflt.GetAttrId().IsValid());
    EXPECT_EQ(dflt.GetValue().GetType(), Variant::Void);

    Attribute a(Attr::Name, String("first"));
    Attribute b = a;
    // Changing a after copying it into b must leave b unchanged, which shows that the copy holds
    // its own value.
    a.SetValue(Variant("second"));
    EXPECT_STREQ(b.GetString().AsCharPtr(), "first");
    EXPECT_STREQ(a.GetString().AsCharPtr(), "second");

    Attribute c;
    // Assigning into an attribute that holds a Void value must take both the id and the value.
    c = a;  // over a Void value
    c = c;  // self-assignment keeps it
    EXPECT_EQ(c.GetAttrId(), AttrId(Attr::Name));
    EXPECT_STREQ(c.GetString().AsCharPtr(), "second");
    c = dflt;  // back to a null id and Void
    EXPECT_FALSE(c.GetAttrId().IsValid());
    EXPECT_EQ(c.GetValueType(), Attr::VoidType);

    // A text literal is a string value, not a bool.
    EXPECT_EQ(Attribute(Attr::Name, "x").GetValueType(), Attr::StringType);
}

// Registering a dynamic attribute with VoidType gives a void-typed definition to convert. Its name
// differs from the one the table death test registers, so the two registrations do not collide.
TEST(AttributeDeathTest, VoidAndBlobHaveNoText) {
    Attr::RegisterDynamicAttribute("VoidForText", FourCC(), Attr::VoidType, Attr::ReadWrite);
    EXPECT_DEATH(Attribute(AttrId("VoidForText"), Variant()).ValueAsString(),
                 "Attribute: Cannot convert void attribute to string");
    // Attr::dflt_value is blob-typed, and a blob has no text form.
    EXPECT_DEATH(Attribute(Attr::dflt_value, Blob()).ValueAsString(), "Attribute: Cannot convert blob to string");
}

// SetAttr replaces an entry with the same id, and AddAttr appends even when the id is already
// present. After one replace and two adds, the container holds one Name entry and two Value
// entries, three in all.
TEST(AttributeContainerTest, SetReplacesAddAppends) {
    AttributeContainer container;
    container.SetAttr(Attribute(Attr::Name, "one"));
    container.SetAttr(Attribute(Attr::Name, "two"));
    ASSERT_EQ(container.GetAttrs().Size(), 1);
    EXPECT_STREQ(container.GetAttr(Attr::Name).GetString().AsCharPtr(), "two");

    container.AddAttr(Attribute(Attr::Value, 1));
    container.AddAttr(Attribute(Attr::Value, 2));
    const auto& attrs = container.GetAttrs();
    ASSERT_EQ(attrs.Size(), 3);
    // The loop steps back from the found index to the first of the equal keys, so the check holds
    // whichever of them FindIndex returns.
    int32_t firstValue = attrs.FindIndex(Attr::Value);
    // Equal ids keep insertion order: the first added comes first.
    while (firstValue > 0 && attrs.KeyAtIndex(firstValue - 1) == AttrId(Attr::Value)) firstValue--;
    EXPECT_EQ(attrs.ValueAtIndex(firstValue).GetInt(), 1);
    EXPECT_EQ(attrs.ValueAtIndex(firstValue + 1).GetInt(), 2);
}

// Keys are ordered by the address of their definition spec, not by attribute name, so the order in
// which they were added does not decide where they sit.
TEST(AttributeContainerTest, IteratesInDefinitionAddressOrder) {
    AttributeContainer container;
    // Added in name order; held in address order.
    container.SetAttr(Attribute(Attr::cid, 1));
    container.SetAttr(Attribute(Attr::Guid, Guid()));
    container.SetAttr(Attribute(Attr::Name, "n"));
    container.SetAttr(Attribute(Attr::Value, 3));
    const auto& attrs = container.GetAttrs();
    // Each adjacent pair must rise in spec address, and each entry's key must equal the id stored
    // in its own value.
    for (int32_t i = 0; i + 1 < attrs.Size(); i++) {
        EXPECT_LT(reinterpret_cast<uintptr_t>(attrs.KeyAtIndex(i).GetSpec()),
                  reinterpret_cast<uintptr_t>(attrs.KeyAtIndex(i + 1).GetSpec()));
        EXPECT_EQ(attrs.KeyAtIndex(i), attrs.ValueAtIndex(i).GetAttrId());
    }
}

// Clear empties the container, and asking for a missing id is fatal with a message that names the
// attribute.
TEST(AttributeContainerDeathTest, GetAfterClearIsFatal) {
    AttributeContainer container;
    container.SetAttr(Attribute(Attr::Name, "gone"));
    container.Clear();
    EXPECT_FALSE(container.HasAttr(Attr::Name));
    EXPECT_EQ(container.GetAttrs().Size(), 0);
    EXPECT_DEATH(container.GetAttr(Attr::Name), "Attr::AttributeContainer::GetAttr\\(\\): attr '.*' not found!");
}

}  // namespace
