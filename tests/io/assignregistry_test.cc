/*
 * Exercises the assign registry, a table of named prefixes that rewrites "name:rest" texts and
 * URIs by repeated substitution. Every test gets a fresh registry from the fixture, and the
 * fixture releases it afterwards, so no assign carries over from one test to the next. The tests
 * cover how substitution chains and separators join, cycle warnings, replacing, case-sensitive
 * lookup and clearing, listing order, Setup from environment variables, the root taken from the
 * core server, resolution on URIs, and resolving while another thread changes the table.
 */
#include "io/assignregistry.h"

#include <gtest/gtest.h>

#include <ostream>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "foundation/core/coreserver.h"
#include "foundation/core/ptr.h"
#include "tests/support/tempdir.h"

// Readable failure output for engine texts.
inline void PrintTo(const String& text, std::ostream* os) { *os << '"' << text.AsCharPtr() << '"'; }

namespace {

using IO::Assign;
using IO::AssignRegistry;

class AssignRegistryTest : public testing::Test {
protected:
    // The created registry becomes AssignRegistry::Instance(), as InstanceLivesWithTheObject
    // checks, and URI construction elsewhere in the file goes through it.
    void SetUp() override { registry = AssignRegistry::Create(); }
    // Dropping the only reference destroys the registry and ends the instance, so the next test's
    // Create starts from an empty table.
    void TearDown() override { registry = nullptr; }

    /// The standard assigns over a fixed home folder.
    void SetupStandardOverHome(const char* home) {
        registry->SetupStandardAssigns();
        // Pinning home gives every chain ending in "home:" a known prefix, so the expected strings
        // do not depend on the machine.
        registry->SetAssign(Assign("home", home));
    }

