// A save is all or nothing, proved the way SQLite's own I/O-error tests prove it: over every
// point. The game plays the demo in a child process (null window back end): in the hall the
// player takes the moon amulet and the key into the bar, the game is saved (the last save),
// and the key is taken from the bar onto the door's lock; the amulet stays in the bar. From
// that moment, the save is run again and again, each time in a process forked from the game
// as it stands, with the world file put back to the last save before each: without a refusal
// (the reference), then with each write of the save refused in turn once (the disk working
// again after it) and from there on, as an I/O error and as a full disk, and with each read
// refused in turn once and from there on (see Stride for the points a default run takes).
// Both saves are proved: the close's (which cleans the level up, and cannot be repeated) and
// the one that keeps the level (a switch's or SaveGame's, which is tried once more at once).
//
// After each run every table of the world holds either the last save or the reference,
// never a mix of the two: the key is in the bar or on the lock, never nowhere, and the amulet
// in the bar. The player is told "keeps its last save" only when the file is the last save.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "coreui/uimanager.h"
#include "db/sqlite3vfs.h"
#include "game/basegamefeatureunit.h"
#include "managers/inventorymanager.h"
#include "scene2d/q2dinputmanager.h"
#include "screens/interfacemanager.h"
#include "screens/views/quarvelworldinventoryview.h"
#include "screens/views/quarvelworldplayscreenview.h"
#include "tests/db/dbfixture.h"
#include "tests/integration/inprocessgame.h"
#include "tests/support/childprocess.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;
using InProcessGame::FramesUntil;
using Platform::WindowEvent;

const char* const kWholeSaveKey = "de300000-0000-4000-8000-000000000004";
const char* const kWholeSaveAmulet = "de300000-0000-4000-8000-000000000024";

int WholeSaveFail(int code, const std::string& why) {
    std::fprintf(stderr, "whole save: step %d: %s\n", code, why.c_str());
    return code;
}

/// The item's picture in the bar once it has landed there, else null.
RefPtr<CoreUI::Element> WholeSaveInBar(const char* item) {
    const auto& views = InterfaceManager::Instance()->GetViews();
    for (int32_t i = 0; i < views.Size(); i++) {
        if (!views.ValueAtIndex(i)->IsA(QuarvelWorldPlayScreenView::RTTI)) continue;
        const RefPtr<ViewManager>& bar =
            static_cast<QuarvelWorldPlayScreenView*>(views.ValueAtIndex(i).Get())->GetInventoryView();
        if (!bar.IsValid() || !bar->IsA(QuarvelWorldInventoryView::RTTI)) continue;
        for (const auto& slot : static_cast<QuarvelWorldInventoryView*>(bar.Get())->GetSlots()) {
            if (slot.itemGuid == Guid::FromString(item) && slot.committed && !slot.moving &&
                !slot.element->animator.IsValid())
                return slot.element;
        }
    }
    return nullptr;
}

/// Every table of the world: its name, then its rows in a fixed order. A journal left
/// beside the file is played back first, as the next start of the game would (the file is
/// read as a copy, since the game holds it locked).
std::string WholeSaveTables(const std::string& world, const std::string& scratch) {
    fs::remove(scratch + "-journal");
    fs::copy_file(world, scratch, fs::copy_options::overwrite_existing);
    if (fs::exists(world + "-journal")) fs::copy_file(world + "-journal", scratch + "-journal");
    std::istringstream names(DbTest::Sqlite(scratch, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name;"));
    std::string script = ".mode quote\n";
    for (std::string name; std::getline(names, name);) {
        script += "SELECT '#table " + name + "';\nSELECT * FROM \"" + name + "\";\n";
    }
    std::istringstream lines(DbTest::Sqlite(scratch, script));
    std::string result;
    std::vector<std::string> rows;
    const auto flush = [&] {
        std::sort(rows.begin(), rows.end());
        for (const std::string& row : rows) result += row + "\n";
        rows.clear();
    };
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("'#table ", 0) == 0) {
            flush();
            result += line + "\n";
        } else {
            rows.push_back(line);
        }
    }
    flush();
    fs::remove(scratch + "-journal");
    return result;
}

