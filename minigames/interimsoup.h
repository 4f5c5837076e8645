// InterimSoup: the recipe game. The player prepares a soup by clicking the scene's
// ingredients in a fixed order of operations; each operation runs the indicator of its
// cooking station (a trigger of the level) and shows its timer entity. A right click
// carries the operation out (elements disappear and appear), a wrong click starts the
// level's "onWrongClick" trigger, and an indicator that runs out offers a later operation.
// Won when every operation is done. The recipe is built in; the level supplies the
// entities by name and the triggers.
#pragma once

#include "foundation/util/array.h"
#include "foundation/util/sortedmap.h"
#include "minigames/minigame.h"
#include "script/trigger.h"

class TriggersManager;

class InterimSoup : public MiniGame {
    VANTRIS_DECLARE_CLASS(InterimSoup)
public:
    struct Element {
        Guid guid;      // from the row's Items; nil when the list does not name the element
        bool visible;   // applied at Start, kept up to date by the operations
    };
    struct Operation {
        int32_t element;      // index in the element map: the element to click
        int32_t indicator;    // station: 0 pot, 1 blender, 2 fridge
        int32_t hideElement;  // hidden when carried out (the clicked element)
        int32_t hideElement2; // a second element hidden then, or -1
        int32_t showElement;  // shown then, or -1
        Array<int32_t> prerequisites;
        bool hasTimerName;
        String timerName;
        bool done;
    };

    InterimSoup();
    ~InterimSoup() override;

    void Prepare() override;
    /// Running; the start visibility of every element, then the first operation. A level
    /// that lacks an element or timer entity leaves the game unstarted (with a warning).
    void Start() override;
    /// Clicks are judged; a skip finishes.
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    /// The current station's indicator ran out: the operation is abandoned for now.
    void OnFrame() override;
    /// The indicator trigger is looked up again (the level's triggers may be new).
    void OnLevelLoaded() override;
    /// The recipe, the base row and the Items list; the elements are matched to the
    /// entities named in Items when the game starts.
    void LoadFromDb(const RefPtr<Db::Reader>& reader) override;
    /// The base finish, then the level's "onFinished" trigger.
    void Finish() override;

    int32_t GetCurrentOperation() const { return currentOperation; }
    const Array<Operation>& GetOperations() const { return operations; }
    const SortedMap<String, Element>& GetElements() const { return elements; }
    /// The entity name of the operation's timer.
    String TimerName(int32_t operation) const;

    /// "indctr_" + station name; an index outside the three stations is a fatal error.
    static String IndicatorName(int32_t indicator);
    /// The station of a name; a name outside the three is a fatal error.
    static int32_t IndicatorIndex(const String& station);
    /// The operation to offer after `start` (cyclically, prerequisites done), or -1 when
    /// every operation is done.
    int32_t NextOperation(int32_t start) const;

protected:
    void BuildRecipe();
    /// Maps the Items GUIDs to elements through the entities' names (those on the level).
    void ResolveElements();
    /// The names of the entities the level must hold that it lacks.
    Array<String> MissingEntities() const;
    void SetElementVisible(const String& entityName, bool visible);
    void BeginOperation(int32_t index);
    void EndOperation();
    void CompleteOperation();
    void WrongClick();
    void TimeRanOut();
    static void StartTrigger(const String& triggerName);
    /// Looks up the current operation's indicator trigger for the frames to poll.
    void FindIndicator();

    SortedMap<String, Element> elements;
    Array<Operation> operations;
    int32_t currentOperation;
    Array<Guid> itemGuids;
    /// The current operation's "indctr_<station>_start" trigger and the manager it came
    /// from; null until found (a missing trigger is looked up again each frame).
    RefPtr<Trigger> indicator;
    const TriggersManager* indicatorOwner;
};

VANTRIS_REGISTER_CLASS(InterimSoup);
