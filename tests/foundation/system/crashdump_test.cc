/*
 * Tests crash-dump writing: dumps are named after the executable plus a local-time stamp and
 * placed beside it, and fatal errors and fatal signals each leave exactly one dump before the
 * process ends. Death tests run in child processes, so the parent checks the dump files they left
 * on disk. Some tests start a copy of this binary with an environment variable that unskips a
 * probe test, then read its output through popen. The fixture deletes this executable's dump files
 * before and after each test so counts stay meaningful.
 */
#include "foundation/system/crashdump.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/core/debug.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"

namespace fs = std::filesystem;

namespace {

using TestSupport::ReadBytes;

// Stamp that follows the executable's name: an underscore, a four-digit year, two-digit month and
// day, an underscore, two-digit hour, minute and second joined by dashes, then ".dmp".
const char kStampPattern[] = "_[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}\\.dmp";

// The /proc/self/exe link gives the full path of the running binary.
fs::path Executable() { return fs::read_symlink("/proc/self/exe"); }

// Dump files of this test executable in its folder.
std::vector<fs::path> DumpFiles() {
    // Only files named after this executable and followed by the stamp match, so other files in
    // the folder are never removed.
    const std::regex pattern(Executable().filename().string() + kStampPattern);
    std::vector<fs::path> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(Executable().parent_path())) {
        if (std::regex_match(entry.path().filename().string(), pattern)) found.push_back(entry.path());
    }
    return found;
}

void RemoveDumpFiles() {
    for (const fs::path& file : DumpFiles()) fs::remove(file);
}

class CrashDumpTest : public ::testing::Test {
protected:
    void SetUp() override { RemoveDumpFiles(); }
    void TearDown() override { RemoveDumpFiles(); }
};

TEST_F(CrashDumpTest, FileNameIsTheExecutablesNameAndLocalTimeBesideIt) {
    // The name is the full path: the executable's folder, its file name, then the stamp.
    std::string name = BuildCrashDumpFileName().AsCharPtr();
    const std::regex pattern(Executable().parent_path().string() + "/" + Executable().filename().string() +
                             kStampPattern);
    EXPECT_TRUE(std::regex_match(name, pattern)) << name;

    // The stamp is the local time of the call.
    time_t now = std::time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    char year[16];
    // Only the year is searched, since the later fields may have moved on between the call and
    // this check.
    std::snprintf(year, sizeof(year), "_%04d-", local.tm_year + 1900);
    EXPECT_NE(name.find(year), std::string::npos) << name;
}

TEST_F(CrashDumpTest, FatalErrorLeavesExactlyOneDump) {
    // The message names the dump.
    EXPECT_DEATH(Error("broken %d", 1), "broken %d\n\nCrash dump: " + Executable().parent_path().string() + "/" +
                                            Executable().filename().string() + kStampPattern);
    // The death test's child wrote the dump; the parent finds exactly one file and checks its
    // header, the line saying no signal was involved and the backtrace section.
    std::vector<fs::path> dumps = DumpFiles();
    ASSERT_EQ(dumps.size(), 1u);
    std::string content = ReadBytes(dumps[0]);
    EXPECT_NE(content.find("VANTRIS3 CRASH DUMP"), std::string::npos);
    EXPECT_NE(content.find("signal: none (fatal error)"), std::string::npos);
    EXPECT_NE(content.find("backtrace:"), std::string::npos);
}

TEST_F(CrashDumpTest, FatalSignalsWriteOneDumpThenEndTheProcessAsTheSignalWould) {
    struct Case {
        int signal;
        const char* line;
    };
    // Each signal is paired with the dump line that must name its number and name.
    const Case cases[] = {{SIGSEGV, "signal: 11 (SIGSEGV)"}, {SIGBUS, "signal: 7 (SIGBUS)"},
                          {SIGFPE, "signal: 8 (SIGFPE)"},    {SIGILL, "signal: 4 (SIGILL)"},
                          {SIGABRT, "signal: 6 (SIGABRT)"}};
    for (const Case& c : cases) {
        // Cleared per case, since the fixture only clears around the whole test.
        RemoveDumpFiles();
        EXPECT_EXIT(
            {
                InstallCrashDumpFilter();
                ::raise(c.signal);
            },
            ::testing::KilledBySignal(c.signal), "");
        // No ASSERT in this loop: a death test's child runs the loop up to its own case.
        std::vector<fs::path> dumps = DumpFiles();
        EXPECT_EQ(dumps.size(), 1u) << c.line;
        if (dumps.size() != 1) continue;
        std::string content = ReadBytes(dumps[0]);
        EXPECT_NE(content.find(c.line), std::string::npos) << content;
        EXPECT_NE(content.find("address: 0x"), std::string::npos);
        // The dump also records the fault address and a build line.
        EXPECT_NE(content.find("build: Vantris3 "), std::string::npos);
    }
}

