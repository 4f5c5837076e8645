// Q2DInputManager: turns the mouse into scene events. Once per frame it hit-tests the
// scene entities under the mouse (highest depth wins, click masks refine the rectangles)
// and sends the input messages: MouseIn and MouseOut as the entity under the mouse
// changes, Clicked for a press and release on one entity, EmptyClick over empty scene,
// and StartDrag, StopDrag and Drop for picking an entity up and putting it down. It also
// shows the pause screen while the window has lost the focus and yields to interface
// windows. Created and attached by the 2D input feature unit; reached through Instance().
//
// Partners of later subsystems (interface manager, message windows, widget manager,
// cursor manager, configuration, input server) are reached through Q2D::ScenePartners;
// the interface and sound managers receive their messages when attached
// ("InterfaceManagerBase", "SoundManager").
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/core/singleton.h"
#include "foundation/util/array.h"
#include "db/valuetable.h"
#include "game/entity.h"
#include "game/manager.h"

class Q2DInputManager : public Game::Manager {
    VANTRIS_DECLARE_CLASS(Q2DInputManager)
    VANTRIS_DECLARE_SINGLETON(Q2DInputManager)

public:
    Q2DInputManager();
    ~Q2DInputManager() override;

    void OnDeactivate() override;
    /// The per-frame work (see the source for the steps).
    void OnBeginFrame() override;
    void OnSave() override;
    /// A save that keeps the level: the drag and the excluded entities stay as they are.
    void OnSaveKeepingLevel() override;

    /// Mutes (false) or unmutes input; muting sends MouseOut to the entity under the mouse.
    void SetInputEnabled(bool enabled);
    bool IsMuted() const { return isMuted_; }
    /// The hit test at the current mouse position.
    RefPtr<Game::Entity> EntityUnderMouse();
    /// The entity under the point, or null.
    RefPtr<Game::Entity> HitTest(float x, float y);
    /// Brings the hit test's packed candidate tables up to date with the entities now, as
    /// the first hit test would. The level load calls it, so the level's first frame finds
    /// its tables packed; a later change still packs them again at the next hit test.
    void PrepareHitTables();
    /// How many times a category table's candidates were packed whole.
    uint64_t GetTablePackCount() const { return tablePacks_; }
    /// Ends a drag: drops the cursor's item and sends StopDrag (with a nil guid when asked).
    void CancelDrag(bool withoutGuid);

    // Fields that other parts read and write directly.
    bool isBlocked;                                  // a window takes the mouse over the whole screen
    Array<RefPtr<Game::Entity>> excludedEntities;    // ignored by the hit test
    bool emptyPressed;                               // the left button went down over nothing

    const RefPtr<Game::Entity>& GetUnderMouse() const { return underMouse_; }
    const RefPtr<Game::Entity>& GetPressedEntity() const { return pressedEntity_; }
    const RefPtr<Game::Entity>& GetDraggedEntity() const { return draggedEntity_; }
    /// Appends the entity to the exclusion list unless it is there already.
    void ExcludeEntity(const RefPtr<Game::Entity>& entity);

private:
    void SendClick();
    /// The Clicked message for the entity of `guid`, unhandled: the kept one while no
    /// receiver holds it, else a new one.
    const RefPtr<Messaging::Message>& NextClick(const Guid& guid);
    void SendEmptyClick();
    void RestoreDraggedDepth();
    /// Puts the dragged entity centred on the pointer, in front of everything.
    void FollowMouse(float x, float y);
    void SendMouseOut(const RefPtr<Game::Entity>& entity);
    /// One category table's bests: the last hit at the highest depth among its enabled
    /// entities, and among its disabled visible ones.
    struct TableHits {
        Game::Entity* enabled = nullptr;
        Game::Entity* visible = nullptr;
        float enabledDepth = 0.0f;
        float visibleDepth = 0.0f;
    };
    /// A category table's hit-test candidates packed in row order: the rectangle, depth and
    /// row of each enabled entity, and of each disabled visible one, with a usable input
    /// size. Packed again when the table's rows or the enabled, visible or size cells
    /// changed; only the rectangles are refreshed when just transforms changed.
    struct PackedRow {
        float left, top, right, bottom, depth;
        int32_t row;
        int32_t enabled;
    };
    struct TableCandidates {
        uint64_t serial = 0;
        uint64_t rowChanges = 0;
        uint64_t flagWrites = 0;  // enabled, visible and size cells
        uint64_t transformWrites = 0;
        int32_t enabledColumn = -1, visibleColumn = -1, transformColumn = -1, sizeColumn = -1, maskColumn = -1;
        Array<PackedRow> rows;
    };
    /// Makes the arrays per category as long as the category manager's list.
    void SizeCategoryArrays(int32_t numCategories);
    /// Packs the table's candidates again, or refreshes their rectangles, when it changed.
    void UpdateCandidates(const Db::ValueTable* values, TableCandidates& candidates);
    void PackTable(const Db::ValueTable* values, TableCandidates& candidates);
    void RefreshRectangles(const Db::ValueTable* values, TableCandidates& candidates);
    void ScanTable(const Db::ValueTable* values, float x, float y, TableHits& hits, TableCandidates& candidates);
    bool IsExcluded(const Game::Entity* entity) const;

    bool isMuted_;
    RefPtr<Game::Entity> underMouse_;
    // Sent to the interface manager every frame the window has the focus; used again once
    // the receiver has let go of it.
    RefPtr<Messaging::Message> hidePauseScreen_;
    // The Clicked message, filled anew for each click and used again while no receiver
    // holds on to it (NextClick).
    RefPtr<Messaging::Message> click_;
    RefPtr<Game::Entity> pressedEntity_;
    RefPtr<Game::Entity> draggedEntity_;
    float draggedDepth_;
    float mouseX_;
    float mouseY_;
    // Per category, reused every frame; plain pointers: the entity manager holds the
    // entities, and nothing runs during the test that could drop one.
    Array<TableHits> tableHits_;
    Array<TableCandidates> tableCandidates_;
    uint64_t tablePacks_ = 0;
};

VANTRIS_REGISTER_CLASS(Q2DInputManager);
