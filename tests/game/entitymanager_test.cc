// EntityManager: registration, the frame passes and their sweep order, delayed jobs, the
// focus rule, load/start/save over the entities, and the failing lookups.
#include "game/entitymanager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "db/attr/attributes.h"
#include "db/dbserver.h"
#include "db/sqlite3factory.h"
#include "game/categorymanager.h"
#include "game/gameserver.h"
#include "io/ioserver.h"
#include "tests/db/dbfixture.h"
#include "tests/support/consoleenvironment.h"

namespace EntityManagerTest {

std::vector<std::string> journal;

// Logs "<name>:<operation>"; registers for the listed callback kinds. Optional actions on
// the manager let a callback queue or perform a removal.
class LogProperty : public Game::Property {
    VANTRIS_DECLARE_CLASS(LogProperty)

    void RegisterFrameCallbacks() override {
        for (Game::Entity::CallbackType kind : kinds) GetEntity()->RegisterPropertyCallback(this, kind);
    }
    void OnDeactivate() override {
        Log("deactivate");
        if (onDeactivate) std::exchange(onDeactivate, nullptr)(this);
        Game::Property::OnDeactivate();
    }
    void OnLoad() override { Log("load"); }
    void OnStart() override { Log("start"); }
    void OnSave() override { Log("save"); }
    void OnBeginFrame() override {
        Log("beginframe");
        if (removeDelayedOnBeginFrame) EntityManager::Instance()->RemoveEntityDelayed(GetEntity());
        if (onBeginFrame) {
            auto action = std::move(onBeginFrame);  // runs once
            action(this);
            Log("done");  // reads this property: it must still be alive
        }
    }
    ~LogProperty() override {
        if (logDestruction) Log("destroyed");
    }
    void OnMoveBefore() override { Log("movebefore"); }
    void OnMoveAfter() override { Log("moveafter"); }
    void OnRender() override { Log("render"); }
    void OnRenderDebug() override { Log("renderdebug"); }
    void OnGainActivity() override {
        Log("gainactivity");
        if (onGainActivity) std::exchange(onGainActivity, nullptr)(this);
    }

    void Log(const char* operation) { journal.push_back(name + ":" + operation); }

    std::string name;
    std::vector<Game::Entity::CallbackType> kinds;
    bool removeDelayedOnBeginFrame = false;
    bool logDestruction = false;
    /// Run by the next begin-frame callback, then dropped.
    std::function<void(LogProperty*)> onBeginFrame;
    /// Run once by the deactivation and the gain-activity call.
    std::function<void(LogProperty*)> onDeactivate;
    std::function<void(LogProperty*)> onGainActivity;
};

// Exposes the job queue to queue job types the public operations never make.
class JobManager : public EntityManager {
public:
    using EntityManager::QueueJob;
};

bool focusLost = false;
bool QueryFocusLost() { return focusLost; }

}  // namespace EntityManagerTest

VANTRIS_IMPLEMENT_CLASS(EntityManagerTest::LogProperty, "EMLP", Game::Property)

namespace {

using EntityManagerTest::journal;
using EntityManagerTest::LogProperty;
using Game::Entity;

const std::vector<Entity::CallbackType> kAllFrameKinds = {Entity::BeginFrame, Entity::MoveBefore, Entity::MoveAfter,
                                                          Entity::Render,     Entity::RenderDebug, Entity::GainActivity};

class EntityManagerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        journal.clear();
        EntityManagerTest::focusLost = false;
        EntityManager::SetFocusLostQuery(&EntityManagerTest::QueryFocusLost);
        gameServer = Game::GameServer::Create();
        manager = new EntityManagerTest::JobManager;
        manager->OnActivate();
    }
    void TearDown() override {
        if (manager->IsActive()) manager->OnDeactivate();
        manager = nullptr;
        gameServer = nullptr;
        EntityManager::SetFocusLostQuery(nullptr);
    }

    RefPtr<Entity> Make(const char* name, std::vector<Entity::CallbackType> kinds = kAllFrameKinds) {
        RefPtr<Entity> entity = Entity::Create();
        RefPtr<LogProperty> property = LogProperty::Create();
        property->name = name;
        property->kinds = std::move(kinds);
        entity->AttachProperty(property.Cast<Game::Property>());
        return entity;
    }
    LogProperty* PropertyOf(const RefPtr<Entity>& entity) {
        return static_cast<LogProperty*>(entity->FindProperty(LogProperty::RTTI).Get());
    }
    void Frame() {
        manager->OnBeginFrame();
        manager->OnEndFrame();
    }

    RefPtr<Game::GameServer> gameServer;
    RefPtr<EntityManagerTest::JobManager> manager;
};

TEST(EntityManagerSingletonTest, ConstructionSetsTheInstanceAndDestructionClearsIt) {
    EXPECT_EQ(EntityManager::Instance(), nullptr);
    {
        RefPtr<EntityManager> manager = EntityManager::Create();
        EXPECT_EQ(EntityManager::Instance(), manager.Get());
        EXPECT_TRUE(manager->IsA(Game::Manager::RTTI));
        EXPECT_STREQ(manager->GetTypeRecord()->GetName().AsCharPtr(), "EntityManager");
    }
    EXPECT_EQ(EntityManager::Instance(), nullptr);
}

