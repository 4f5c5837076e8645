/*
 * Tests attribute identifiers and the registry that maps names to attribute definitions. An AttrId
 * built from a name, a String or a static definition resolves to one shared AttributeSpec, and ids
 * compare by that definition's address. Static definitions come with fixed four-character codes,
 * value types, access modes and defaults. Dynamic definitions can be registered at run time,
 * cleared and registered again. The death tests check that registry errors end the process, and
 * run the registry clear and SystemExit in child processes so the rest of the suite keeps its
 * definitions.
 */
#include "db/attr/attrid.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "db/attr/attributes.h"

namespace {

using Attr::AttrId;
using Attr::AttributeSpec;

// A name lookup and the static object must yield the same spec pointer, so equality is pointer
// identity.
TEST(AttrIdTest, IdsFromNamesAreTheStaticDefinitions) {
    const AttrId a("Name");
    const AttrId b(String("Name"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, AttrId(Attr::Name));
    EXPECT_EQ(a.GetSpec(), &Attr::Name);
    // A default-constructed id points at no definition and reports itself invalid.
    EXPECT_FALSE(AttrId().IsValid());

    // Ordering is by definition address, whatever the names.
    const AttrId guid(Attr::Guid);
    const AttrId name(Attr::Name);
    // Which definition comes first depends on where the linker placed the two objects, so the
    // expected order is read from their addresses rather than hard-coded.
    const bool guidFirst = reinterpret_cast<uintptr_t>(&Attr::Guid) < reinterpret_cast<uintptr_t>(&Attr::Name);
    EXPECT_EQ(guid < name, guidFirst);
    EXPECT_EQ(guid > name, !guidFirst);
    EXPECT_NE(guid, name);
}

// One expected row for a static definition, checked field by field against what FindByName
// returns.
struct StaticRow {
    const char* name;
    const char* fourcc;
    Attr::ValueType type;
    Attr::AccessMode access;
};

TEST(AttrIdTest, StaticDefinitionsCarryTheirTableRows) {
    const StaticRow rows[] = {
        {"EventTime", "1EVT", Attr::StringType, Attr::ReadWrite},
        {"GUID", "SGID", Attr::StringType, Attr::ReadOnly},
        {"Guid", "GUID", Attr::GuidType, Attr::ReadWrite},
        {"_Type", "_TYP", Attr::StringType, Attr::ReadOnly},
        {"_ID", "_ID_", Attr::StringType, Attr::ReadOnly},
        {"Name", "NAME", Attr::StringType, Attr::ReadWrite},
        {"Transform", "TRAN", Attr::Matrix44Type, Attr::ReadWrite},
        {"Q2DItemPosition", "WIPS", Attr::Float4Type, Attr::ReadWrite},
        {"CowardDistance", "COW_", Attr::IntType, Attr::ReadWrite},
        {"TimeSourceFactor", "TIFA", Attr::FloatType, Attr::ReadWrite},
        {"AttrDynamic", "ATDY", Attr::BoolType, Attr::ReadWrite},
        {"name", "name", Attr::StringType, Attr::ReadOnly},
        {"dflt_value", "dflv", Attr::BlobType, Attr::ReadOnly},
        {"pk", "pk__", Attr::BoolType, Attr::ReadOnly},
        {"seqno", "sqno", Attr::IntType, Attr::ReadOnly},
    };
    // SCOPED_TRACE adds the row's name to any failure, since the loop checks every row with the
    // same assertions.
    for (const StaticRow& row : rows) {
        SCOPED_TRACE(row.name);
        const AttributeSpec* spec = AttributeSpec::FindByName(row.name);
        ASSERT_NE(spec, nullptr);
        EXPECT_FALSE(spec->IsDynamic());
        EXPECT_STREQ(spec->GetFourCC().AsString().AsCharPtr(), row.fourcc);
        EXPECT_EQ(spec->GetValueType(), row.type);
        EXPECT_EQ(spec->GetAccessMode(), row.access);
    }
    // Names are case-sensitive.
    EXPECT_NE(AttrId("name"), AttrId("Name"));
    // "GUID" and "Guid" are separate definitions with different types and access modes, as the
    // table rows above show.
    EXPECT_NE(AttrId("GUID"), AttrId("Guid"));
}

TEST(AttrIdTest, StaticDefaultsAreZeroExceptTimeSourceFactor) {
    // TimeSourceFactor is the one static definition checked here whose default is not zero: 1.0.
    EXPECT_EQ(AttrId(Attr::TimeSourceFactor).GetFloatDefValue(), 1.0f);
    EXPECT_EQ(AttrId(Attr::TimeSourceTime).GetFloatDefValue(), 0.0f);
    EXPECT_EQ(AttrId(Attr::Value).GetIntDefValue(), 0);
    EXPECT_FALSE(AttrId(Attr::Repeat).GetBoolDefValue());
    EXPECT_TRUE(AttrId(Attr::Name).GetStringDefValue().IsEmpty());
    EXPECT_EQ(AttrId(Attr::Transform).GetMatrix44DefValue(), matrix44());
    EXPECT_EQ(AttrId(Attr::Q2DItemPosition).GetFloat4DefValue(), float4(0, 0, 0, 0));
    EXPECT_FALSE(AttrId(Attr::Guid).GetGuidDefValue().IsValid());
    EXPECT_EQ(AttrId(Attr::dflt_value).GetBlobDefValue().Size(), 0);
}

TEST(AttrIdTest, DynamicDefinitionsDefaultToZeroValues) {
    // Each dynamic definition is registered with an empty FourCC, which reads back as 0 in the
    // check further down.
    Attr::RegisterDynamicAttribute("DynF4", FourCC(), Attr::Float4Type, Attr::ReadWrite);
    Attr::RegisterDynamicAttribute("DynM44", FourCC(), Attr::Matrix44Type, Attr::ReadOnly);
    Attr::RegisterDynamicAttribute("DynGuid", FourCC(), Attr::GuidType, Attr::ReadWrite);
    Attr::RegisterDynamicAttribute("DynBlob", FourCC(), Attr::BlobType, Attr::ReadWrite);
    Attr::RegisterDynamicAttribute("DynVoid", FourCC(), Attr::VoidType, Attr::ReadWrite);

    EXPECT_EQ(AttrId("DynF4").GetFloat4DefValue(), float4(0, 0, 0, 0));
    EXPECT_EQ(AttrId("DynM44").GetMatrix44DefValue(), matrix44());
    EXPECT_EQ(AttrId("DynM44").GetAccessMode(), Attr::ReadOnly);
    EXPECT_FALSE(AttrId("DynGuid").GetGuidDefValue().IsValid());
    EXPECT_EQ(AttrId("DynBlob").GetBlobDefValue().Size(), 0);
    EXPECT_EQ(AttrId("DynVoid").GetValueType(), Attr::VoidType);
    const AttributeSpec* spec = AttributeSpec::FindByName("DynF4");
    ASSERT_NE(spec, nullptr);
    EXPECT_TRUE(spec->IsDynamic());
    EXPECT_EQ(spec->GetFourCC().AsUInt(), 0u);
    EXPECT_TRUE(AttrId::IsValidName("DynBlob"));

    // Removes only the dynamic definitions: their names stop resolving, while static ones such as
    // "Name" still do.
    AttributeSpec::ClearDynamicAttributes();
    EXPECT_EQ(AttributeSpec::FindByName("DynF4"), nullptr);
    EXPECT_FALSE(AttrId::IsValidName("DynBlob"));
    EXPECT_NE(AttributeSpec::FindByName("Name"), nullptr);  // statics stay
    // The names are free again.
    Attr::RegisterDynamicAttribute("DynF4", FourCC(), Attr::IntType, Attr::ReadWrite);
    EXPECT_EQ(AttrId("DynF4").GetValueType(), Attr::IntType);
    // Cleared again so the re-registered "DynF4" does not stay in the shared registry for later
    // tests in this process.
    AttributeSpec::ClearDynamicAttributes();
}

TEST(AttrIdTest, TwoStepDefinitionRegistersAtSetup) {
    // Default-constructed, the spec has VoidType and no name is registered for it until Setup.
    static AttributeSpec spec;
    EXPECT_EQ(spec.GetValueType(), Attr::VoidType);
    EXPECT_EQ(AttributeSpec::FindByName("TwoStep"), nullptr);
    // Setup both fills in the definition and registers it by name, with the Variant giving the
    // default of 7.
    spec.Setup("TwoStep", FourCC("TWST"), Attr::ReadWrite, Variant(7));
    EXPECT_EQ(AttrId("TwoStep"), AttrId(spec));
    EXPECT_EQ(AttrId(spec).GetIntDefValue(), 7);
    EXPECT_FALSE(spec.IsDynamic());
}

TEST(AttrIdDeathTest, RegistryErrorsAreFatal) {
    EXPECT_DEATH(Attr::RegisterDynamicAttribute("Name", FourCC(), Attr::StringType, Attr::ReadWrite),
                 "RegisterDynamicAttribute: attribute '.*' already exists!");
    // The casts to 9 and to 14 are both refused with the same invalid-value-type message.
    EXPECT_DEATH(Attr::RegisterDynamicAttribute("Fresh", FourCC(), static_cast<Attr::ValueType>(9), Attr::ReadWrite),
                 "RegisterDynamicAttribute\\(\\): invalid value type!");
    EXPECT_DEATH(Attr::RegisterDynamicAttribute("Fresh", FourCC(), static_cast<Attr::ValueType>(14), Attr::ReadWrite),
                 "RegisterDynamicAttribute\\(\\): invalid value type!");
    // Shows the name is absent, so the death below comes from a failed lookup in the AttrId
    // constructor.
    EXPECT_EQ(AttributeSpec::FindByName("NoSuch"), nullptr);
    EXPECT_DEATH(AttrId("NoSuch"), "AttrId::AttrId\\(\\): invalid attribute name '.*'");
    // A second spec set up under an existing static name dies at registration.
    EXPECT_DEATH(
        {
            static AttributeSpec twin;
            twin.Setup("Guid", FourCC("XXXX"), Attr::ReadWrite);
        },
        "Attribute '.*' already registered!");
}

// ClearRegistry also removes the static definitions, so it runs only inside a child process.
// std::_Exit skips exit handlers, and its code 0 or 1 reports whether every lookup came back
// empty.
TEST(AttrIdDeathTest, ClearRegistryLeavesNoDefinition) {
    EXPECT_EXIT(
        {
            Attr::RegisterDynamicAttribute("Doomed", FourCC(), Attr::StringType, Attr::ReadWrite);
            AttributeSpec::ClearRegistry();
            const bool gone = AttributeSpec::FindByName("Doomed") == nullptr &&
                              AttributeSpec::FindByName("Name") == nullptr && !AttrId::IsValidName("Guid");
            std::_Exit(gone ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// The registered blob definition gives the exit handler a dynamic definition to free, and exit
// code 0 means SystemExit got through its handlers.
TEST(AttrIdDeathTest, SystemExitFreesTheRegistry) {
    // The exit handler frees the dynamic definitions, the teardown (after the static
    // definitions' destructors) the name table; under the sanitizers any use of a freed
    // definition fails the child.
    EXPECT_EXIT(
        {
            Attr::RegisterDynamicAttribute("AtExit", FourCC(), Attr::BlobType, Attr::ReadWrite);
            SystemExit(0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