enum class WholeSaveKind { Close, KeepingLevel };
enum class WholeSaveFault { None, Write, DiskFull, Read };

/// One table's rows out of WholeSaveTables' text.
std::string WholeSaveTable(const std::string& tables, const std::string& name) {
    const std::string head = "'#table " + name + "'\n";
    const size_t at = tables.find(head);
    if (at == std::string::npos) return std::string();
    const size_t end = tables.find("'#table ", at + head.size());
    return tables.substr(at + head.size(), end == std::string::npos ? std::string::npos : end - at - head.size());
}

struct WholeSaveRun {
    bool ended = false;  // the forked save ended by itself
    std::string output;
    int64_t writes = 0;
    int64_t reads = 0;
};

/// Runs one save in a process forked from the game as it stands, with the fault set.
WholeSaveRun RunOneSave(WholeSaveKind kind, WholeSaveFault fault, int32_t n, bool persistent,
                        const std::string& counts) {
    std::fflush(nullptr);
    int fd = -1;
    const pid_t pid = TestSupport::ForkWithOutput(fd);
    if (pid == 0) {
        const int64_t writes = Db::Sqlite3Vfs::GetWriteCount();
        const int64_t reads = Db::Sqlite3Vfs::GetReadCount();
        if (fault == WholeSaveFault::Read) {
            Db::Sqlite3Vfs::FailNthRead(n, persistent);
        } else if (fault != WholeSaveFault::None) {
            Db::Sqlite3Vfs::FailNthWrite(n, persistent, fault == WholeSaveFault::DiskFull);
        }
        BaseGameFeatureUnit* unit = BaseGameFeatureUnit::Instance();
        if (kind == WholeSaveKind::Close) {
            unit->CleanupWorld();
        } else {
            unit->SaveGame();
        }
        Db::Sqlite3Vfs::ClearFaults();
        std::ofstream(counts) << Db::Sqlite3Vfs::GetWriteCount() - writes << " "
                              << Db::Sqlite3Vfs::GetReadCount() - reads << "\n";
        std::fflush(nullptr);
        _exit(0);
    }
    WholeSaveRun run;
    if (pid < 0) return run;
    const int status = TestSupport::ReadChildOutput(pid, fd, run.output, std::chrono::seconds(60));
    run.ended = status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::ifstream(counts) >> run.writes >> run.reads;
    fs::remove(counts);
    return run;
}

/// Every how many points a sweep refuses. The close's save (the issue a player meets) has
/// each write refused once and each read once and from there on; the other sweeps take every
/// few points, to keep the test's time reasonable. VANTRIS_WHOLESAVE_EVERY_POINT=1 runs every
/// point of every sweep (some 700 saves).
int32_t Stride(WholeSaveKind kind, WholeSaveFault fault, bool persistent) {
    const char* every = std::getenv("VANTRIS_WHOLESAVE_EVERY_POINT");
    if ((every && every[0] == '1') || fault == WholeSaveFault::Read) return 1;
    if (kind == WholeSaveKind::Close) return fault == WholeSaveFault::Write ? (persistent ? 4 : 1) : 8;
    return fault == WholeSaveFault::Write ? (persistent ? 8 : 3) : 8;
}