TEST_F(EntityManagerFixture, EntitiesAttachedInAFrameJoinTheActiveListInOrder) {
    RefPtr<Entity> a = Make("A"), b = Make("B"), c = Make("C");
    for (const RefPtr<Entity>& e : {a, b, c}) manager->AttachEntity(e);
    EXPECT_TRUE(a->IsActive());
    EXPECT_EQ(manager->GetNewEntities().Size(), 3);
    EXPECT_EQ(manager->GetActiveEntities().Size(), 0);
    EXPECT_TRUE(journal.empty());  // the server is not started: no load, no start
    EXPECT_EQ(manager->GetEntityByUniqueId(b->GetUniqueId()), b);

    manager->OnBeginFrame();
    ASSERT_EQ(manager->GetActiveEntities().Size(), 3);
    EXPECT_EQ(manager->GetActiveEntities()[0], a);
    EXPECT_EQ(manager->GetActiveEntities()[1], b);
    EXPECT_EQ(manager->GetActiveEntities()[2], c);
    EXPECT_TRUE(manager->GetNewEntities().IsEmpty());
    // Every begin-frame call of the pass comes before any move-before call.
    EXPECT_EQ(journal, (std::vector<std::string>{"A:gainactivity", "B:gainactivity", "C:gainactivity",
                                                 "A:beginframe", "B:beginframe", "C:beginframe", "A:movebefore",
                                                 "B:movebefore", "C:movebefore"}));
    journal.clear();
    manager->OnEndFrame();
    manager->OnRenderDebug();
    EXPECT_EQ(journal, (std::vector<std::string>{"A:moveafter", "B:moveafter", "C:moveafter", "A:render",
                                                 "B:render", "C:render", "A:renderdebug", "B:renderdebug",
                                                 "C:renderdebug"}));
    journal.clear();
    manager->OnBeginFrame();  // gain activity once only
    EXPECT_EQ(journal.front(), "A:beginframe");
}

TEST_F(EntityManagerFixture, EntityAttachedWhileTheServerRunsIsLoadedAndStartedAtOnce) {
    gameServer->Start();
    RefPtr<Entity> a = Make("A");
    manager->AttachEntity(a);
    EXPECT_EQ(journal, (std::vector<std::string>{"A:load", "A:start"}));
    EXPECT_TRUE(manager->GetActiveEntities().IsEmpty());  // no callback before the next begin pass
    journal.clear();
    manager->OnEndFrame();
    EXPECT_TRUE(journal.empty());
    manager->OnBeginFrame();
    EXPECT_EQ(journal.front(), "A:gainactivity");
}

TEST_F(EntityManagerFixture, LoadSaveAndStartReachEveryRegisteredEntity) {
    RefPtr<Entity> a = Make("A"), b = Make("B");
    manager->AttachEntity(a);
    manager->AttachEntity(b);
    manager->OnLoad();
    manager->OnSave();
    manager->OnStart();
    EXPECT_EQ(journal, (std::vector<std::string>{"A:load", "B:load", "A:save", "B:save", "A:start", "B:start"}));
}

TEST_F(EntityManagerFixture, StartPerformsPendingJobsFirst) {
    RefPtr<Entity> a = Make("A"), b = Make("B");
    manager->AttachEntity(a);
    manager->AttachEntity(b);
    manager->RemoveEntityDelayed(a);
    manager->OnStart();
    EXPECT_EQ(journal, (std::vector<std::string>{"A:deactivate", "B:start"}));
    EXPECT_EQ(manager->GetNumDelayedJobs(), 0);
}

TEST_F(EntityManagerFixture, WithoutFocusTheBeginPassDoesNothingButTheEndPassRuns) {
    RefPtr<Entity> a = Make("A"), b = Make("B");
    manager->AttachEntity(a);
    manager->OnBeginFrame();
    manager->AttachEntity(b);
    journal.clear();

    EntityManagerTest::focusLost = true;
    manager->RemoveEntityDelayed(a);
    manager->OnBeginFrame();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(manager->GetNumDelayedJobs(), 1);
    EXPECT_EQ(manager->GetNewEntities().Size(), 1);

    manager->OnEndFrame();
    EXPECT_EQ(journal, (std::vector<std::string>{"A:moveafter", "A:render", "A:deactivate"}));
    EXPECT_EQ(manager->GetNumDelayedJobs(), 0);

    EntityManagerTest::focusLost = false;
    EntityManager::SetFocusLostQuery(nullptr);  // no input layer: focused
    journal.clear();
    manager->OnBeginFrame();
    EXPECT_EQ(journal.front(), "B:gainactivity");
}

TEST_F(EntityManagerFixture, RemovalQueuedInABeginFrameCallbackHappensAtTheEndOfTheFrame) {
    RefPtr<Entity> a = Make("A"), b = Make("B");
    PropertyOf(a)->removeDelayedOnBeginFrame = true;
    manager->AttachEntity(a);
    manager->AttachEntity(b);
    manager->OnBeginFrame();
    manager->OnEndFrame();
    EXPECT_EQ(journal,
              (std::vector<std::string>{"A:gainactivity", "B:gainactivity", "A:beginframe", "B:beginframe",
                                        "A:movebefore", "B:movebefore", "A:moveafter", "B:moveafter", "A:render",
                                        "B:render", "A:deactivate"}));
    ASSERT_EQ(manager->GetActiveEntities().Size(), 1);
    EXPECT_EQ(manager->GetActiveEntities()[0], b);
    // The purge at the end of the pass drops the emptied entries.
    ASSERT_EQ(manager->GetEntities().Size(), 1);
    EXPECT_EQ(manager->GetEntities()[0], b);
    EXPECT_EQ(manager->GetNumEntitiesById(), 1);
    EXPECT_FALSE(manager->GetEntityByUniqueId(a->GetUniqueId()).IsValid());
}

