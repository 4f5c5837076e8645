/*
 * Tests the singleton registry that maps URI schemes to stream classes. Creating it sets the
 * instance, Setup registers "file" and makes the registry valid, Discard empties it, and the
 * instance goes away with the last reference. The tests also cover replacement, a sorted listing,
 * byte-exact lookup, and an IoServer that builds the registry with "file" and "zip" bound.
 */
#include <gtest/gtest.h>

#include "io/filestream.h"
#include "io/ioserver.h"
#include "io/memorystream.h"
#include "io/schemeregistry.h"
#include "io/zipfilestream.h"

namespace {

using IO::SchemeRegistry;

TEST(SchemeRegistryTest, SetupRegistersFileAndDiscardRemovesEverything) {
    {
        RefPtr<SchemeRegistry> registry = SchemeRegistry::Create();
        EXPECT_EQ(SchemeRegistry::Instance(), registry.Get());
        // Creating the registry registers nothing; Setup has to run before lookups find "file".
        EXPECT_FALSE(registry->IsValid());
        EXPECT_FALSE(registry->IsUriSchemeRegistered("file"));

        registry->Setup();
        EXPECT_TRUE(registry->IsValid());
        ASSERT_TRUE(registry->IsUriSchemeRegistered("file"));
        EXPECT_EQ(registry->GetStreamClassByUriScheme("file"), &IO::FileStream::RTTI);

        registry->Discard();
        EXPECT_FALSE(registry->IsValid());
        EXPECT_FALSE(registry->IsUriSchemeRegistered("file"));
        EXPECT_EQ(registry->GetAllRegisteredUriSchemes().Size(), 0);
    }
    // The last RefPtr is gone at the closing brace, so no instance is left over for the next test.
    EXPECT_FALSE(SchemeRegistry::HasInstance());
}

TEST(SchemeRegistryTest, RegisterReplacesUnregisterRemovesListIsSorted) {
    RefPtr<SchemeRegistry> registry = SchemeRegistry::Create();
    registry->Setup();
    registry->RegisterUriScheme("mem", IO::MemoryStream::RTTI);
    registry->RegisterUriScheme("abc", IO::FileStream::RTTI);
    registry->RegisterUriScheme("mem", IO::FileStream::RTTI);  // replaces the first class
    EXPECT_EQ(registry->GetStreamClassByUriScheme("mem"), &IO::FileStream::RTTI);

    // The list comes back in byte order, so "abc" sorts before the "file" that Setup added.
    const Array<String> schemes = registry->GetAllRegisteredUriSchemes();
    ASSERT_EQ(schemes.Size(), 3);  // "mem" only once
    EXPECT_EQ(schemes[0], "abc");
    EXPECT_EQ(schemes[1], "file");
    EXPECT_EQ(schemes[2], "mem");

    // Schemes compare byte for byte; an unknown scheme has no class.
    EXPECT_FALSE(registry->IsUriSchemeRegistered("FILE"));
    EXPECT_EQ(registry->GetStreamClassByUriScheme("FILE"), nullptr);
    // The empty scheme finds no class either.
    EXPECT_EQ(registry->GetStreamClassByUriScheme(""), nullptr);

    registry->UnregisterUriScheme("abc");
    registry->UnregisterUriScheme("never");  // not registered: nothing happens
    EXPECT_FALSE(registry->IsUriSchemeRegistered("abc"));
    EXPECT_EQ(registry->GetAllRegisteredUriSchemes().Size(), 2);
}

// The IO server creates the registry; the archive file system adds "zip" to it and takes
// it out again when the last server goes.
TEST(SchemeRegistryTest, IoServerSharesOneRegistryWithFileAndZip) {
    {
        RefPtr<IO::IoServer> server = IO::IoServer::Create();
        // Creating an IoServer is enough to bring the registry into being already set up.
        ASSERT_TRUE(SchemeRegistry::HasInstance());
        SchemeRegistry* registry = SchemeRegistry::Instance();
        EXPECT_TRUE(registry->IsValid());
        EXPECT_EQ(registry->GetStreamClassByUriScheme("file"), &IO::FileStream::RTTI);
        EXPECT_EQ(registry->GetStreamClassByUriScheme("zip"), &IO::ZipFileStream::RTTI);
    }
    // Leaving the scope drops the only server, and the registry instance goes with it.
    EXPECT_FALSE(SchemeRegistry::HasInstance());
}

}  // namespace