/// Plays up to the key on the lock, then proves both saves over every point. Returns 0
/// when every run left the last save or the reference; each finding is printed.
int ProveEveryPoint(const TestSupport::TempDir& data) {
    GameApp app;
    app.SetCmdLineArgs(CmdLine(String("")));
    if (!app.Open()) return WholeSaveFail(1, "the game did not open");
    InProcessGame::Frames(2);
    if (!InProcessGame::SwitchTo("demo_hall")) return WholeSaveFail(2, "no hall");
    if (!InProcessGame::CloseTutorialNote()) return WholeSaveFail(3, "no tutorial note");
    // The moon amulet whole in the bar, where it stays to the close: a close's save tried
    // once more would find the bar emptied by its first try.
    for (const char* part : {"amulet_1", "amulet_2", "amulet_3"}) {
        if (!InProcessGame::ClickEntity(part)) return WholeSaveFail(12, std::string("no ") + part);
        if (!FramesUntil([&] { return !InProcessGame::ByName(part).IsValid(); }))
            return WholeSaveFail(13, std::string(part) + " was not taken");
    }
    if (!FramesUntil([] { return WholeSaveInBar(kWholeSaveAmulet).IsValid(); }))
        return WholeSaveFail(14, "the amulet is not in the bar");
    RefPtr<Game::Entity> key = InProcessGame::ByName("hall_key_complete");
    if (!InProcessGame::ClickEntity("hall_door")) return WholeSaveFail(4, "no door");
    if (!FramesUntil([&] { return key->GetBool(Attr::Q2DVisible) && key->GetBool(Attr::Q2DEnabled); }))
        return WholeSaveFail(5, "the door did not show the key");
    if (!InProcessGame::ClickEntity("hall_key_complete")) return WholeSaveFail(6, "key not clickable");
    if (!InProcessGame::DismissMessage()) return WholeSaveFail(7, "no remark on the key");
    if (!FramesUntil([] { return WholeSaveInBar(kWholeSaveKey).IsValid(); }))
        return WholeSaveFail(8, "the key is not in the bar");

    // The last save: the key in the bar.
    BaseGameFeatureUnit* unit = BaseGameFeatureUnit::Instance();
    if (!unit->SaveGame()) return WholeSaveFail(9, "the last save failed");

    // The key from the bar onto the lock's knob.
    const float2 atKey = WholeSaveInBar(kWholeSaveKey)->GetPosition();
    InProcessGame::PushMouse(WindowEvent::MouseMove, atKey.x(), atKey.y());
    InProcessGame::PushMouse(WindowEvent::MouseButtonDown, atKey.x(), atKey.y());
    InProcessGame::PushMouse(WindowEvent::MouseButtonUp, atKey.x(), atKey.y());
    if (!CoreUI::UIManager::Instance()->GetCursorItem().IsValid()) return WholeSaveFail(10, "the key is not on the pointer");
    InProcessGame::ClickAt(795.0f, 345.0f);  // where the door's picture draws the knob
    if (!FramesUntil([] { return !InventoryManager::Instance()->HasItem(Guid::FromString(kWholeSaveKey)); }))
        return WholeSaveFail(11, "the lock did not take the key");

    const std::string world = data.File("data") + "/Tamblix/QuarvelWorld/player_1/world.db4";
    const std::string scratch = data.File("scratch.db4");
    const std::string counts = data.File("counts.txt");
    // The world is held in exclusive mode, which keeps its journal file (emptied) from save
    // to save: both are put back in place, so the game's open files stay the same files.
    const bool journalKept = fs::exists(world + "-journal");
    const std::string lastSaveBytes = TestSupport::ReadBytes(world);
    const std::string lastJournalBytes = journalKept ? TestSupport::ReadBytes(world + "-journal") : std::string();
    const std::string lastSave = WholeSaveTables(world, scratch);
    const auto putBack = [&] {
        TestSupport::WriteBytes(world, lastSaveBytes);
        if (journalKept) {
            TestSupport::WriteBytes(world + "-journal", lastJournalBytes);
        } else {
            fs::remove(world + "-journal");
        }
    };

    int findings = 0;
    for (const WholeSaveKind kind : {WholeSaveKind::Close, WholeSaveKind::KeepingLevel}) {
        const char* kindName = kind == WholeSaveKind::Close ? "close" : "keeping the level";
        const WholeSaveRun plain = RunOneSave(kind, WholeSaveFault::None, 0, false, counts);
        const std::string reference = WholeSaveTables(world, scratch);
        const std::string referenceBytes = TestSupport::ReadBytes(world);
        const std::string referenceJournalBytes = TestSupport::ReadBytes(world + "-journal");
        putBack();
        if (!plain.ended) return WholeSaveFail(20, std::string("the save ") + kindName + " did not end:\n" + plain.output);
        if (reference == lastSave) return WholeSaveFail(21, std::string("the save ") + kindName + " wrote nothing");
        // The reference holds the key on the lock, the last save holds it in the bar.
        if (lastSave.find(kWholeSaveKey) == std::string::npos) return WholeSaveFail(22, "the last save lacks the key");
        int asLast = 0, asReference = 0;
        for (const WholeSaveFault fault : {WholeSaveFault::Write, WholeSaveFault::DiskFull, WholeSaveFault::Read}) {
            const int64_t points = fault == WholeSaveFault::Read ? plain.reads : plain.writes;
            for (const bool persistent : {false, true}) {
                const int32_t stride = Stride(kind, fault, persistent);
                for (int32_t n = 1; n <= points; n += stride) {
                    const WholeSaveRun run = RunOneSave(kind, fault, n, persistent, counts);
                    // The same bytes as either file (its journal with them) are the same
                    // tables; anything else is read table by table.
                    const std::string bytes = TestSupport::ReadBytes(world);
                    const std::string journalBytes = TestSupport::ReadBytes(world + "-journal");
                    std::string tables;
                    if (bytes == lastSaveBytes && journalBytes == lastJournalBytes) {
                        tables = lastSave;
                    } else if (bytes == referenceBytes && journalBytes == referenceJournalBytes) {
                        tables = reference;
                    } else {
                        tables = WholeSaveTables(world, scratch);
                    }
                    putBack();
                    std::ostringstream point;
                    point << kindName << ", " << (fault == WholeSaveFault::Read ? "read" : "write") << " "
                          << (persistent ? "from " : "") << n << " of " << points
                          << (fault == WholeSaveFault::DiskFull ? " (disk full)" : "");
                    const bool told = run.output.find("keeps its last save") != std::string::npos;
                    if (!run.ended) {
                        std::fprintf(stderr, "FINDING %s: the save did not end:\n%s\n", point.str().c_str(),
                                     run.output.c_str());
                        findings++;
                    } else if (tables == lastSave) {
                        asLast++;
                    } else if (tables == reference) {
                        asReference++;
                    } else {
                        std::fprintf(stderr, "FINDING %s: the file is a mix\n--- file\n%s\n", point.str().c_str(),
                                     tables.substr(0, 4000).c_str());
                        findings++;
                    }
                    if (told && tables != lastSave) {
                        std::fprintf(stderr, "FINDING %s: told \"keeps its last save\", but the file is not it\n",
                                     point.str().c_str());
                        findings++;
                    }
                }
            }
        }
        std::fprintf(stderr, "whole save %s: %lld writes, %lld reads; %d runs left the last save, %d the new one\n",
                     kindName, static_cast<long long>(plain.writes), static_cast<long long>(plain.reads), asLast,
                     asReference);
        // The amulet stays in the bar to the close: a close's save tried once more would show.
        if (WholeSaveTable(reference, "_Inventory").find("'amulet_complete'") == std::string::npos)
            return WholeSaveFail(23, std::string("the save ") + kindName + " lacks the amulet in the bar");
    }
    app.Close();
    return findings == 0 ? 0 : 30;
}

TEST(WholeSaveTest, ASaveRefusedAtAnyOneWriteOrReadLeavesTheLastSaveOrTheNewOneNeverAMix) {
    const std::string home = InProcessGame::DemoHome();
    ASSERT_TRUE(fs::exists(home + "/export/db/game.db4")) << "no demo content in " << home;
    TestSupport::TempDir data;
    const InProcessGame::ChildRun run = InProcessGame::RunInChild(home, data, [&] { return ProveEveryPoint(data); });
    ASSERT_TRUE(run.exited) << run.output.substr(run.output.size() > 8000 ? run.output.size() - 8000 : 0);
    // The findings, and the summary of each save's points, without the game's own lines.
    std::string findings;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("FINDING", 0) == 0 || line.rfind("whole save", 0) == 0) findings += line + "\n";
    }
    std::printf("%s", findings.c_str());
    EXPECT_EQ(run.code, 0) << findings
                           << run.output.substr(run.output.size() > 8000 ? run.output.size() - 8000 : 0);
    EXPECT_NE(findings.find("whole save close:"), std::string::npos) << findings;
    EXPECT_NE(findings.find("whole save keeping the level:"), std::string::npos) << findings;
}

}  // namespace