// Removal at once inside a sweep: the removed entity and its properties live until the
// sweep ends (the callback still runs on them), and the sweep goes on as a walk over the
// changed active list would.
TEST_F(EntityManagerFixture, CallbackThatRemovesItsOwnEntityAtOnceOutlivesTheCall) {
    const std::vector<Entity::CallbackType> kinds = {Entity::BeginFrame, Entity::MoveBefore};
    {
        RefPtr<Entity> b = Make("B", kinds), a = Make("A", kinds);
        PropertyOf(a)->logDestruction = true;
        PropertyOf(a)->onBeginFrame = [](LogProperty* self) {
            Entity* entity = self->GetEntity().Get();
            EntityManager::Instance()->RemoveEntity(self->GetEntity());
            self->Log(entity->IsActive() ? "active" : "inactive");  // reads the removed entity
        };
        manager->AttachEntity(b);  // A last: the removal shifts no one past the sweep
        manager->AttachEntity(a);
    }
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"B:beginframe", "A:beginframe", "A:deactivate", "A:inactive",
                                                 "A:done", "A:destroyed", "B:movebefore"}));
    EXPECT_EQ(manager->GetEntities().Size(), 1);
    EXPECT_EQ(manager->GetActiveEntities().Size(), 1);
}

TEST_F(EntityManagerFixture, CallbackThatRemovesALaterEntityAtOnceEndsItsCallbacks) {
    const std::vector<Entity::CallbackType> kinds = {Entity::BeginFrame, Entity::MoveBefore};
    {
        RefPtr<Entity> a = Make("A", kinds), b = Make("B", kinds), c = Make("C", kinds);
        PropertyOf(c)->logDestruction = true;
        const uint32_t cId = c->GetUniqueId();
        PropertyOf(a)->onBeginFrame = [cId](LogProperty*) {
            EntityManager::Instance()->RemoveEntity(EntityManager::Instance()->GetEntityByUniqueId(cId));
        };
        for (const RefPtr<Entity>& e : {a, b, c}) manager->AttachEntity(e);
    }
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"A:beginframe", "C:deactivate", "A:done", "B:beginframe",
                                                 "C:destroyed", "A:movebefore", "B:movebefore"}));
}

// A list changed during a sweep is read as it is when the sweep reaches its entity; a
// property removed by another's callback lives until the sweep ends.
TEST_F(EntityManagerFixture, CallbackListsChangedDuringASweepAreReadWhenReached) {
    RefPtr<Entity> a = Make("A", {Entity::BeginFrame}), c = Make("C", {});
    {
        RefPtr<Entity> b = Make("B", {Entity::BeginFrame});
        LogProperty* bProperty = PropertyOf(b);
        LogProperty* cProperty = PropertyOf(c);
        bProperty->logDestruction = true;
        PropertyOf(a)->onBeginFrame = [bProperty, cProperty](LogProperty*) {
            bProperty->GetEntity()->RemoveProperty(bProperty);
            cProperty->GetEntity()->RegisterPropertyCallback(cProperty, Entity::BeginFrame);
        };
        for (const RefPtr<Entity>& e : {a, b, c}) manager->AttachEntity(e);
        // Removal leaves a property attached to the dispatcher: detach it first, so that
        // the entity's lists hold its last references.
        b->GetDispatcher()->RemovePort(RefPtr<Messaging::Port>(bProperty));
    }
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"A:beginframe", "A:done", "C:beginframe", "B:destroyed"}));
    journal.clear();
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"A:beginframe", "C:beginframe"}));
}

TEST_F(EntityManagerFixture, InactiveEntityStaysInTheActiveListWithoutCallbacks) {
    RefPtr<Entity> a = Make("A"), b = Make("B", {Entity::Render});
    manager->AttachEntity(a);
    manager->AttachEntity(b);
    manager->OnBeginFrame();
    a->OnDeactivate();  // behind the manager's back
    journal.clear();
    Frame();
    EXPECT_EQ(manager->GetActiveEntities().Size(), 2);
    EXPECT_EQ(journal, std::vector<std::string>{"B:render"});
}

TEST_F(EntityManagerFixture, RemoveEntityEmptiesEntriesUntilThePurge) {
    RefPtr<Entity> a = Make("A"), b = Make("B");
    manager->AttachEntity(a);
    manager->AttachEntity(b);
    manager->OnBeginFrame();
    manager->RemoveEntity(a);
    EXPECT_FALSE(a->IsActive());
    ASSERT_EQ(manager->GetEntities().Size(), 2);
    EXPECT_FALSE(manager->GetEntities()[0].IsValid());
    EXPECT_EQ(manager->GetActiveEntities().Size(), 1);
    journal.clear();
    manager->OnLoad();  // loops skip the empty entry
    EXPECT_EQ(journal, std::vector<std::string>{"B:load"});
    manager->RemoveEntity(a);  // no longer registered: nothing else happens
    manager->OnEndFrame();
    EXPECT_EQ(manager->GetEntities().Size(), 1);
}

