// Where the hint points, step by step, in the game itself (child processes on the built demo
// content, clicks through the null window back end): in the hall at the clock, then at the
// door that shows the key, at the key, at the lock once the key is carried, and at the open
// door; in the study at the first door panel whose game is not sealed, and nowhere once all
// are. On the way the locked door answers a click with its line, and the open door shows the
// pointer of a way to another room.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "db/attr/attributes.h"
#include "game/entitymanager.h"
#include "game/messages/q2dgamefeature/hint.h"
#include "game/messages/q2dinputfeature/drop.h"
#include "managers/cursormanager.h"
#include "managers/inventorymanager.h"
#include "screens/interfacemanager.h"
#include "screens/messages/messagemanager.h"
#include "tests/integration/inprocessgame.h"

namespace {

using InProcessGame::ByName;
using InProcessGame::ClickEntity;
using InProcessGame::Frames;
using InProcessGame::FramesUntil;

const char* const kKey = "de300000-0000-4000-8000-000000000004";
const char* const kLockedLine = "7e570105-0000-4000-8000-000000000008";

int Fail(int code, const std::string& why) {
    std::fprintf(stderr, "hint steps: step %d: %s\n", code, why.c_str());
    return code;
}

/// Counts the hints an entity takes: attached to the entity's dispatcher.
class HintCounter : public Messaging::Port {
public:
    void RegisterAcceptedMessages() override {
        RegisterMessage(Q2DGameFeature::Hint::Id);
        Messaging::Port::RegisterAcceptedMessages();
    }
    void HandleMessage(const RefPtr<Messaging::Message>&) override { hints++; }
    int hints = 0;
};

/// The hint places of the current level, each with a counter of the hints it takes.
class HintPlaces {
public:
    HintPlaces() {
        for (const RefPtr<Game::Entity>& place : EntityManager::Instance()->GetEntitiesByCategory("Hint")) {
            RefPtr<HintCounter> counter = new HintCounter;
            counter->RegisterAcceptedMessages();
            place->GetDispatcher()->AttachPort(counter.Cast<Messaging::Port>());
            counters_.emplace_back(place, counter);
        }
    }
    ~HintPlaces() {
        for (auto& [place, counter] : counters_) place->GetDispatcher()->RemovePort(counter.Cast<Messaging::Port>());
    }

    /// Asks the hint system as the hint button does; the name of the scene entity under the
    /// centre of the place that took the hint (its rectangle is the one it points at), or
    /// "" when no place took it. `handled` tells whether the request came back handled.
    std::string Ask(bool& handled) {
        std::vector<int> before;
        for (auto& entry : counters_) before.push_back(entry.second->hints);
        RefPtr<Q2DGameFeature::Hint> hint = Q2DGameFeature::Hint::Create();
        hint->ClearHandled();
        InterfaceManager::Instance()->HandleMessage(hint.Cast<Messaging::Message>());
        Frames(2);
        handled = hint->Handled();
        for (size_t i = 0; i < counters_.size(); i++) {
            const auto& [place, counter] = counters_[i];
            if (counter->hints == before[i]) continue;
            const float4 at = place->GetMatrix44(Attr::Transform).get_position();
            const float4 size = place->GetFloat4(Attr::NormalSize);
            return EntityAt(at.x() + size.x() / 2.0f, at.y() + size.y() / 2.0f);
        }
        return "";
    }

private:
    /// The frontmost level entity (not a hint place) that the scene could hit and whose
    /// rectangle holds the point.
    static std::string EntityAt(float x, float y) {
        std::string found;
        float depth = -1e30f;
        for (const RefPtr<Game::Entity>& entity : EntityManager::Instance()->GetEntities()) {
            if (entity->GetCategory() == "Hint" || !entity->HasAttr(Attr::Transform) || !entity->HasAttr(Attr::Q2DInputSize))
                continue;
            const bool enabled = entity->HasAttr(Attr::Q2DEnabled) && entity->GetBool(Attr::Q2DEnabled);
            const bool visible = entity->HasAttr(Attr::Q2DVisible) && entity->GetBool(Attr::Q2DVisible);
            if (!enabled && !visible) continue;
            const float4 at = entity->GetMatrix44(Attr::Transform).get_position();
            const float4 size = entity->GetFloat4(Attr::Q2DInputSize);
            if (x < at.x() || y < at.y() || x >= at.x() + size.x() || y >= at.y() + size.y() || at.z() < depth) continue;
            if (size.x() <= 0.0f || size.x() >= 1024.0f) continue;  // nothing drawn, or a whole-screen shade
            found = entity->GetString(Attr::Name).AsCharPtr();
            depth = at.z();
        }
        return found;
    }

