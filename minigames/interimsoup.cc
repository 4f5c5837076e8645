/*
 * Runs the recipe game as a fixed list of operations over named scene elements, both built once
 * from the tables below and copied into each game by LoadFromDb. Start checks that the level holds
 * every element and timer entity, matches the Items GUIDs to elements by entity name, applies the
 * start visibility and begins operation 0. A click on the current operation's element carries it
 * out, and NextOperation picks the next operation whose prerequisites are done. OnFrame polls the
 * current station's indicator trigger and abandons the operation when it completes; the game
 * finishes once nothing is open.
 */
#include "minigames/interimsoup.h"

#include "db/attr/attributes.h"
#include "db/reader.h"
#include "foundation/core/debug.h"
#include "game/entitymanager.h"
#include "game/messages/q2dgamefeature/skipclicked.h"
#include "game/messages/q2dgraphicsfeature/setvisibilitymsg.h"
#include "game/messages/q2dinputfeature/clicked.h"
#include "script/trigger.h"
#include "script/triggersmanager.h"

VANTRIS_IMPLEMENT_CLASS(InterimSoup, "INSP", MiniGame)

namespace {

// Station index to name, with 0 pot, 1 blender and 2 fridge; IndicatorName and IndicatorIndex both
// rely on this order.
const char* const StationNames[] = {"pot", "blender", "fridge"};

struct ElementRow {
    const char* name;
    bool visible;
};
// The elements in the order the recipe inserts them; the map keeps them by name.
constexpr ElementRow ElementTable[] = {
    {"aloe", true},           {"calendula", true},     {"camomile", true},         {"pot_camomile", false},
    {"pot_calendula", false}, {"cucumber", true},      {"pot_green", false},        {"blender_green", false},
    {"blender_green_more", false}, {"pot_yellow", false}, {"ice_w", false},         {"ice_empty", true},
    {"ice_liquid", false},    {"oil", true},           {"lid", true},
};

struct OperationRow {
    const char* click;
    const char* station;
    const char* alsoHidden;  // or null
    const char* shown;       // or null
    // Indices into OperationTable, not into the elements: for the lid row, 0, 1 and 3 are the
    // calendula, camomile and ice_liquid-to-pot operations.
    int32_t needs[3];     // -1 ends the list
    const char* timer;       // null: the clicked element + "_t"
};
// Row order is the order operations are offered: operation 0 starts the game, and NextOperation
// walks on from the current index. Element names here are looked up in the sorted map, so their
// indices follow name order, not ElementTable order.
constexpr OperationRow OperationTable[] = {
    {"calendula", "pot", nullptr, "pot_calendula", {-1, -1, -1}, nullptr},
    {"camomile", "pot", nullptr, "pot_camomile", {-1, -1, -1}, nullptr},
    {"ice_empty", "fridge", nullptr, "ice_liquid", {-1, -1, -1}, nullptr},
    {"ice_liquid", "pot", nullptr, "ice_empty", {2, -1, -1}, nullptr},
    {"lid", "pot", nullptr, "pot_yellow", {0, 1, 3}, nullptr},
    {"cucumber", "blender", nullptr, "blender_green", {-1, -1, -1}, nullptr},
    {"aloe", "blender", nullptr, "blender_green_more", {-1, -1, -1}, nullptr},
    {"blender_green_more", "pot", "blender_green", "pot_green", {5, 6, -1}, nullptr},
    {"ice_empty", "pot", nullptr, "ice_liquid", {4, 7, -1}, "ice_liquid_t"},
    {"ice_liquid", "fridge", nullptr, "ice_w", {8, -1, -1}, "ice_empty_t"},
    {"oil", "pot", nullptr, nullptr, {-1, -1, -1}, nullptr},
};

// Triggers the level is expected to hold; Start only warns about each one it lacks.
const char* const Triggers[] = {"indctr_pot_start",    "indctr_pot_clear",    "indctr_blender_start",
                                "indctr_blender_clear", "indctr_fridge_start", "indctr_fridge_clear",
                                "onWrongClick",        "onTimeRunOut",        "onFinished"};

RefPtr<Game::Entity> EntityNamed(const String& entityName) {
    if (!EntityManager::HasInstance()) return RefPtr<Game::Entity>();
    return EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Name, entityName));
}