TEST_F(EntityManagerFixture, DelayedDeletionQueuedTwiceRemovesOnce) {
    RefPtr<Entity> a = Make("A"), b = Make("B");
    manager->AttachEntity(a);
    manager->AttachEntity(b);
    manager->DeleteEntityDelayed(a);
    manager->DeleteEntityDelayed(a);
    EXPECT_EQ(manager->GetNumDelayedJobs(), 2);
    Frame();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "A:deactivate"), 1);
    EXPECT_EQ(manager->GetNumDelayedJobs(), 0);
    EXPECT_EQ(manager->GetEntities().Size(), 1);
}

TEST_F(EntityManagerFixture, JobsQueuedWhileJobsRunArePerformedInTheSameCall) {
    RefPtr<Entity> a = Make("A"), b = Make("B");
    manager->AttachEntity(a);
    manager->AttachEntity(b);
    // Removing C deactivates its chain property, which queues B's removal.
    struct Chain : LogProperty {
        void OnDeactivate() override {
            if (next.IsValid()) EntityManager::Instance()->RemoveEntityDelayed(next);
            next = nullptr;
            LogProperty::OnDeactivate();
        }
        RefPtr<Entity> next;
    };
    RefPtr<Chain> chain = new Chain;
    chain->name = "chain";
    chain->next = b;
    RefPtr<Entity> c = Make("C");
    c->AttachProperty(chain.Cast<Game::Property>());
    manager->AttachEntity(c);
    manager->QueueJob(7, c);  // an unknown job type does nothing
    manager->RemoveEntityDelayed(c);
    manager->HandleDelayedJobs();
    EXPECT_FALSE(c->IsActive());
    EXPECT_FALSE(b->IsActive());
    EXPECT_TRUE(a->IsActive());
    EXPECT_EQ(manager->GetNumDelayedJobs(), 0);
}

TEST_F(EntityManagerFixture, RemoveAllEntitiesEmptiesEveryListButKeepsJobs) {
    RefPtr<Entity> a = Make("A"), b = Make("B"), c = Make("C");
    manager->AttachEntity(a);
    manager->AttachEntity(b);
    manager->OnBeginFrame();
    manager->AttachEntity(c);
    manager->RemoveEntityDelayed(b);
    manager->RemoveEntity(a);
    manager->RemoveAllEntities();
    EXPECT_TRUE(manager->GetEntities().IsEmpty());
    EXPECT_EQ(manager->GetNumEntitiesById(), 0);
    EXPECT_TRUE(manager->GetActiveEntities().IsEmpty());
    EXPECT_TRUE(manager->GetNewEntities().IsEmpty());
    for (const RefPtr<Entity>& e : {a, b, c}) EXPECT_FALSE(e->IsActive());
    EXPECT_EQ(manager->GetNumDelayedJobs(), 1);

    manager->OnDeactivate();  // drops the jobs too
    EXPECT_EQ(manager->GetNumDelayedJobs(), 0);
    EXPECT_EQ(b->GetRefCount(), 1);
}

// Removal of all entities goes in attach order; entities that deactivation callbacks remove
// are skipped later, entities they attach are removed too, and a property removed by a
// callback of another entity is deactivated once.
TEST_F(EntityManagerFixture, RemoveAllEntitiesGoesInAttachOrderIncludingCallbackChanges) {
    RefPtr<Entity> a = Make("A"), b = Make("B"), c = Make("C"), d = Make("D"), e = Make("E");
    PropertyOf(a)->onDeactivate = [c](LogProperty*) { EntityManager::Instance()->RemoveEntity(c); };
    PropertyOf(b)->onDeactivate = [e](LogProperty*) { EntityManager::Instance()->AttachEntity(e); };
    PropertyOf(d)->onDeactivate = [](LogProperty*) {
        // Removed entities have left the lists: only D itself (going) and E remain.
        EntityManager* manager = EntityManager::Instance();
        int32_t registered = 0;
        for (const RefPtr<Entity>& entity : manager->GetEntities()) registered += entity.IsValid() ? 1 : 0;
        journal.push_back("registered " + std::to_string(registered) + ", active " +
                          std::to_string(manager->GetActiveEntities().Size()) + ", new " +
                          std::to_string(manager->GetNewEntities().Size()));
    };
    manager->AttachEntity(a);
    manager->AttachEntity(b);
    manager->AttachEntity(c);
    manager->OnBeginFrame();
    manager->AttachEntity(d);  // still new when the removal comes
    journal.clear();
    manager->RemoveAllEntities();
    EXPECT_EQ(journal, (std::vector<std::string>{"A:deactivate", "C:deactivate", "B:deactivate", "D:deactivate",
                                                 "registered 2, active 0, new 2", "E:deactivate"}));
    EXPECT_TRUE(manager->GetEntities().IsEmpty());
    EXPECT_TRUE(manager->GetActiveEntities().IsEmpty());
    EXPECT_TRUE(manager->GetNewEntities().IsEmpty());
    EXPECT_EQ(manager->GetNumEntitiesById(), 0);
    for (Entity* entity : {a.Get(), b.Get(), c.Get(), d.Get(), e.Get()}) EXPECT_EQ(entity->GetRefCount(), 1);
}