    // The places are held, so the counters come off them also after the level has gone.
    std::vector<std::pair<RefPtr<Game::Entity>, RefPtr<HintCounter>>> counters_;
};

/// 0 when the hint points at `expected`; else `code`.
int PointsAt(HintPlaces& places, const char* expected, int code) {
    bool handled = false;
    const std::string pointed = places.Ask(handled);
    if (pointed != expected || !handled) {
        for (const RefPtr<Game::Entity>& place : EntityManager::Instance()->GetEntitiesByCategory("Hint"))
            std::fprintf(stderr, "  %s %d\n", place->GetString(Attr::Name).AsCharPtr(), int(place->GetBool(Attr::Q2DEnabled)));
        return Fail(code, std::string("the hint points at '") + pointed + "', not at '" + expected + "'" +
                              (handled ? "" : " (not handled)"));
    }
    return 0;
}

std::string Pointer() { return CursorManager::Instance()->GetCurrentCursorName().AsCharPtr(); }

int WalkTheHall() {
    if (!InProcessGame::SwitchTo("demo_hall")) return Fail(10, "no hall");
    if (!InProcessGame::CloseTutorialNote()) return Fail(11, "no tutorial note");
    HintPlaces places;

    // The listed objects: first the clock.
    if (int code = PointsAt(places, "hall_clock", 20)) return code;
    if (!ClickEntity("hall_clock")) return Fail(21, "no clock");
    if (!InProcessGame::DismissMessage()) return Fail(22, "no remark on the clock");

    // Then the key, which the locked door shows; the door says it is locked.
    if (int code = PointsAt(places, "hall_door", 30)) return code;
    if (!ClickEntity("hall_door")) return Fail(31, "no door");
    RefPtr<Game::Entity> key = ByName("hall_key_complete");
    if (!FramesUntil([&] { return key->GetBool(Attr::Q2DVisible) && key->GetBool(Attr::Q2DEnabled); }))
        return Fail(32, "the door did not show the key");
    if (!FramesUntil([] { return MessageManager::Instance()->GetCurrentTextId() == Guid::FromString(kLockedLine); }))
        return Fail(33, "the locked door said nothing");
    if (int code = PointsAt(places, "hall_key_complete", 40)) return code;
    Frames(60);  // the key fades in
    if (!ClickEntity("hall_key_complete")) return Fail(41, "key not clickable");
    if (!InProcessGame::DismissMessage()) return Fail(42, "no remark on the key");
    if (!FramesUntil([] { return InventoryManager::Instance()->HasItem(Guid::FromString(kKey)); }))
        return Fail(43, "the key is not carried");

    // The lock, which wants the key.
    if (int code = PointsAt(places, "hall_lock", 50)) return code;
    RefPtr<Game::Entity> lock = ByName("hall_lock");
    RefPtr<Q2DInputFeature::Drop> drop = Q2DInputFeature::Drop::Create();
    drop->sourceGuid = Guid::FromString(kKey);
    drop->targetGuid = lock->GetGuid(Attr::Guid);
    lock->GetDispatcher()->HandleMessage(drop.Cast<Messaging::Message>());
    if (!FramesUntil([] { return !InventoryManager::Instance()->HasItem(Guid::FromString(kKey)); }))
        return Fail(51, "the lock did not take the key");

    // The open door, the way to the study: its pointer is that of a way to another room.
    if (!FramesUntil([] { RefPtr<Game::Entity> way = ByName("hall_to_study"); return way && way->GetBool(Attr::Q2DEnabled); }))
        return Fail(60, "the open door leads nowhere");
    if (int code = PointsAt(places, "hall_to_study", 61)) return code;
    float x = 0, y = 0;
    if (!InProcessGame::PointOn("hall_to_study", x, y)) return Fail(62, "the way is not on the door");
    InProcessGame::PushMouse(Platform::WindowEvent::MouseMove, x, y, 3);
    if (Pointer() != "perehod") return Fail(63, "pointer '" + Pointer() + "' over the open door");
    if (!InProcessGame::EnterThrough("hall_to_study", "demo_study")) return Fail(64, "the open door did not lead to the study");
    return 0;
}

TEST(HintStepsTest, TheHallsHintPointsAtEachStepInTurn) {
    const InProcessGame::ChildRun run = InProcessGame::RunInChild(InProcessGame::DemoHome(), [] {
        GameApp app;
        app.SetCmdLineArgs(CmdLine(String("")));
        if (!app.Open()) return Fail(1, "game did not open");
        Frames(2);
        const int result = WalkTheHall();
        app.Close();
        return result;
    });
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.code, 0) << run.output.substr(run.output.size() > 4000 ? run.output.size() - 4000 : 0);
}

