// ItemPropertyBase: an inventory item lying in the scene. A click on the enabled item tells
// the interface manager, plays the found sound and hands the entity to the inventory manager,
// which records the item and removes the entity; a click on a disabled item plays the
// empty-click sound. An item linked (`Link`) to another entity, as a rule a movable, follows
// it: the item is shown and clickable only while that entity is away from its start position.
//
// Partners reached by registered name and skipped when absent: "InterfaceManager" (its
// messages and Script::InterfacePartner for the "cheats" flag), "InventoryManager"
// (Script::InventoryPartner::TakeItem), "MiniGamesManager" (Script::MiniGamesPartner: in a
// mini-game's level the game owns the items' visibility), "SoundManager", "ConfigManager".
#pragma once

#include "foundation/util/guid.h"
#include "game/property.h"

class ItemPropertyBase : public Game::Property {
public:
    ItemPropertyBase();
    ~ItemPropertyBase() override;

    /// Clicked, SetMovableState and GiveItem.
    void RegisterAcceptedMessages() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    /// The item category's inventory columns (read by the inventory manager and the text property).
    void DeclareAttributes() override;
    /// The begin-frame list.
    void RegisterFrameCallbacks() override;
    /// Reads `Link` (when the category has it) and the own Guid.
    void OnActivate() override;
    void OnDeactivate() override;
    /// The developer key I (with "cheats") and the attachment to the linked entity.
    void OnBeginFrame() override;
    void OnRenderDebug() override;

    /// The found sound ("item_found", or the "sounds" key "part_found_effect").
    virtual void PlayFoundEffect();
    /// Called on GiveItem; nothing here.
    virtual void OnGiveItem();
    /// Enables and shows (true) or disables and hides the item, unless the current level
    /// has a mini-game.
    void SetItemVisible(bool visible);

    bool HasLink() const { return hasLink; }
    bool IsLinkAttached() const { return linkAttached; }
    const Guid& GetLinkGuid() const { return linkGuid; }

protected:
    /// The item follows the linked entity's `PositionStart` (shown while it is false).
    void FollowLinkedEntity();

    bool hasLink;
    Guid linkGuid;
    bool linkAttached;
    Guid ownGuid;
};
