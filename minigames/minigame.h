// MiniGame: base of every mini-game, a puzzle that a level's script starts inside a scene.
// Holds what all games share (identity, type, levels, state, texts, the scene entities it
// hid), reads its row of "_Instance_MiniGame", writes its state back, and defines the
// operations through which the mini-games manager drives a game. A plain MiniGame does
// nothing by itself and ends only when a script finishes it.
#pragma once

#include <cstdint>

#include "foundation/core/rttimacros.h"
#include "foundation/messaging/message.h"
#include "foundation/util/array.h"
#include "foundation/util/guid.h"
#include "foundation/util/sortedmap.h"
#include "foundation/util/string.h"
#include "game/categorymanager.h"

namespace CoreUI {
class Element;
class Window;
}
namespace Db {
class Reader;
}

class MiniGame : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(MiniGame)
public:
    /// The world table of the games.
    static constexpr const char* GameTable = "_Instance_MiniGame";

    enum State : int32_t { NotStarted = 0, Running = 1, Completed = 2 };
    enum Type : int32_t {
        Default = 0,
        HiddenByName = 1,
        HiddenByType = 2,
        Pieces = 3,
        NotStandart = 4,
        InvisibleItems = 5,
        NotSet = 6,
        DressRoom = 7,
        Differences = 8,
        CoverItems = 9,
        Script = 10,
        Lock = 11,
        Mahjong = 12,
        /// Not a type: what TypeFromString gives for a text outside the table.
        UnknownType = -1,
    };

    MiniGame();
    ~MiniGame() override;

    /// Writes the state into the game's row (Guid as key, GameStatus); the row's other
    /// columns stay. Every save of the world runs it, also one after which the level stays
    /// loaded (the game's save, a switch's first, tried again when refused): it changes
    /// nothing the running game holds or shows.
    virtual void Save();
    /// The level is left, after the save of the world that wrote the row (a level switch,
    /// the close): the game lets go of what it built on the level and takes what it shows
    /// off the screen; a load of one of its levels builds it again. The base holds nothing.
    virtual void LeaveLevel();
    /// A script finishes the game outside a save of the world: what the game holds on the
    /// level goes now (LeaveLevel), and every save of the world from now on writes the row
    /// (needsSave), never a write of its own.
    void SaveWithTheWorld();
    /// Whether the game belongs to the level: its GameLevel text equals the name.
    virtual bool IsOnLevel(const String& levelName) const;
    /// Right before Start whenever the manager starts the game: games build their objects.
    virtual void Prepare();
    /// Ends the game (completed); games release what they built.
    virtual void Close();
    /// A script finishes the game: completed, then Finish.
    virtual void Skip();
    /// Running from any state; a "notstandart" game asks the interface for its skip button.
    virtual void Start();
    /// A message the manager routes to the game; the base ignores it.
    virtual void HandleMessage(const RefPtr<Messaging::Message>& msg);
    virtual void OnFrame();
    virtual void OnLevelLoaded();
    /// The world is reset: the game counts as not started since its creation.
    virtual void Reset();
    /// Reads the game's row (the reader stands on it).
    virtual void LoadFromDb(const RefPtr<Db::Reader>& reader);
    virtual bool HandlesDrops() const;
    virtual bool HandlesDragStop() const;
    /// Whether the game reacts to an entity's enable message ("Actions::SetEnable"): sent
    /// for every entity enabled or disabled, it is handed only to a game that does. None
    /// does here; a game that reacts to it says so with SetTakesEntityEnable.
    bool TakesEntityEnable() const { return takesEntityEnable; }
    /// Won, skipped or finished: completed, announced to the manager, saved from now on.
    virtual void Finish();

    int32_t GetState() const { return state; }
    const String& GetName() const { return name; }
    bool IsLoaded() const { return isLoaded; }
    int32_t GetGameType() const { return gameType; }
    void SetGameType(int32_t type) { gameType = type; }
    const Guid& GetGuid() const { return guid; }
    const Guid& GetTextId() const { return textId; }
    bool NeedsSave() const { return needsSave; }
    /// Reads and clears the start-pending flag.
    bool TakeStartPending();

    /// "notstarted" 0, "running" 1, "completed" 2 (case-sensitive); any other text 0.
    static int32_t StringToState(const String& text);
    /// The text of a state; a number outside 0..2 is a fatal error.
    static String StateToString(int32_t state);
    /// The type number of a GameType text (any letter case); UnknownType outside the table.
    static int32_t TypeFromString(const String& text);
    /// As TypeFromString, but a text outside the table is a fatal error.
    static int32_t StringToType(const String& text);
    /// The GUIDs of a ";"-joined list (blank-fenced pieces allowed), in order.
    static Array<Guid> ParseGuidList(const String& text);

    /// Splits GameLevel at ";" into `levels`.
    void SplitLevels();
    /// Adds the pairs of a hidden-items text ("GUID;1;GUID;0") to `hiddenItems`.
    void ParseHiddenItems(const String& text);
    /// The hidden-items text of `hiddenItems`, in Guid order.
    String HiddenItemsToString() const;
    /// Hides the category's entities on each level of `levels`: on the current level the
    /// live ones through messages, on the others their rows in the category manager's
    /// tables, which the next save of the world writes.
    void HideCategoryItems(const String& category);
    /// Puts back what HideCategoryItems took away, the same way.
    void RestoreCategoryItems(const String& category);
    /// Whether the entity that a link names is gone: no such entity, or its
    /// PositionStart is false.
    static bool IsLinkedItemGone(const Guid& link);

    /// A level has been loaded: the elements the game put on the play screen, which every
    /// level shares, are hidden on any other level and shown again on one of the game's own,
    /// each as it was when its level was left. The manager calls it for every game at every
    /// level load.
    void FollowLevel(const String& levelName);
    /// The elements the game has on the play screen (those taken off it are dropped here at
    /// the next level load).
    const Array<RefPtr<CoreUI::Element>>& GetScreenElements() const { return screenElements; }

    const SortedMap<Guid, bool>& GetHiddenItems() const { return hiddenItems; }
    const Array<Guid>& GetLinkedItems() const { return linkedItems; }
    const Array<String>& GetLevels() const { return levels; }