// The new entities join the active list in attach order, each after its gain-activity
// callbacks; one removed by a callback never joins, one attached by a callback joins in
// the same pass.
TEST_F(EntityManagerFixture, ActivationGoesInAttachOrderIncludingCallbackChanges) {
    const std::vector<Entity::CallbackType> kinds = {Entity::GainActivity, Entity::BeginFrame};
    RefPtr<Entity> a = Make("A", kinds), b = Make("B", kinds), c = Make("C", kinds), d = Make("D", kinds),
                   e = Make("E", kinds);
    PropertyOf(a)->onGainActivity = [b](LogProperty*) { EntityManager::Instance()->RemoveEntity(b); };
    PropertyOf(c)->onGainActivity = [](LogProperty* self) { EntityManager::Instance()->RemoveEntity(self->GetEntity()); };
    PropertyOf(d)->onGainActivity = [e](LogProperty*) {
        EntityManager::Instance()->AttachEntity(e);
        journal.push_back("active " + std::to_string(EntityManager::Instance()->GetActiveEntities().Size()));
    };
    for (const RefPtr<Entity>& entity : {a, b, c, d}) manager->AttachEntity(entity);
    manager->OnBeginFrame();
    EXPECT_EQ(journal, (std::vector<std::string>{"A:gainactivity", "B:deactivate", "C:gainactivity", "C:deactivate",
                                                 "D:gainactivity", "active 1", "E:gainactivity", "A:beginframe",
                                                 "D:beginframe", "E:beginframe"}));
    ASSERT_EQ(manager->GetActiveEntities().Size(), 3);
    EXPECT_EQ(manager->GetActiveEntities()[0], a);
    EXPECT_EQ(manager->GetActiveEntities()[1], d);
    EXPECT_EQ(manager->GetActiveEntities()[2], e);
    EXPECT_TRUE(manager->GetNewEntities().IsEmpty());
}

// Sweep lists flattened ahead by a level load serve the first frame when the join goes as
// they assume. An entity without properties removed by another's gain-activity callback
// never joins, and its deactivation moves the sweep stamp on just as far as its join
// would have: the lists are built again, so that a sweep resumed after a change in the
// middle (by E) goes on with the entity that really follows (F).
TEST_F(EntityManagerFixture, FrameListsPreparedByALoadServeOnlyTheJoinTheyAssumed) {
    const std::vector<Entity::CallbackType> kinds = {Entity::GainActivity, Entity::BeginFrame, Entity::Render};
    RefPtr<Entity> a = Make("A", kinds), b = Make("B", kinds);
    for (const RefPtr<Entity>& entity : {a, b}) manager->AttachEntity(entity);
    manager->PrepareFrameListsForJoin();
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"A:gainactivity", "B:gainactivity", "A:beginframe", "B:beginframe",
                                                 "A:render", "B:render"}));

    journal.clear();
    RefPtr<Entity> c = Make("C", kinds), d = Entity::Create(), e = Make("E", kinds), f = Make("F", kinds);
    PropertyOf(c)->onGainActivity = [d](LogProperty*) { EntityManager::Instance()->RemoveEntity(d); };
    PropertyOf(e)->onBeginFrame = [](LogProperty* self) {
        self->GetEntity()->RegisterPropertyCallback(self, Entity::MoveBefore);
    };
    for (const RefPtr<Entity>& entity : {c, d, e, f}) manager->AttachEntity(entity);
    manager->PrepareFrameListsForJoin();
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"C:gainactivity", "E:gainactivity", "F:gainactivity", "A:beginframe",
                                                 "B:beginframe", "C:beginframe", "E:beginframe", "E:done",
                                                 "F:beginframe", "E:movebefore", "A:render", "B:render", "C:render",
                                                 "E:render", "F:render"}));

    // Without the focus no join comes, but the end-of-frame sweeps run: prepared lists
    // are not theirs even when another change moved the stamp as far as the join would.
    journal.clear();
    RefPtr<Entity> g = Make("G", kinds);
    manager->AttachEntity(g);
    manager->PrepareFrameListsForJoin();
    a->RegisterPropertyCallback(PropertyOf(a), Entity::MoveAfter);
    EntityManagerTest::focusLost = true;
    manager->OnEndFrame();
    EXPECT_EQ(journal, (std::vector<std::string>{"A:moveafter", "A:render", "B:render", "C:render", "E:render",
                                                 "F:render"}));
}

// A level cleanup started by a callback in the middle of a sweep: the sweep runs no
// callback of the removed entities afterwards.
TEST_F(EntityManagerFixture, RemoveAllEntitiesDuringASweepEndsTheSweep) {
    RefPtr<Entity> a = Make("A"), b = Make("B"), c = Make("C");
    PropertyOf(b)->onBeginFrame = [](LogProperty*) { EntityManager::Instance()->RemoveAllEntities(); };
    for (const RefPtr<Entity>& entity : {a, b, c}) manager->AttachEntity(entity);
    manager->OnBeginFrame();
    manager->OnEndFrame();
    EXPECT_EQ(journal, (std::vector<std::string>{"A:gainactivity", "B:gainactivity", "C:gainactivity", "A:beginframe",
                                                 "B:beginframe", "A:deactivate", "B:deactivate", "C:deactivate",
                                                 "B:done"}));
    EXPECT_TRUE(manager->GetActiveEntities().IsEmpty());
}