TEST_F(CrashDumpTest, RealFaultIsDumpedWithItsAddress) {
    // The child stores to address 0x10; the dump must give that address as sixteen hex digits, and
    // the process must end by SIGSEGV.
    EXPECT_EXIT(
        {
            InstallCrashDumpFilter();
            // The address comes through a volatile so the compiler cannot see the fault coming.
            volatile uintptr_t address = 0x10;
            *reinterpret_cast<volatile int*>(address) = 1;
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    std::vector<fs::path> dumps = DumpFiles();
    ASSERT_EQ(dumps.size(), 1u);
    std::string content = ReadBytes(dumps[0]);
    EXPECT_NE(content.find("signal: 11 (SIGSEGV)"), std::string::npos);
    EXPECT_NE(content.find("address: 0x0000000000000010"), std::string::npos) << content;
}

TEST_F(CrashDumpTest, WriteCrashDumpReportsSuccessAndFailureHonestly) {
    // With a null argument WriteCrashDump writes beside the executable and reports true.
    EXPECT_TRUE(WriteCrashDump(nullptr));
    EXPECT_EQ(DumpFiles().size(), 1u);

    TestSupport::TempDir temp;
    // WriteCrashDumpFile returns false when the folder does not exist, when /dev/full refuses the
    // bytes, and for an empty path.
    EXPECT_TRUE(WriteCrashDumpFile(temp.File("a.dmp").c_str(), nullptr));
    EXPECT_FALSE(WriteCrashDumpFile(temp.File("missing/a.dmp").c_str(), nullptr));
    // The file opens, but no byte can be written (a full disk).
    EXPECT_FALSE(WriteCrashDumpFile("/dev/full", nullptr));
    EXPECT_FALSE(WriteCrashDumpFile("", nullptr));
}

// Run by NameOfACopyCutsAtTheLastDot in a copy of this executable.
TEST(CrashDumpNameProbe, PrintName) {
    // Skipped in normal runs; only the child started by NameOfACopyCutsAtTheLastDot prints its
    // dump name.
    if (std::getenv("VANTRIS_DUMP_NAME_PROBE") == nullptr) GTEST_SKIP();
    std::printf("DUMP:%s\n", BuildCrashDumpFileName().AsCharPtr());
}

TEST_F(CrashDumpTest, NameOfACopyCutsAtTheLastDot) {
    TestSupport::TempDir temp;
    // A name with two dots: the dump name cuts only at the last dot, so "Game.v2" remains.
    fs::path copy = temp.Path() / "Game.v2.run";
    fs::copy_file(Executable(), copy);
    // The copy runs only the probe test, and its standard output is collected through the pipe.
    std::string command = "VANTRIS_DUMP_NAME_PROBE=1 '" + copy.string() + "' --gtest_filter=CrashDumpNameProbe.*";
    FILE* output = ::popen(command.c_str(), "r");
    ASSERT_NE(output, nullptr);
    std::string text;
    char buffer[512];
    while (std::fgets(buffer, sizeof(buffer), output)) text += buffer;
    ::pclose(output);
    const std::regex pattern("DUMP:" + temp.Path().string() + "/Game\\.v2" + kStampPattern);
    std::smatch match;
    EXPECT_TRUE(std::regex_search(text, match, pattern)) << text;
}

}  // namespace

// Run by DumpGoesToTheFallbackFolder in a copy of this executable: the copy's folder is
// removed (so it cannot be written), then the process fails.
TEST(CrashDumpFallbackProbe, Fail) {
    // Skipped unless the child was started with the fallback folder in its environment.
    const char* fallback = std::getenv("VANTRIS_DUMP_FALLBACK_PROBE");
    if (fallback == nullptr) GTEST_SKIP();
    // Deletes the folder holding the running copy itself, so the dump cannot be written beside the
    // executable; the running image stays usable.
    fs::remove_all(Executable().parent_path());
    SetCrashDumpFallbackFolder(fallback);
    InstallCrashDumpFilter();
    // With the signal variable set, the failure is a SIGSEGV instead of a fatal error.
    if (std::getenv("VANTRIS_DUMP_BY_SIGNAL")) ::raise(SIGSEGV);
    Error("probe failure");
}

// An installed game's folder cannot be written: the dump goes to the fallback folder (the
// user's data folder), and the fatal error's message or the signal's report names it.
TEST_F(CrashDumpTest, DumpGoesToTheFallbackFolder) {
    // Both routes are checked: a fatal error's message says "Crash dump: " and the signal report
    // says "Crash dump written to ", each followed by the path; 2>&1 puts standard error into the
    // pipe too.
    for (const char* how : {"error", "signal"}) {
        SCOPED_TRACE(how);
        TestSupport::TempDir temp;
        fs::create_directory(temp.Path() / "bin");
        fs::create_directory(temp.Path() / "data");
        const fs::path copy = temp.Path() / "bin" / "Game";
        fs::copy_file(Executable(), copy);
        std::string command = "VANTRIS_DUMP_FALLBACK_PROBE='" + (temp.Path() / "data").string() + "' ";
        if (std::string(how) == "signal") command += "VANTRIS_DUMP_BY_SIGNAL=1 ";
        command += "'" + copy.string() + "' --gtest_filter=CrashDumpFallbackProbe.* 2>&1";
        FILE* output = ::popen(command.c_str(), "r");
        ASSERT_NE(output, nullptr);
        std::string text;
        char buffer[512];
        while (std::fgets(buffer, sizeof(buffer), output)) text += buffer;
        ::pclose(output);

        // The data folder starts empty, so every entry found is a dump.
        std::vector<fs::path> dumps;
        for (const fs::directory_entry& entry : fs::directory_iterator(temp.Path() / "data")) {
            dumps.push_back(entry.path());
        }
        ASSERT_EQ(dumps.size(), 1u) << text;
        EXPECT_TRUE(std::regex_match(dumps[0].filename().string(), std::regex(std::string("Game") + kStampPattern)));
        EXPECT_NE(ReadBytes(dumps[0]).find("VANTRIS3 CRASH DUMP"), std::string::npos);
        const std::string named = std::string(how) == "error" ? "Crash dump: " : "Crash dump written to ";
        EXPECT_NE(text.find(named + dumps[0].string()), std::string::npos) << text;
    }
}