protected:
    /// Save for games that keep their own state text: the state and ItemsState together.
    void SaveWithItemsState(const String& itemsState);
    /// The category's rows of the level (not the current one) as the category manager holds
    /// them, read from the file when not loaded yet: a change made to them is written by
    /// the next save of the world.
    static Array<CategoryManager::InstanceRow> StoredRowsOfLevel(const String& category, const String& level);
    /// A game that reacts to entities' enable messages asks for them; the manager counts
    /// such games, so the message stops there while there are none.
    void SetTakesEntityEnable(bool takes);
    /// Adds the element to the canvas of the window (false, nothing done, without one) and
    /// notes it as the game's own, so that it stays with the game's level (FollowLevel).
    bool AddScreenElement(const RefPtr<CoreUI::Window>& window, const RefPtr<CoreUI::Element>& element);

    int32_t gameType;
    Guid guid;
    String name;
    Guid normalNameId;
    Guid textId;
    String gameLevel;
    bool isLoaded;
    bool isPlaying;
    bool isFinished;
    bool startPending;
    int32_t state;
    bool handlesDrops;
    bool handlesDragStop;
    bool needsSave;
    Array<String> levels;
    SortedMap<Guid, bool> hiddenItems;
    Array<Guid> linkedItems;

private:
    bool takesEntityEnable = false;
    /// What AddScreenElement put on the screen, and those of them that FollowLevel hid when
    /// the level was left while they were shown.
    Array<RefPtr<CoreUI::Element>> screenElements;
    Array<RefPtr<CoreUI::Element>> elementsHiddenAway;
    /// The live way on the current level, through the stored rows on the game's others.
    void OnEachLevel(const String& category, void (MiniGame::*live)(const String&),
                     void (MiniGame::*stored)(const String&, const String&));
    /// Writes the state into the game's row; with `itemsState`, its ItemsState too.
    void WriteRow(const String* itemsState);
    void HideLiveItems(const String& category);
    void HideStoredItems(const String& category, const String& level);
    void RestoreLiveItems(const String& category);
    void RestoreStoredItems(const String& category, const String& level);
};

VANTRIS_REGISTER_CLASS(MiniGame);