TEST_F(EntityManagerFixture, LookupsWithoutLoadedRowsFindNothing) {
    EXPECT_FALSE(manager->GetEntityByAttr(Attr::Attribute(Attr::Name, "Lamp")).IsValid());
    Array<Attr::Attribute> attrs;
    attrs.Append(Attr::Attribute(Attr::Name, "Lamp"));
    EXPECT_FALSE(manager->GetEntityByAttrs(attrs).IsValid());
    EXPECT_TRUE(manager->GetEntitiesByCategory("Item").IsEmpty());
}

TEST_F(EntityManagerFixture, InvalidJobTypeIsFatal) {
    RefPtr<Entity> a = Make("A");
    manager->QueueJob(EntityManager::InvalidJob, a);
    EXPECT_DEATH(manager->HandleDelayedJobs(), "EntityManager::HandleDelayedJobs\\(\\):InvalidJobType");
    a->OnDeactivate();  // never attached: break its property cycle here
}

TEST_F(EntityManagerFixture, FailingLookupsReportTheAttributes) {
    EXPECT_DEATH(manager->GetEntityByAttr(Attr::Attribute(Attr::Name, "Lamp"), true),
                 "GetEntityByAttr failed, no entity found \\(attr: Name=Lamp\\)!");
    // Values are data: a "%s" in one is printed as it is.
    Array<Attr::Attribute> attrs;
    attrs.Append(Attr::Attribute(Attr::Name, "50%s off"));
    attrs.Append(Attr::Attribute(Attr::Value, 3));
    EXPECT_DEATH(manager->GetEntityByAttrs(attrs, true),
                 "GetEntityByAttrs failed! \nattr: Name=50%s off\nattr: Value=3\n");
}

// Lookups over real loaded rows: a static database listing the category "Item" and a
// world database with its instance rows, both made with the sqlite3 tool.
}  // namespace

// ---- flattened sweeps against the plain walk ----

namespace EntityManagerTest {

/// A deterministic world whose callbacks change entities, properties and callback lists
/// while the sweeps run. Names are per world, so two runs of one seed log alike.
struct ChaosWorld {
    explicit ChaosWorld(uint32_t seed) : rng(seed) {}
    int Roll(int n) { return int(rng() % uint32_t(n)); }
    RefPtr<Game::Entity> MakeEntity();
    void Act(const std::string& who);

    std::mt19937 rng;
    int nextEntity = 0;
};
ChaosWorld* chaos = nullptr;
int liveChaosProperties = 0;

class ChaosProperty : public Game::Property {
    VANTRIS_DECLARE_CLASS(ChaosProperty)

    ChaosProperty() { liveChaosProperties++; }
    ~ChaosProperty() override { liveChaosProperties--; }
    void RegisterFrameCallbacks() override {
        for (Game::Entity::CallbackType kind : kinds) GetEntity()->RegisterPropertyCallback(this, kind);
    }
    void OnBeginFrame() override { Call("beginframe"); }
    void OnMoveBefore() override { Call("movebefore"); }
    void OnMoveAfter() override { Call("moveafter"); }
    void OnRender() override { Call("render"); }
    void OnGainActivity() override { Call("gainactivity"); }
    void OnRenderDebug() override { Call("renderdebug"); }
    void OnLoad() override { Call("load"); }
    void OnStart() override { Call("start"); }
    void OnSave() override { Call("save"); }
    void Call(const char* operation) {
        journal.push_back(name + ":" + operation);
        chaos->Act(name);
        journal.push_back(name + ":" + operation + " done");  // this must still be alive
    }

