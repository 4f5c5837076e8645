/*
 * Exercises Variant, a value tagged with a type number that holds simple values, strings,
 * matrices, blobs, guids, counted objects or arrays of these. The tests check that construction
 * picks the type, that copy construction and assignment duplicate payloads instead of sharing
 * them, and that Delete returns any value to Void. Object variants are checked against the
 * object's reference count and destruction. ForceType writes an out-of-range type number into a
 * Variant to reach the fatal Copy path and the non-fatal Delete path, and the death tests match
 * the exact fatal messages.
 */
#include "foundation/util/variant.h"

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

#include "foundation/core/refcounted.h"

namespace {

// Writes a raw type number, as a corrupted record would hold it. The type is the
// record's first member, so a standard-layout Variant starts with it.
void ForceType(Variant& v, int32_t type) {
    // The memcpy writes at the object's start, which is its first member only for a
    // standard-layout type; the assert stops the build if Variant loses that property.
    static_assert(std::is_standard_layout_v<Variant>);
    std::memcpy(static_cast<void*>(&v), &type, sizeof(type));
}

// Reports destruction through the flag pointer, so a test can see which release frees the object;
// the flag must outlive the object.
class Counted : public Core::RefCounted {
public:
    explicit Counted(bool* destroyed) : destroyed_(destroyed) {}
    ~Counted() override { *destroyed_ = true; }

private:
    bool* destroyed_;
};

// The length comes from strlen, so the terminating zero is not stored: "bytes" makes a 5-byte
// blob.
Blob MakeBlob(const char* bytes) {
    Blob b;
    b.Set(bytes, static_cast<int32_t>(std::strlen(bytes)));
    return b;
}

Guid MakeGuid(const char* text) { return Guid::FromString(String(text)); }

TEST(VariantTest, VoidByDefaultAndAfterDelete) {
    Variant v;
    EXPECT_EQ(v.GetType(), Variant::Void);
    // Two Deletes in a row show that Delete on a Void value leaves it Void.
    v.Delete();
    v.Delete();
    EXPECT_EQ(v.GetType(), Variant::Void);
    const Variant copy(v);
    EXPECT_EQ(copy.GetType(), Variant::Void);

    Variant s("text");
    s.Delete();
    EXPECT_EQ(s.GetType(), Variant::Void);
}

TEST(VariantTest, InlineValues) {
    const Variant i(42), f(0.5f), t(true), n(false), c(float4(1, 2, 3, 4));
    EXPECT_EQ(i.GetType(), Variant::Int);
    EXPECT_EQ(f.GetType(), Variant::Float);
    EXPECT_EQ(t.GetType(), Variant::Bool);
    EXPECT_EQ(c.GetType(), Variant::Float4);

    const Variant i2(i), f2(f), t2(t), n2(n), c2(c);
    EXPECT_EQ(i2.GetInt(), 42);
    EXPECT_EQ(f2.GetFloat(), 0.5f);
    EXPECT_TRUE(t2.GetBool());
    EXPECT_FALSE(n2.GetBool());
    // Copying the bool's byte checks that true reads back as exactly 1, not just any nonzero byte.
    unsigned char byte;
    bool value = t2.GetBool();
    std::memcpy(&byte, &value, 1);
    EXPECT_EQ(byte, 1);
    EXPECT_EQ(c2.GetFloat4(), float4(1, 2, 3, 4));
}

TEST(VariantTest, TextLiteralBecomesAString) {
    // A string literal must be stored as String, not as Bool, to which a pointer also converts.
    const Variant v("hello");
    ASSERT_EQ(v.GetType(), Variant::String);
    EXPECT_EQ(v.GetString(), "hello");
}

template <class T>
bool Equal(const T& a, const T& b) {
    return a == b;
}

// For Array arguments this overload is more specialized and wins; it compares sizes first, then
// each element with ==.
template <class T>
bool Equal(const Array<T>& a, const Array<T>& b) {
    if (a.Size() != b.Size()) return false;
    for (int32_t i = 0; i < a.Size(); i++)
        if (!(a[i] == b[i])) return false;
    return true;
}

// Copies a Variant of `original`, changes the copy through `mutate` and checks that the
// source still equals `original`; the same through assignment.
template <class T, class Get, class Mutate>
void ExpectDeepCopy(const T& original, Variant::Type type, Get get, Mutate mutate) {
    const Variant source(original);
    ASSERT_EQ(source.GetType(), type);
    Variant copy(source);
    ASSERT_EQ(copy.GetType(), type);
    // Different addresses show the copy holds its own payload object; the mutation below shows it
    // shares no buffer with the source either.
    EXPECT_NE(&get(copy), &get(source)) << "payload shared";
    EXPECT_TRUE(Equal(get(copy), original));
    mutate(get(copy));
    EXPECT_FALSE(Equal(get(copy), original));
    EXPECT_TRUE(Equal(get(source), original));

    // Starting from Int 7 makes the assignment switch type, not just overwrite a payload of the
    // same type.
    Variant assigned(7);
    assigned = source;
    ASSERT_EQ(assigned.GetType(), type);
    mutate(get(assigned));
    EXPECT_TRUE(Equal(get(source), original));
}

template <class T>
Array<T> MakeArray(std::initializer_list<T> values) {
    Array<T> a;
    for (const T& v : values) a.Append(v);
    return a;
}

TEST(VariantTest, HeapValuesAreCopiedNotShared) {
    ExpectDeepCopy(
        String("a text longer than the local buffer"), Variant::String,
        [](auto& v) -> auto& { return v.GetString(); }, [](String& s) { s = "changed"; });
    ExpectDeepCopy(
        matrix44(), Variant::Matrix44, [](auto& v) -> auto& { return v.GetMatrix44(); },
        [](matrix44& m) { m(3, 0) = 5.0f; });
    // The blob is changed through GetPtr, so if the copy shared its bytes the source would change
    // too.
    ExpectDeepCopy(
        MakeBlob("bytes"), Variant::Blob, [](auto& v) -> auto& { return v.GetBlob(); },
        [](Blob& b) { static_cast<char*>(b.GetPtr())[0] = 'X'; });
    ExpectDeepCopy(
        MakeGuid("01234567-89ab-cdef-0123-456789abcdef"), Variant::Guid,
        [](auto& v) -> auto& { return v.GetGuid(); }, [](Guid& g) { g = Guid(); });
}

TEST(VariantTest, ArrayValuesAreCopiedNotShared) {
    ExpectDeepCopy(
        MakeArray<int32_t>({1, 2, 3}), Variant::IntArray, [](auto& v) -> auto& { return v.GetIntArray(); },
        [](Array<int32_t>& a) { a[0] = 9; });
    ExpectDeepCopy(
        MakeArray<float>({1.5f}), Variant::FloatArray, [](auto& v) -> auto& { return v.GetFloatArray(); },
        [](Array<float>& a) { a.Append(2.0f); });
    ExpectDeepCopy(
        MakeArray<bool>({true, false}), Variant::BoolArray, [](auto& v) -> auto& { return v.GetBoolArray(); },
        [](Array<bool>& a) { a[1] = true; });
    ExpectDeepCopy(
        MakeArray<float4>({float4(1, 2, 3, 4)}), Variant::Float4Array,
        [](auto& v) -> auto& { return v.GetFloat4Array(); }, [](Array<float4>& a) { a[0].w() = 0; });
    ExpectDeepCopy(
        MakeArray<String>({String("one"), String("a second text of more than twenty bytes")}),
        Variant::StringArray, [](auto& v) -> auto& { return v.GetStringArray(); },
        [](Array<String>& a) { a[1].Append("!"); });
    ExpectDeepCopy(
        MakeArray<matrix44>({matrix44()}), Variant::Matrix44Array,
        [](auto& v) -> auto& { return v.GetMatrix44Array(); }, [](Array<matrix44>& a) { a[0](0, 1) = 2.0f; });
    ExpectDeepCopy(
        MakeArray<Blob>({MakeBlob("ab")}), Variant::BlobArray, [](auto& v) -> auto& { return v.GetBlobArray(); },
        [](Array<Blob>& a) { static_cast<char*>(a[0].GetPtr())[1] = 'z'; });
    ExpectDeepCopy(
        MakeArray<Guid>({MakeGuid("01234567-89ab-cdef-0123-456789abcdef")}), Variant::GuidArray,
        [](auto& v) -> auto& { return v.GetGuidArray(); }, [](Array<Guid>& a) { a[0] = Guid(); });
}

TEST(VariantTest, BlobFromAnEmptyBlobHoldsAnEmptyBlob) {
    // Even an empty Blob makes a Blob-typed value with a real Blob object, invalid and of size 0,
    // and its copy stays invalid.
    const Variant v{Blob()};
    ASSERT_EQ(v.GetType(), Variant::Blob);
    EXPECT_NE(&v.GetBlob(), nullptr);
    EXPECT_FALSE(v.GetBlob().IsValid());
    EXPECT_EQ(v.GetBlob().Size(), 0);
    const Variant copy(v);
    EXPECT_FALSE(copy.GetBlob().IsValid());
}

TEST(VariantTest, ObjectHoldsOneReference) {
    bool destroyed = false;
    Counted* object = new Counted(&destroyed);
    // The new object counts 0 until this AddRef makes it 1; then the Variant makes 2, the copy 3,
    // Delete 2, and reassignment 3 again, with self-assignment leaving 3.
    object->AddRef();
    {
        Variant v(object);
        EXPECT_EQ(v.GetType(), Variant::Object);
        EXPECT_EQ(v.GetObject(), object);
        EXPECT_EQ(object->GetRefCount(), 2);
        Variant copy(v);
        EXPECT_EQ(object->GetRefCount(), 3);
        copy.Delete();
        EXPECT_EQ(object->GetRefCount(), 2);
        copy = v;
        copy = copy;
        EXPECT_EQ(object->GetRefCount(), 3);
    }
    // Leaving the block destroys both Variants, dropping two references back to the test's one.
    EXPECT_EQ(object->GetRefCount(), 1);
    EXPECT_FALSE(destroyed);
    {
        // The Variant's release of the last reference destroys the object.
        Variant last(object);
        // Dropping the test's reference leaves the Variant holding the last one, so the object is
        // destroyed only when `last` goes out of scope.
        object->Release();
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);

    // A null pointer still makes an Object value that copies as a null Object and deletes to Void.
    Variant null(static_cast<Core::RefCounted*>(nullptr));
    Variant nullCopy(null);
    EXPECT_EQ(nullCopy.GetType(), Variant::Object);
    EXPECT_EQ(nullCopy.GetObject(), nullptr);
    nullCopy.Delete();
    EXPECT_EQ(nullCopy.GetType(), Variant::Void);
}

TEST(VariantTest, AssignmentReplacesTheValueAndSelfAssignmentKeepsIt) {
    Variant v(String("first value, long enough for the heap"));
    // Self-assignment must keep the heap string intact; the later assignments then replace values
    // of different types.
    v = v;
    ASSERT_EQ(v.GetType(), Variant::String);
    EXPECT_EQ(v.GetString(), "first value, long enough for the heap");
    v = Variant(3);
    EXPECT_EQ(v.GetType(), Variant::Int);
    EXPECT_EQ(v.GetInt(), 3);
    v = Variant(MakeArray<String>({String("x")}));
    v = Variant(float4(0, 0, 0, 1));
    EXPECT_EQ(v.GetFloat4(), float4(0, 0, 0, 1));
}

TEST(VariantTest, TypeNames) {
    // Indexed by type number, so the order must match the enum: 18 names.
    const char* names[] = {"void",      "int",        "float",       "bool",        "float4",
                           "string",    "matrix44",   "blob",        "guid",        "object",
                           "intarray",  "floatarray", "boolarray",   "float4array", "stringarray",
                           "matrix44array", "blobarray", "guidarray"};
    for (int32_t i = 0; i < Variant::NumTypes; i++) {
        const Variant::Type type = static_cast<Variant::Type>(i);
        EXPECT_EQ(Variant::TypeToString(type), names[i]);
        EXPECT_EQ(Variant::StringToType(Variant::TypeToString(type)), type);
    }
    // "color" is an extra accepted name for Float4, though TypeToString always gives "float4".
    EXPECT_EQ(Variant::StringToType(String("color")), Variant::Float4);
}

TEST(VariantDeathTest, InvalidTypesAndNamesAreFatal) {
    // Name lookup is case-sensitive, and an empty name is also fatal.
    EXPECT_DEATH(Variant::StringToType(String("Int")), "Variant::StringToType\\(\\): invalid type string");
    EXPECT_DEATH(Variant::StringToType(String("Float")), "Variant::StringToType\\(\\): invalid type string");
    EXPECT_DEATH(Variant::StringToType(String("")), "Variant::StringToType\\(\\): invalid type string");
    // 18 is one past the last type number and -1 is below the first.
    EXPECT_DEATH(Variant::TypeToString(static_cast<Variant::Type>(18)), "Variant::TypeToString\\(\\): invalid type enum");
    EXPECT_DEATH(Variant::TypeToString(static_cast<Variant::Type>(-1)), "Variant::TypeToString\\(\\): invalid type enum");
    // Copying a value whose type number is out of range is fatal in Copy.
    EXPECT_DEATH(
        {
            Variant bad;
            ForceType(bad, 18);
            const Variant copy(bad);
        },
        "Variant::Copy\\(\\): invalid type!");
}

// Unlike Copy, Delete of an unknown type number is not fatal and resets the value to Void.
TEST(VariantTest, DeleteOfAnUnknownTypeOnlyResetsIt) {
    Variant bad;
    ForceType(bad, 42);
    bad.Delete();
    EXPECT_EQ(bad.GetType(), Variant::Void);
}

}  // namespace