TriggersManager* Triggers_() { return TriggersManager::HasInstance() ? TriggersManager::Instance() : nullptr; }

}  // namespace

InterimSoup::InterimSoup() : currentOperation(-1), indicatorOwner(nullptr) {}

InterimSoup::~InterimSoup() = default;

// --- names ---------------------------------------------------------------------------------

String InterimSoup::IndicatorName(int32_t indicator) {
    if (indicator < 0 || indicator > 2) Error("Q2DGame::InterimSoup : Unknown type of indicator");
    // Index 0 gives indctr_pot; BeginOperation adds _start, giving indctr_pot_start from the
    // Triggers list.
    return String("indctr_") + StationNames[indicator];
}

int32_t InterimSoup::IndicatorIndex(const String& station) {
    for (int32_t i = 0; i < 3; i++) {
        if (station == StationNames[i]) return i;
    }
    Error("Q2DGame::InterimSoup : Unknown indicator name");
}

String InterimSoup::TimerName(int32_t operation) const {
    const Operation& op = operations[operation];
    if (op.hasTimerName) return op.timerName;
    // Without a timer name this is the clicked element's name plus _t: operation 0 gives
    // calendula_t.
    return elements.KeyAtIndex(op.element) + "_t";
}

// --- the recipe ----------------------------------------------------------------------------

void InterimSoup::BuildRecipe() {
    // The recipe is built in and the same for every game: made once, copied into each
    // game at its creation.
    struct Recipe {
        SortedMap<String, Element> elements;
        Array<Operation> operations;
    };
    // The static initializer runs on the first call only; later games copy the finished recipe, so
    // all their operations start not done.
    static const Recipe recipe = [] {
        Recipe made;
        for (const ElementRow& row : ElementTable) made.elements.Add(String(row.name), Element{Guid(), row.visible});
        // A null name yields -1, the marker for no element in hideElement2 and showElement.
        auto index = [&](const char* elementName) { return elementName ? made.elements.FindIndex(String(elementName)) : -1; };
        for (const OperationRow& row : OperationTable) {
            Operation op;
            op.element = index(row.click);
            op.indicator = IndicatorIndex(row.station);
            op.hideElement = op.element;
            op.hideElement2 = index(row.alsoHidden);
            op.showElement = index(row.shown);
            for (int32_t required : row.needs) {
                if (required != -1) op.prerequisites.Append(required);
            }
            op.hasTimerName = row.timer != nullptr;
            if (op.hasTimerName) op.timerName = row.timer;
            op.done = false;
            made.operations.Append(op);
        }
        return made;
    }();
    elements = recipe.elements;
    operations = recipe.operations;
}

void InterimSoup::LoadFromDb(const RefPtr<Db::Reader>& reader) {
    // The recipe is rebuilt before the base row is read, so each load starts with every operation
    // open and the table's start visibility.
    BuildRecipe();
    MiniGame::LoadFromDb(reader);
    // The elements are found by their entities' names when the game starts: the games are
    // made at the first level load, maybe on another level than this game's.
    itemGuids = ParseGuidList(reader->GetString(Attr::Items));
    isLoaded = true;
}

void InterimSoup::ResolveElements() {
    if (!EntityManager::HasInstance()) return;
    for (int32_t i = 0; i < itemGuids.Size(); i++) {
        RefPtr<Game::Entity> entity = EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, itemGuids[i]));
        if (!entity.IsValid() || !entity->HasAttr(Attr::Name)) continue;
        const int32_t index = elements.FindIndex(entity->GetString(Attr::Name));
        // Entities whose name is not an element are passed over; when two GUIDs carry the same
        // name, the later one wins.
        if (index != -1) elements.ValueAtIndex(index).guid = itemGuids[i];
    }
}