    RefPtr<AssignRegistry> registry;
};

TEST_F(AssignRegistryTest, ResolveAssignsInString) {
    SetupStandardOverHome("file:///G/");
    registry->SetAssign(Assign("c", "file:///never"));  // one-letter names are never looked up
    registry->SetAssign(Assign("colon", "zip:"));
    registry->SetAssign(Assign("colonslash", "zip:/"));
    registry->SetAssign(Assign("slash", "dir/"));
    registry->SetAssign(Assign("void", ""));

    // Beyond the chains, the table shows these separator rules. Backslashes become slashes, and
    // trailing separators are dropped ("a\\b\\\\" gives "a/b", "zip:foo/" gives "zip:foo"). A
    // value ending in ":" or ":/" is joined directly, while a value ending in "/" gets a second
    // "/". An empty value swallows the rest of the text ("void:rest" gives ""). A leading colon or
    // an unknown name is left untouched.
    const struct {
        const char* text;
        const char* resolved;
    } cases[] = {
        // Four passes: qmdl -> export_win32 -> root -> home; "home:" joins without "/",
        // the home value ending in "/" leaves a doubled "/".
        {"qmdl:a", "file:///G//export_win32/q2dmodels/levels/a"},
        {"qmdl:", "file:///G//export_win32/q2dmodels/levels"},
        {"stream:x", "file:///G//music//x"},
        {"shd:shaders.dic", "file:///G//export_win32/system/shaders/shaders.dic"},
        {"export:db/game.db4", "file:///G//export/db/game.db4"},
        {"home:", "file:///G"},
        {"C:\\x\\", "C:/x"},
        {"c:/x", "c:/x"},
        {"a\\b\\\\", "a/b"},
        {"zip:foo/", "zip:foo"},
        {"file:///x/", "file:///x"},
        {"Export:x", "Export:x"},  // names are case-sensitive
        {"colon:x", "zip:x"},
        {"colonslash:x", "zip:/x"},
        {"slash:x", "dir//x"},
        {"void:rest", ""},
        {":x", ":x"},
        {"", ""},
    };
    // Streaming the input text into each failure names the row that failed.
    for (const auto& c : cases) {
        EXPECT_EQ(registry->ResolveAssignsInString(c.text), c.resolved) << c.text;
    }
}

// "loop:" grows by "/x" on every pass and ping/pong alternate forever, so only a pass limit stops
// them. The patterns fix only the first expansions and the alternation, because the limit's exact
// count is not asserted here.
TEST_F(AssignRegistryTest, CycleEndsWithWarning) {
    registry->SetAssign(Assign("loop", "loop:x"));
    registry->SetAssign(Assign("ping", "pong:"));
    registry->SetAssign(Assign("pong", "ping:"));
    // Capture starts before both resolves, so both warnings land in the buffer, but only the one
    // for 'loop:' is looked for.
    testing::internal::CaptureStderr();
    const String grown = registry->ResolveAssignsInString("loop:");
    const String swapped = registry->ResolveAssignsInString("ping:a");
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(String::MatchPattern(grown, "loop:x/x/*"));
    EXPECT_TRUE(String::MatchPattern(swapped, "p*ng:a"));
    EXPECT_NE(warnings.find("cycle of assigns while resolving 'loop:'"), std::string::npos) << warnings;
}

TEST_F(AssignRegistryTest, SetReplacesHasGetClear) {
    registry->SetAssign(Assign("data", "file:///one"));
    registry->SetAssign(Assign("data", "file:///two"));
    // "Data" differs only in case and so becomes a second entry instead of replacing "data".
    registry->SetAssign(Assign("Data", "file:///three"));
    EXPECT_TRUE(registry->HasAssign("data"));
    EXPECT_EQ(registry->GetAssign("data"), "file:///two");
    EXPECT_EQ(registry->GetAssign("Data"), "file:///three");
    EXPECT_FALSE(registry->HasAssign("DATA"));
    // An unknown name reads back as empty text, not as an error.
    EXPECT_EQ(registry->GetAssign("DATA"), "");

    Array<Assign> all = registry->GetAllAssigns();
    ASSERT_EQ(all.Size(), 2);
    int dataCount = 0;
    // The second SetAssign for "data" replaced the first rather than adding a duplicate.
    for (const Assign& a : all) dataCount += a.GetName() == "data" ? 1 : 0;
    EXPECT_EQ(dataCount, 1);

    registry->ClearAssign("data");
    // Clearing an absent name changes nothing; the count below drops only by the one real removal.
    registry->ClearAssign("nothere");
    EXPECT_FALSE(registry->HasAssign("data"));
    EXPECT_EQ(registry->GetAllAssigns().Size(), 1);
}

TEST_F(AssignRegistryTest, GetAllAssignsIsBucketOrderThenName) {
    registry->SetupStandardAssigns();
    Array<Assign> all = registry->GetAllAssigns();
    // 26 is the 25 verbatim entries checked in SetupDefinesSystemAndStandardAssigns plus root.
    ASSERT_EQ(all.Size(), 26);
    for (int32_t i = 1; i < all.Size(); i++) {
        const int32_t before = all[i - 1].GetName().HashCode() % 128;
        const int32_t here = all[i].GetName().HashCode() % 128;
        // Neighbours must be in strictly rising bucket order, where the bucket is the hash modulo
        // 128, with names breaking ties inside a bucket.
        EXPECT_TRUE(before < here || (before == here && all[i - 1].GetName() < all[i].GetName()));
    }
}

TEST_F(AssignRegistryTest, SetupDefinesSystemAndStandardAssigns) {
    TestSupport::TempDir dir;
    const std::string content = dir.File("content");
    std::filesystem::create_directory(content);
    const std::string data = dir.File("xdg");
    setenv("VANTRIS_HOME", content.c_str(), 1);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("TMPDIR", dir.Path().c_str(), 1);
    EXPECT_FALSE(registry->IsValid());
    registry->Setup();
    // The variables are removed before any check, which shows Setup copied their values into the
    // assigns, and keeps them from leaking into later tests.
    unsetenv("VANTRIS_HOME");
    unsetenv("XDG_DATA_HOME");
    unsetenv("TMPDIR");

    EXPECT_TRUE(registry->IsValid());
    EXPECT_EQ(registry->GetAssign("home"), ("file:///" + content).c_str());
    EXPECT_EQ(registry->GetAssign("temp"), ("file:///" + dir.Path().string()).c_str());
    EXPECT_EQ(registry->GetAssign("appdata"), ("file:///" + data).c_str());
    EXPECT_EQ(registry->GetAssign("user"), registry->GetAssign("appdata"));
    EXPECT_TRUE(std::filesystem::is_directory(data));
    EXPECT_TRUE(registry->HasAssign("bin"));
    EXPECT_TRUE(registry->HasAssign("programs"));
    EXPECT_EQ(registry->GetAssign("root"), "home:");

    // Verbatim values and their order-independent chains.
    const struct {
        const char* name;
        const char* value;
    } table[] = {
        {"export_win32", "root:export_win32"}, {"export", "root:export"},
        {"msh", "root:export_common/meshes"}, {"ani", "export:anims"},
        {"data", "export_win32:system/data"}, {"abc", "root:export/abc"},
        {"video", "export_win32:video"}, {"seq", "export:sequences"},
        {"stream", "root:music/"}, {"tex", "export_win32:textures"},
        {"frame", "root:export_common_win32/frame"}, {"mdl", "root:export_common_win32/models"},
        {"system", "export_win32:system"}, {"shd", "system:shaders"},
        {"music", "export_win32:audio/music"}, {"ambient", "export_win32:audio/ambient"},
        {"sound", "export_win32:audio/effects"}, {"wiidata", "export:wiidata"},
        {"sui", "export_win32:sui"}, {"qmdl", "export_win32:q2dmodels/levels"},
        {"particles", "export_win32:q2dmodels/particles"}, {"meshes", "export:meshes"},
        {"anims", "export:anims"}, {"textures", "export_win32:textures"},
        {"fnt", "export_win32:fonts"},
    };
    for (const auto& entry : table) {
        EXPECT_EQ(registry->GetAssign(entry.name), entry.value) << entry.name;
    }
    // Every assign ends in a "file:///" path.
    for (const Assign& a : registry->GetAllAssigns()) {
        // Appending ":x" turns each bare name into a prefixed path, so its whole chain is followed
        // to the end.
        String text = a.GetName();
        text.Append(":x");
        const String resolved = registry->ResolveAssignsInString(text);
        EXPECT_TRUE(String::MatchPattern(resolved, "file:///*")) << resolved.AsCharPtr();
    }
    // A resolved content path parses to the folder on disk.
    const IO::URI uri("export:db/game.db4");
    // The URI constructor resolves through the registry instance: export becomes root:export, then
    // home:export, then the content folder.
    EXPECT_EQ(uri.GetHostAndLocalPath(), (content + "/export/db/game.db4").c_str());

    // Discard empties the table and returns the registry to the state it had before Setup.
    registry->Discard();
    EXPECT_FALSE(registry->IsValid());
    EXPECT_EQ(registry->GetAllAssigns().Size(), 0);
}

TEST_F(AssignRegistryTest, RootComesFromTheCoreServer) {
    RefPtr<Core::CoreServer> core = Core::CoreServer::Create();
    // SetupStandardAssigns reads the core server's root directory when it runs, so the root must
    // be set first.
    core->SetRootDirectory("home:content");
    registry->SetupStandardAssigns();
    EXPECT_EQ(registry->GetAssign("root"), "home:content");
    registry->SetAssign(Assign("home", "file:///G"));
    EXPECT_EQ(registry->ResolveAssignsInString("export:x"), "file:///G/content/export/x");
}

TEST_F(AssignRegistryTest, ResolveAssignsOnURI) {
    registry->SetAssign(Assign("home", "file:///C:/G"));
    registry->SetAssign(Assign("export", "home:export"));
    IO::URI raw;
    raw.SetScheme("export");
    raw.SetLocalPath("db/game.db4");
    // A URI built from parts prints its scheme with "://" and a local path starting with "/".
    EXPECT_EQ(raw.AsString(), "export:///db/game.db4");
    IO::URI typed;
    typed.SetLocalPath("x");  // no scheme: prints "/x"
    // A URI without a scheme has nothing to substitute and keeps its local path.
    EXPECT_EQ(registry->ResolveAssigns(typed).LocalPath(), "/x");
    const IO::URI resolved = registry->ResolveAssigns(IO::URI("export:db/game.db4"));
    // The drive letter in home's path passes through unchanged after the scheme.
    EXPECT_EQ(resolved.AsString(), "file:///C:/G/export/db/game.db4");
}

TEST_F(AssignRegistryTest, InstanceLivesWithTheObject) {
    EXPECT_EQ(AssignRegistry::Instance(), registry.Get());
    registry->SetAssign(Assign("a1", "x"));
    // Setup after a manual SetAssign is accepted and does not detach the instance.
    registry->Setup();
    registry = nullptr;
    EXPECT_FALSE(AssignRegistry::HasInstance());
}

// Three readers resolve "base:f" while one writer flips home between G and H and churns unrelated
// numbered assigns. Any result other than the two complete values counts as a torn read.
TEST_F(AssignRegistryTest, ConcurrentSetAndResolve) {
    registry->SetAssign(Assign("home", "file:///G"));
    registry->SetAssign(Assign("base", "home:base"));
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; t++) {
        readers.emplace_back([&] {
            for (int i = 0; i < 2000; i++) {
                const String r = registry->ResolveAssignsInString("base:f");
                if (r != "file:///G/base/f" && r != "file:///H/base/f") bad++;
            }
        });
    }
    std::thread writer([&] {
        for (int i = 0; i < 2000 && !stop; i++) {
            // Odd iterations point home at H and even ones at G, so readers see both values.
            registry->SetAssign(Assign("home", i % 2 ? "file:///H" : "file:///G"));
            // Names run 100 to 149, and the clear below removes the name 25 steps around the ring.
            // The table therefore keeps gaining and losing entries while the readers run.
            registry->SetAssign(Assign(String::FromInt(i % 50 + 100), "x"));
            registry->ClearAssign(String::FromInt((i + 25) % 50 + 100));
        }
    });
    for (std::thread& r : readers) r.join();
    // The writer may still be looping once all readers finish; stop ends it early so the join does
    // not wait out the full count.
    stop = true;
    writer.join();
    EXPECT_EQ(bad.load(), 0);
}

}  // namespace