    std::string name;
    std::vector<Game::Entity::CallbackType> kinds;
};

RefPtr<Game::Entity> ChaosWorld::MakeEntity() {
    static const Game::Entity::CallbackType kKinds[] = {Game::Entity::BeginFrame, Game::Entity::MoveBefore,
                                                        Game::Entity::MoveAfter, Game::Entity::Render,
                                                        Game::Entity::RenderDebug, Game::Entity::GainActivity};
    RefPtr<Game::Entity> entity = Game::Entity::Create();
    const std::string name = "e" + std::to_string(nextEntity++);
    entity->SetCategory(name.c_str());
    const int numProperties = 1 + Roll(3);
    for (int i = 0; i < numProperties; i++) {
        RefPtr<ChaosProperty> property = new ChaosProperty;
        property->name = name + "." + std::to_string(i);
        for (Game::Entity::CallbackType kind : kKinds) {
            if (Roll(2) == 0) property->kinds.push_back(kind);
        }
        entity->AttachProperty(property.Cast<Game::Property>());
    }
    return entity;
}

void ChaosWorld::Act(const std::string& who) {
    EntityManager* manager = EntityManager::Instance();
    std::vector<RefPtr<Game::Entity>> registered;
    for (const RefPtr<Game::Entity>& entity : manager->GetEntities()) {
        if (entity.IsValid()) registered.push_back(entity);
    }
    const int roll = Roll(100);
    if (roll >= 30 || registered.empty()) return;
    RefPtr<Game::Entity> entity = registered[size_t(Roll(int(registered.size())))];
    const std::string target = entity->GetCategory().AsCharPtr();
    const Array<RefPtr<Game::Property>>& properties = entity->GetProperties();
    if (roll < 6) {
        journal.push_back(who + " removes " + target);
        manager->RemoveEntity(entity);
    } else if (roll < 9) {
        manager->RemoveEntityDelayed(entity);
    } else if (roll < 13) {
        if (properties.IsEmpty()) return;
        RefPtr<Game::Property> property = properties[Roll(properties.Size())];
        journal.push_back(who + " removes a property of " + target);
        entity->RemoveProperty(property);
    } else if (roll < 20) {
        if (!entity->IsActive() || properties.IsEmpty()) return;
        RefPtr<Game::Property> property = properties[Roll(properties.Size())];
        const auto kind = Game::Entity::CallbackType(Roll(4));
        journal.push_back(who + " registers " + target + " for " + std::to_string(kind));
        entity->RegisterPropertyCallback(property, kind);
    } else if (roll < 23) {
        journal.push_back(who + " deactivates " + target);
        entity->OnDeactivate();
    } else if (roll < 29) {
        RefPtr<Game::Entity> fresh = MakeEntity();
        journal.push_back(who + " attaches " + std::string(fresh->GetCategory().AsCharPtr()));
        manager->AttachEntity(fresh);
    } else {
        journal.push_back(who + " removes all");
        manager->RemoveAllEntities();
    }
}

}  // namespace EntityManagerTest

VANTRIS_IMPLEMENT_CLASS(EntityManagerTest::ChaosProperty, "EMCP", Game::Property)

namespace {

/// Runs a seeded world for some frames; with `plainWalk` every pass runs inside an outer
/// sweep, which makes the manager walk the active list instead of its flattened lists.
std::vector<std::string> RunChaos(uint32_t seed, bool plainWalk) {
    journal.clear();
    EntityManagerTest::ChaosWorld world(seed);
    EntityManagerTest::chaos = &world;
    {
        RefPtr<EntityManager> manager = EntityManager::Create();
        manager->OnActivate();
        auto pass = [&](void (EntityManager::*operation)()) {
            if (plainWalk) Entity::BeginSweep();
            (manager.Get()->*operation)();
            if (plainWalk) Entity::EndSweep();
        };
        for (int i = 0; i < 6; i++) manager->AttachEntity(world.MakeEntity());
        for (int frame = 0; frame < 30; frame++) {
            journal.push_back("frame " + std::to_string(frame));
            pass(&EntityManager::OnBeginFrame);
            pass(&EntityManager::OnEndFrame);
            pass(&EntityManager::OnRenderDebug);
            if (frame % 5 == 0) pass(&EntityManager::OnSave);
            if (frame % 7 == 0) {
                pass(&EntityManager::OnLoad);
                pass(&EntityManager::OnStart);
            }
            // Changes between frames, outside any sweep, must not leave stale lists, nor
            // must sweep lists prepared for the next join (as a level load does) before or
            // after such changes.
            if (frame % 2 == 1) manager->PrepareFrameListsForJoin();
            world.Act("between");
            if (world.Roll(4) == 0) manager->AttachEntity(world.MakeEntity());
            if (frame % 2 == 0) manager->PrepareFrameListsForJoin();
        }
        manager->OnDeactivate();
    }
    EntityManagerTest::chaos = nullptr;
    return journal;
}

// Callbacks and load/start/save hooks that remove, deactivate and attach entities, remove
// properties and register callbacks while the passes run: the flattened sweeps call
// exactly what the plain walk calls, in its order, nothing outlives the manager and no
// stale pointer is called.
TEST(EntityManagerChaosTest, FlattenedSweepsCallWhatThePlainWalkCalls) {
    EXPECT_FALSE(Entity::IsSweeping());
    for (uint32_t seed = 1; seed <= 60; seed++) {
        const std::vector<std::string> flattened = RunChaos(seed, false);
        EXPECT_EQ(EntityManagerTest::liveChaosProperties, 0) << "seed " << seed;
        const std::vector<std::string> plain = RunChaos(seed, true);
        EXPECT_EQ(EntityManagerTest::liveChaosProperties, 0) << "seed " << seed;
        ASSERT_EQ(flattened, plain) << "seed " << seed;
        EXPECT_FALSE(Entity::IsSweeping());
    }
}

class EntityLookupFixture : public EntityManagerFixture {
protected:
    void SetUp() override {
        EntityManagerFixture::SetUp();
        ioServer = IO::IoServer::Create();
        if (!Db::DbFactory::HasInstance()) factory = Db::Sqlite3Factory::Create();
        const std::string staticDb = temp.File("static.db4");
        const std::string worldDb = temp.File("world.db4");
        DbTest::Sqlite(staticDb,
                       "CREATE TABLE _Categories (CategoryName TEXT, IsVirtualCategory INTEGER, "
                       "IsSpecialCategory INTEGER, CategoryTemplateTable TEXT, CategoryInstanceTable TEXT);"
                       "INSERT INTO _Categories VALUES ('Item', 0, 0, '', '_Instance_Item');");
        DbTest::Sqlite(worldDb,
                       "CREATE TABLE _Instance_Item (Guid BLOB PRIMARY KEY, _Level TEXT, Name TEXT, Value INTEGER);"
                       "INSERT INTO _Instance_Item VALUES (X'01000000000000000000000000000000', 'L1', 'Lamp', 1);"
                       "INSERT INTO _Instance_Item VALUES (X'02000000000000000000000000000000', 'L1', 'Key', 1);"
                       "INSERT INTO _Instance_Item VALUES (X'03000000000000000000000000000000', 'L1', 'Lamp', 2);"
                       "INSERT INTO _Instance_Item VALUES (X'04000000000000000000000000000000', 'L2', 'Lamp', 3);");
        dbServer = Db::DbServer::Create();
        ASSERT_TRUE(dbServer->OpenStaticDatabase(staticDb.c_str()));
        ASSERT_TRUE(dbServer->OpenGameDatabase(worldDb.c_str()));
        categories = CategoryManager::Create();
        categories->OnActivate();
        categories->LoadLevelInstances("L1");
        table = categories->GetCategoryByIndex(0).instances->GetValueTable();
        ASSERT_EQ(table->GetNumRows(), 3);
        for (int32_t row = 0; row < 3; row++) {
            RefPtr<Entity> entity = Make(table->GetString(Attr::Name, row).AsCharPtr(), {});
            entity->SetCategory("Item");
            entity->SetValueTable(table);
            entity->SetRow(row);
            manager->AttachEntity(entity);
            rowEntity[row] = entity;
        }
    }
    void TearDown() override {
        EntityManagerFixture::TearDown();
        for (RefPtr<Entity>& entity : rowEntity) entity = nullptr;
        table = nullptr;
        categories->OnDeactivate();
        categories = nullptr;
        dbServer->CloseDatabases();
        dbServer = nullptr;
        factory = nullptr;
        ioServer = nullptr;
    }