class StudyHintTest : public InProcessGame::SavedWorldTest {
protected:
    StudyHintTest() : SavedWorldTest(2) {}

    /// Marks the games completed in the saved world, then asks for a hint in the study once
    /// its seals show: 0 when it points at `expected` ("" for nowhere, unhandled).
    int AskInTheStudy(const std::string& completedGames, int sealsShown, const char* expected) {
        if (!completedGames.empty())
            Sql("UPDATE _Instance_MiniGame SET GameStatus = 'completed' WHERE Name IN (" + completedGames + ");");
        return RunGame([&] {
            if (!InProcessGame::SwitchTo("demo_study")) return Fail(10, "no study");
            const auto seals = [] {
                int shown = 0;
                for (const RefPtr<Game::Entity>& entity : EntityManager::Instance()->GetEntities()) {
                    const std::string name = entity->GetString(Attr::Name).AsCharPtr();
                    if (name.rfind("study_mark_", 0) == 0 && entity->GetBool(Attr::Q2DVisible)) shown++;
                }
                return shown;
            };
            if (!FramesUntil([&] { return seals() == sealsShown; })) return Fail(11, "the seals did not show");
            Frames(5);
            HintPlaces places;
            bool handled = false;
            const std::string pointed = places.Ask(handled);
            if (pointed != expected || handled != (expected[0] != 0))
                return Fail(12, "the hint points at '" + pointed + "', not at '" + expected + "'");
            return 0;
        });
    }
};

TEST_F(StudyHintTest, TheStudysHintPointsAtTheFirstDoorNotSealed) {
    EXPECT_EQ(AskInTheStudy("", 0, "study_to_hidden"), 0) << output;
    // The first row of panels done: the second row's left door.
    EXPECT_EQ(AskInTheStudy("'hiddenScene', 'interimSoup'", 2, "study_to_shake"), 0) << output;
    // All but the garden, whose door is the last.
    EXPECT_EQ(AskInTheStudy("'shake', 'micro', 'script', 'drag', 'painting', 'magicDust', 'puzzleBlocksBase', "
                            "'lightPuzzleBlocks', 'lock', 'mahjong', 'sequence', 'clock'",
                            14, "study_to_invisible"),
              0)
        << output;
    // Every door sealed: nothing more to point at.
    EXPECT_EQ(AskInTheStudy("'invisibleItems'", 15, ""), 0) << output;
}

}  // namespace
