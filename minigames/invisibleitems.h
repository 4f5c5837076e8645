// InvisibleItems: a hidden-object game whose items cannot be seen. The items are in the
// scene, clickable but fully transparent; a radar of particle emitters on the pointer grows
// stronger the nearer the nearest remaining item is, the item under the pointer fades in as
// the pointer nears its centre, and a click finds it (the entity leaves the world). Won
// when every item is found. While it runs the game may use a pointer of its own, shows the
// secondary inventory and hides the level's ordinary items and hotspots.
#pragma once

#include "foundation/math/float4.h"
#include "foundation/util/array.h"
#include "foundation/util/sortedmap.h"
#include "game/entity.h"
#include "minigames/minigame.h"
#include "scene2d/scenepartners.h"

namespace Attr {
class AttributeTable;
}
class CursorManager;
namespace Q2D {
class Q2DParticleEntity;
}
namespace Script {
class CursorPartner;
}

class InvisibleItems : public MiniGame {
    VANTRIS_DECLARE_CLASS(InvisibleItems)
public:
    static constexpr const char* ConfigSection = "invisibleitems";

    InvisibleItems();
    ~InvisibleItems() override;

    /// Writes Guid, GameStatus and ItemsState (the found flags, then the entities the game
    /// hid).
    void Save() override;
    /// Drops the radar and forgets the level's entities it tracked.
    void LeaveLevel() override;
    bool IsOnLevel(const String& levelName) const override;
    /// The configuration, then the radar emitters.
    void Prepare() override;
    /// Drops the radar and the remaining list, puts the default pointer back; writes nothing.
    void Close() override;
    /// Running; the pointer, the items shown transparent and clickable, the secondary
    /// inventory, the level's items and hotspots hidden.
    void Start() override;
    /// Clicks find items, the hint query points at one, a skip finishes.
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    /// The developer key, the distances, the radar and the item under the pointer (not
    /// while the pause screen is shown). A frame in which nothing changed sends nothing:
    /// the items' entities and attributes are kept and read again only when their table
    /// was written, colours and visibility are sent when they change, the emitters move
    /// when the pointer does.
    void OnFrame() override;
    /// The radar, the pointer and the items found anew; the secondary inventory is asked for
    /// at the next frame, once every manager has loaded the level.
    void OnLevelLoaded() override;
    void LoadFromDb(const RefPtr<Db::Reader>& reader) override;
    /// The base finish, the radar dropped, the items and hotspots back, the quest inventory.
    void Finish() override;

    int32_t CountFound() const;
    /// The ItemsState text: "GUID;1" (found) or "GUID;0" per item in Guid order, then the
    /// hidden entities in the same form.
    String FoundItemsToString() const;
    /// Reads an ItemsState text: pairs of an item of the game are found flags, pairs of
    /// other valid GUIDs are entities the game hid.
    void ParseFoundItems(const String& text);

    int32_t GetShownParticles() const { return shownParticles; }
    int32_t GetParticleCount() const { return particleCount; }
    const Array<Guid>& GetRemainingItems() const { return remainingItems; }
    const SortedMap<Guid, bool>& GetFoundItems() const { return foundItems; }
    const Array<RefPtr<Q2D::Q2DParticleEntity>>& GetRadarParticles() const { return radarParticles; }

    /// The number of emitters to show for the nearest item's distance within the range.
    static int32_t EmittersFor(int32_t count, float nearest, float range);
    /// The alpha of an item whose centre is `distance` from the pointer.
    static float AlphaFor(float distance);

protected:
    /// A remaining item as the frames see it (same order as `remainingItems`).
    struct TrackedItem {
        RefPtr<Game::Entity> entity;       // null where the item has no entity on the level
        const Attr::AttributeTable* table;  // the table the values below were read from
        uint64_t seenWrites;                // that table's write count then
        float centreX, centreY;
        bool enabled;
        bool hasVisible;  // whether the entity keeps its shown flag (Q2DVisible)
        bool visible;     // that flag
        float sentAlpha;  // the alpha last sent; negative: none since the items were found
        int8_t sentVisible;  // the visibility last sent: -1 none, 0 hidden, 1 shown
    };

    void CreateRadarParticles();
    void ClearRadarParticles();
    /// The emitters are placed and attached anew at the next frame.
    void ForgetRadarPlace();
    /// Finds the remaining items' entities again (the world's entities changed).
    void FindTrackedItems(int32_t entityCount);
    /// Reads the item's values from its entity.
    void ReadItem(TrackedItem& item);
    /// Forgets the tracked entities and what was sent: the next frame finds and sends anew.
    void ForgetTrackedItems();
    /// The settings read at Prepare and at level load, and the cursor manager.
    void ReadFrameSettings();
    bool IsPointerOverInterface();
    void UpdateRadar(const Q2D::ScenePartners::Mouse& mouse);
    void DebugShowItems();
    bool ShowHint();
    void OnClicked(const Guid& item);
    void SendCursor(const String& type, int offsetX, int offsetY);
    void SendInventory(const char* inventory);
    /// The entity of the Guid on the level, or null.
    static RefPtr<Game::Entity> EntityOf(const Guid& id);
    /// The entity of the item's single "_Instance_HOItem" row on the current level, or null.
    static RefPtr<Game::Entity> ItemEntityOnLevel(const Guid& id);

    String cursorName;
    String itemFoundEffect;
    float4 cursorOffset;
    int32_t shownParticles;
    int32_t particleCount;
    Array<RefPtr<Q2D::Q2DParticleEntity>> radarParticles;
    Array<Guid> remainingItems;
    Array<String> itemLevels;
    SortedMap<Guid, bool> foundItems;
    Array<TrackedItem> trackedItems;
    /// The entity count when the items were last found (-1: find them at the next frame).
    int32_t trackedEntityCount;
    /// The radar's range ("maxdistance").
    float range;
    /// Where the shown emitters were last placed, and how many (-1: place them anew).
    float radarX, radarY;
    int32_t placedParticles;
    /// The entity under the pointer at the last frame and whether it is a switch spot.
    RefPtr<Game::Entity> underMouse;
    bool underIsSwitchSpot;
    /// The cursor partner, looked up at the start and at each level load, and again when
    /// the cursor manager is no longer the one seen then or no longer active.
    Script::CursorPartner* cursorPartner;
    const CursorManager* cursorManagerSeen;
    bool cursorLookedUp;
    /// Set at a level load: the next frame asks for the secondary inventory. Asked during
    /// the load, the play screen's own load that follows would put its parts bar back over
    /// what the room shows in its place.
    bool inventoryPending;
};

VANTRIS_REGISTER_CLASS(InvisibleItems);
