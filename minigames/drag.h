// Drag: a game without a board whose item picture follows the mouse; the level's scripts
// decide the rest (what the player does with the item, when the game is finished). It
// ends on a skip click or when a script finishes it, and hides the item then.
#pragma once

#include "game/entity.h"
#include "minigames/minigame.h"

class Drag : public MiniGame {
    VANTRIS_DECLARE_CLASS(Drag)
public:
    Drag();
    ~Drag() override;

    /// Shows the item and lets it follow the mouse (it never takes a click).
    void Start() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    /// The item follows the mouse while it is shown.
    void OnFrame() override;
    void OnLevelLoaded() override;
    /// The item reference goes until the next start or level load.
    void Reset() override;
    void LoadFromDb(const RefPtr<Db::Reader>& reader) override;
    /// The item is hidden, then the base finish.
    void Finish() override;

    const Array<Guid>& GetItemGuids() const { return itemGuids; }
    const RefPtr<Game::Entity>& GetItemEntity() const { return itemEntity; }

private:
    /// The "drag_item" entity among the items; shown when `show`.
    void FindItem(bool show);

    Array<Guid> itemGuids;
    RefPtr<Game::Entity> itemEntity;
};

VANTRIS_REGISTER_CLASS(Drag);