    TestSupport::TempDir temp;
    RefPtr<IO::IoServer> ioServer;
    RefPtr<Db::DbFactory> factory;
    RefPtr<Db::DbServer> dbServer;
    RefPtr<CategoryManager> categories;
    RefPtr<Db::ValueTable> table;
    RefPtr<Entity> rowEntity[3];
};

TEST_F(EntityLookupFixture, LookupsFindTheEntitiesBoundToLoadedRows) {
    EXPECT_EQ(table->GetRowUserData(1), rowEntity[1].Get());
    const Attr::Attribute lamp(Attr::Name, "Lamp");
    Array<RefPtr<Entity>> lamps = manager->GetEntitiesByAttr(lamp);
    ASSERT_EQ(lamps.Size(), 2);  // the row of level L2 is not loaded
    EXPECT_EQ(lamps[0], rowEntity[0]);
    EXPECT_EQ(lamps[1], rowEntity[2]);
    EXPECT_EQ(manager->GetEntityByAttr(lamp), rowEntity[0]);

    Array<Attr::Attribute> both;
    both.Append(lamp);
    both.Append(Attr::Attribute(Attr::Value, 2));
    EXPECT_EQ(manager->GetEntityByAttrs(both), rowEntity[2]);

    Array<RefPtr<Entity>> all = manager->GetEntitiesByCategory("Item");
    ASSERT_EQ(all.Size(), 3);
    EXPECT_EQ(all[1], rowEntity[1]);
    EXPECT_TRUE(manager->GetEntitiesByCategory("NoSuchCategory").IsEmpty());

    // The first-only search stops at the first matching row, whose entity is gone.
    manager->RemoveEntity(rowEntity[0]);
    EXPECT_EQ(table->GetRowUserData(0), nullptr);
    EXPECT_FALSE(manager->GetEntityByAttr(lamp).IsValid());
    lamps = manager->GetEntitiesByAttr(lamp);
    ASSERT_EQ(lamps.Size(), 1);
    EXPECT_EQ(lamps[0], rowEntity[2]);
    Array<Attr::Attribute> lampOnly;
    lampOnly.Append(lamp);
    Array<RefPtr<Entity>> byAttrs = manager->GetEntitiesByAttrs(lampOnly);
    ASSERT_EQ(byAttrs.Size(), 2);
    EXPECT_FALSE(byAttrs[0].IsValid());  // a row without entity gives an empty entry
    EXPECT_EQ(byAttrs[1], rowEntity[2]);
    EXPECT_EQ(manager->GetEntitiesByCategory("Item").Size(), 2);
}

TEST_F(EntityLookupFixture, DeletingAnEntityDeletesItsRowOnce) {
    manager->DeleteEntityDelayed(rowEntity[1]);
    manager->DeleteEntityDelayed(rowEntity[1]);
    Frame();
    EXPECT_FALSE(rowEntity[1]->IsActive());
    EXPECT_TRUE(table->IsRowDeleted(1));
    EXPECT_EQ(categories->GetNumPendingDeletions(), 1);  // the second job only removed
    EXPECT_FALSE(manager->GetEntityByAttr(Attr::Attribute(Attr::Name, "Key")).IsValid());
}

}  // namespace