Array<String> InterimSoup::MissingEntities() const {
    Array<String> missing;
    for (int32_t i = 0; i < elements.Size(); i++) {
        if (!EntityNamed(elements.KeyAtIndex(i)).IsValid()) missing.Append(elements.KeyAtIndex(i));
    }
    for (int32_t i = 0; i < operations.Size(); i++) {
        const String timer = TimerName(i);
        // Timer names repeat across operations (ice_liquid_t comes from operations 3 and 8), so
        // the FindIndex check lists each name once.
        if (missing.FindIndex(timer) == -1 && !EntityNamed(timer).IsValid()) missing.Append(timer);
    }
    return missing;
}

// --- the operations the manager drives ------------------------------------------------------

void InterimSoup::Prepare() {}

void InterimSoup::Start() {
    const Array<String> missing = MissingEntities();
    // Any missing name stops the start here, before the state becomes Running, so clicks stay
    // ignored while currentOperation is -1.
    if (missing.Size() > 0) {
        String list;
        for (int32_t i = 0; i < missing.Size(); i++) list.Append(i ? ", " + missing[i] : missing[i]);
        Warning("InterimSoup '%s' (%s): the level has no entity named %s; the game is not started.\n", name.AsCharPtr(),
                guid.AsString().AsCharPtr(), list.AsCharPtr());
        return;
    }
    ResolveElements();
    for (int32_t i = 0; i < elements.Size(); i++) {
        // A nil GUID only brings a warning: the game runs, but the operation clicking that element
        // can never be completed by a click.
        if (!elements.ValueAtIndex(i).guid.IsValid()) {
            Warning("InterimSoup '%s' (%s): Items does not name the entity '%s'; clicks on it count as wrong.\n",
                    name.AsCharPtr(), guid.AsString().AsCharPtr(), elements.KeyAtIndex(i).AsCharPtr());
        }
    }
    if (TriggersManager* triggers = Triggers_()) {
        for (const char* trigger : Triggers) {
            if (!triggers->FindTriggerByName(trigger).IsValid()) {
                Warning("InterimSoup '%s': the level has no trigger '%s'.\n", name.AsCharPtr(), trigger);
            }
        }
    }
    state = Running;
    for (int32_t i = 0; i < elements.Size(); i++) SetElementVisible(elements.KeyAtIndex(i), elements.ValueAtIndex(i).visible);
    BeginOperation(0);
}

void InterimSoup::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (msg->CheckId(Q2DInputFeature::Clicked::Id)) {
        // Before the start, or once no operation is current, clicks are ignored.
        if (currentOperation == -1) return;
        const Guid& clicked = static_cast<const Q2DInputFeature::Clicked*>(msg.Get())->guid;
        const Element& target = elements.ValueAtIndex(operations[currentOperation].element);
        // An element with no resolved GUID never matches, so every click during its operation
        // counts as wrong.
        if (target.guid.IsValid() && clicked == target.guid) {
            CompleteOperation();
        } else {
            WrongClick();
        }
    } else if (msg->CheckId(Q2DGameFeature::SkipClicked::Id)) {
        Finish();
    }
}

void InterimSoup::OnFrame() {
    if (currentOperation == -1) return;
    // The trigger is kept from the operation's start: no name built or searched per frame;
    // it is looked up again only when the triggers manager is not the one it came from.
    const TriggersManager* triggers = Triggers_();
    // The trigger found for this operation is still from the live manager, so it is polled without
    // a lookup.
    if (indicator.IsValid() && indicatorOwner == triggers) {
        if (indicator->GetState() == Trigger::Completed) TimeRanOut();
        return;
    }
    if (triggers == nullptr) return;
    FindIndicator();
    // A missing trigger is searched for again on every frame until it turns up.
    if (indicator.IsValid() && indicator->GetState() == Trigger::Completed) TimeRanOut();
}

void InterimSoup::OnLevelLoaded() { FindIndicator(); }

void InterimSoup::FindIndicator() {
    indicator = nullptr;
    indicatorOwner = Triggers_();
    if (currentOperation == -1 || indicatorOwner == nullptr) return;
    indicator = indicatorOwner->FindTriggerByName(IndicatorName(operations[currentOperation].indicator) + "_start");
}

void InterimSoup::Finish() {
    MiniGame::Finish();
    StartTrigger("onFinished");
}

