// HOMiniGame: the hidden-object scene game. Its items are entities of the category "HOItem"
// on one or more levels; a start takes the level's ordinary items ("Item") out of the scene
// and shows the game's own, a click on an enabled item hands it to the inventory and counts
// it, and once every item is found the game is won and the ordinary items come back. The
// mini-games manager creates it for most game types.
#pragma once

#include "foundation/util/sortedmap.h"
#include "minigames/minigame.h"

namespace Game {
class Entity;
}

class HOMiniGame : public MiniGame {
    VANTRIS_DECLARE_CLASS(HOMiniGame)
public:
    /// The category of the game's items and its world table.
    static constexpr const char* ItemCategory = "HOItem";
    static constexpr const char* ItemTable = "_Instance_HOItem";

    HOMiniGame();
    ~HOMiniGame() override;

    /// Writes Guid, GameStatus and the hidden items (ItemsState) while the game was started
    /// in this run; then checks for the win.
    void Save() override;
    /// Any level of its GameLevel list.
    bool IsOnLevel(const String& levelName) const override;
    /// Hides the ordinary items, shows the game's own, then the base start.
    void Start() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    void OnLevelLoaded() override;
    /// Items from Items (an item whose row is gone counts as found), the levels, and the
    /// hidden items from ItemsState.
    void LoadFromDb(const RefPtr<Db::Reader>& reader) override;
    /// Completed, the ordinary items back, announced; unlike the base it leaves the
    /// playing and finished flags alone.
    void Finish() override;

    const SortedMap<Guid, bool>& GetItems() const { return items; }
    int32_t CountFound() const;

protected:
    /// Sets found the items that have no row in the item table any more.
    void UpdateFoundItems();
    /// Shows the items: live entities on the current level, their rows on the others (written
    /// by the next save of the world).
    void ShowItems();
    /// Finishes the game when it runs on the current level and every item is found.
    void CheckWin();
    void SetFound(const Guid& item);
    void OnClicked(const Guid& item);

    SortedMap<Guid, bool> items;

private:
    void ShowLiveItems();
    void ShowStoredItems(const String& level);
    void ShowEntity(Game::Entity* entity, const Guid& target, bool show);
};

VANTRIS_REGISTER_CLASS(HOMiniGame);