// --- the recipe's steps --------------------------------------------------------------------

void InterimSoup::SetElementVisible(const String& entityName, bool visible) {
    RefPtr<Game::Entity> entity = EntityNamed(entityName);
    if (!entity.IsValid()) {
        Warning("InterimSoup '%s': the level has no entity named '%s'.\n", name.AsCharPtr(), entityName.AsCharPtr());
        return;
    }
    RefPtr<Q2DGraphicsFeature::SetVisibilityMsg> msg = Q2DGraphicsFeature::SetVisibilityMsg::Create();
    msg->faded = false;
    msg->visible = visible;
    msg->guid = entity->GetGuid(Attr::Guid);
    entity->GetDispatcher()->HandleMessage(msg.Cast<Messaging::Message>());
}

void InterimSoup::StartTrigger(const String& triggerName) {
    if (TriggersManager* triggers = Triggers_()) triggers->StartTriggerByName(triggerName);
}

void InterimSoup::BeginOperation(int32_t index) {
    currentOperation = index;
    Print("Switching to operation %d\n", index);
    // The timer entity is shown and the station's start trigger started, and only then is the
    // trigger looked up, so OnFrame polls the one just started.
    SetElementVisible(TimerName(index), true);
    StartTrigger(IndicatorName(operations[index].indicator) + "_start");
    FindIndicator();
}

void InterimSoup::EndOperation() {
    const Operation& op = operations[currentOperation];
    SetElementVisible(TimerName(currentOperation), false);
    // The start trigger is completed and the station's clear trigger started; this must run before
    // currentOperation changes, since both names come from it.
    if (TriggersManager* triggers = Triggers_()) triggers->CompleteTriggerByName(IndicatorName(op.indicator) + "_start");
    StartTrigger(IndicatorName(op.indicator) + "_clear");
}

int32_t InterimSoup::NextOperation(int32_t start) const {
    const int32_t count = operations.Size();
    if (count == 0) return -1;
    bool open = false;
    int32_t i = start;
    // Runs count + 1 steps: every other operation first, then start itself last, so an open
    // operation that is the only ready one is offered again. After operation 10 with all done,
    // steps pass 0 to 9 and reach 10 with open still false, returning -1.
    for (int32_t step = 0; step <= count; step++) {
        i = (i + 1) % count;
        const Operation& op = operations[i];
        if (!op.done) open = true;
        // Reaching start with no open operation seen means every operation is done.
        if (i == start && !open) return -1;
        if (op.done) continue;
        bool ready = true;
        for (int32_t p = 0; p < op.prerequisites.Size(); p++) ready = ready && operations[op.prerequisites[p]].done;
        if (ready) return i;
    }
    // Open operations whose prerequisites can never be done: nothing to offer.
    return -1;
}

void InterimSoup::CompleteOperation() {
    Operation& op = operations[currentOperation];
    // Marked done before NextOperation runs, so operations needing this one can be chosen now:
    // completing 3 makes the lid operation 4 ready once 0 and 1 are done.
    op.done = true;
    auto setVisible = [&](int32_t element, bool visible) {
        if (element == -1) return;
        elements.ValueAtIndex(element).visible = visible;
        SetElementVisible(elements.KeyAtIndex(element), visible);
    };
    // The recipe's flags change along with the entities, so Start applies the current state.
    setVisible(op.showElement, true);
    setVisible(op.hideElement, false);
    setVisible(op.hideElement2, false);
    EndOperation();
    currentOperation = NextOperation(currentOperation);
    if (currentOperation == -1) {
        Finish();
    } else {
        BeginOperation(currentOperation);
    }
}

void InterimSoup::WrongClick() { StartTrigger("onWrongClick"); }

void InterimSoup::TimeRanOut() {
    StartTrigger("onTimeRunOut");
    EndOperation();
    currentOperation = NextOperation(currentOperation);
    // The abandoned operation stays open and comes back later: timing out on 3 offers 5
    // (cucumber), since 4 still waits for 3. When nothing is ready, currentOperation stays -1 and
    // the game is neither continued nor finished here.
    if (currentOperation != -1) BeginOperation(currentOperation);
}
