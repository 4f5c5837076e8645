// QuarvelWorldInventoryView: the play screen's item inventory bar ("inventory" window). Found
// items fly into a bar of two columns, four rows at a time, scrolled by whole rows with the
// arrows; landed items are recorded with the inventory manager and can be taken onto the
// pointer. It names the item under the mouse in a tooltip and answers hint requests that
// nobody else took: a hint object of the level, else a hotspot for a carried item.
#pragma once

#include <cstdint>

#include "coreui/element.h"
#include "coreui/elements/item.h"
#include "coreui/uianimator.h"
#include "coreui/elements/text.h"
#include "foundation/core/ptr.h"
#include "foundation/util/array.h"
#include "foundation/util/guid.h"
#include "foundation/util/sortedmap.h"
#include "foundation/util/string.h"
#include "screens/views/viewmanager.h"

class QuarvelWorldInventoryView : public ViewManager {
    VANTRIS_DECLARE_CLASS(QuarvelWorldInventoryView)
public:
    /// One item picture held by the bar.
    struct InventorySlot {
        Guid itemGuid;
        RefPtr<CoreUI::Element> element;
        bool committed = false;  // recorded with the inventory manager (or taken to the pointer)
        int32_t state = 2;
        RefPtr<CoreUI::UIAnimator> move;  // the slot's moves in the bar, started again at each one
        // Where the picture rests in the bar. A scroll that leaves a picture out of view keeps
        // its new place here instead of moving the element (which it hides); the element takes
        // the place when it comes into view (or the bar is laid out again). A noted place
        // holds at the scroll `placeRows`: later scrolls need not touch it.
        float2 place{0.0f, 0.0f};
        bool placePending = false;  // only while the element is hidden
        int32_t placeRows = 0;
        // The slot's index in the bar order (-1: none), kept by the view across scrolls and
        // found again whenever the slots or the order change.
        int32_t orderIndex = -1;
        CoreUI::Item* item = nullptr;  // the element when it is an Item (owned through `element`)
    };

    /// Pixels between two rows, and the distance of one scroll step.
    static constexpr float RowPitch = 89.0f;
    static constexpr float ScrollStep = 90.0f;
    /// Items that show at once (four rows of two).
    static constexpr int32_t VisibleItems = 8;

    QuarvelWorldInventoryView();
    ~QuarvelWorldInventoryView() override;

    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    void OnActivate() override;
    void OnDeactivate() override;
    /// Landings, the tooltip, then the scroll requests once every item is at rest.
    void OnFrame() override;
    /// Items still flying are recorded at once.
    void OnSave() override;
    void OnResetGame() override;

    /// Takes an item picture into the bar: it flies to its place (or goes onto the pointer
    /// with `takeToCursor`). A second item with an id already held is ignored.
    void AddItem(const RefPtr<CoreUI::Element>& element, const String& displayName, bool takeToCursor);
    /// Drops the item's picture; the items below it in its column move up one row and the
    /// last item fills the place freed at the end of that column.
    void RemoveItemByGuid(const Guid& itemGuid);

    void CheckArrivals();
    void CheckArrival(int32_t index);
    void CommitPendingItems();

    /// The centre of bar index `n` at the current scroll.
    float2 SlotPosition(int32_t n) const;
    /// Reads the bar's rectangle and gives the place of the item, entering it in the bar
    /// order when it is new.
    float2 SlotPositionOf(const String& guidText);
    /// Removes the entry from the bar order as the column shift says; false when absent.
    static bool RemoveFromOrder(Array<String>& order, const String& guidText);
    /// How many rows a bar of `count` items can scroll down.
    static int32_t ScrollLimit(int32_t count);

    void ShowVisibleSlots();
    void RelayoutAll();
    void MoveSlot(int32_t index, int32_t rowDelta);
    void ScrollDown(bool force);
    void ScrollUp();
    void ProcessScrollRequests();
    void ScrollUpWhenSettled();

    // Tooltip and hints.
    void CreateTooltip();
    void UpdateTooltip();
    void AnswerHint(const RefPtr<Messaging::Message>& hint);
    bool FindSceneHint(const RefPtr<Messaging::Message>& hint);
    bool FindItemHint();

    const Array<InventorySlot>& GetSlots() const { return slots_; }
    /// Where the slot's picture rests (or will rest once its move ends), whether or not its
    /// element has been moved there yet.
    float2 GetSlotPlace(int32_t index) const;
    const Array<String>& GetSlotOrder() const { return slotOrder_; }
    int32_t GetScrollRows() const { return scrollRows_; }
    const RefPtr<CoreUI::Element>& GetTooltip() const { return tooltip_; }
    const RefPtr<CoreUI::Text>& GetTooltipText() const { return tooltipText_; }

private:
    RefPtr<CoreUI::Canvas> GetCanvas() const;
    RefPtr<CoreUI::Element> FindElement(const char* id) const;
    /// Every slot's picture has stopped and no item is carried or gliding back.
    bool AllAtRest() const;
    /// Tells the inventory manager the item was found and adds it; scrolls to a new row.
    void RecordItem(int32_t index);
    int32_t FindSlot(const Guid& itemGuid) const;
    /// The slot's move animator, reset for a new move (a new one when another holder might
    /// still be reading it).
    CoreUI::UIAnimator* RestartMove(InventorySlot& slot);
    /// Gives every slot its index in the bar order when the slots or the order changed.
    void UpdateOrderIndices();
    /// Whether the slot shows at the current scroll (its order index is in the rows in view).
    bool InView(const InventorySlot& slot) const {
        return slot.orderIndex >= 2 * scrollRows_ && slot.orderIndex <= 2 * scrollRows_ + VisibleItems - 1;
    }
    /// Scrolls every slot by `rowDelta` rows: pictures that are or go out of view only note
    /// their new place, the others move.
    void ScrollSlots(int32_t rowDelta);
    /// Whether a scroll that leaves the slot out of view (the caller hides it) may note its
    /// new place without moving its element: nothing but the bar's own moves acts on it (the
    /// caller rules out the carried item).
    bool CanDeferMove(const InventorySlot& slot) const;
    /// Notes the slot's place `rowDelta` rows on without touching its element.
    void DeferMove(int32_t index, int32_t rowDelta);
    /// The noted place of a slot at the current scroll.
    float2 NotedPlace(const InventorySlot& slot) const {
        return float2(slot.place.x(), slot.place.y() - ScrollStep * float(scrollRows_ - slot.placeRows));
    }
    /// One slot's part of a scroll; true when it ends out of view without a noted place.
    bool ScrollSlot(int32_t index, int32_t rowDelta, const CoreUI::Element* carried);
    /// Moves the element of a slot with a noted place there at once.
    void ApplyPendingPlace(InventorySlot& slot);
    /// Sets each slot's visibility from InView where it differs.
    void ApplyShownSlots();
    void ShowText(const char* textGuid);

    Array<InventorySlot> slots_;
    RefPtr<CoreUI::Element> tooltip_;
    RefPtr<CoreUI::Text> tooltipText_;
    SortedMap<String, String> itemNames_;
    float rectRight_;
    Array<String> slotOrder_;
    Array<Guid> slotOrderGuids_;  // the bar order's Guids read once, for the scrolls
    float rectLeft_;
    float rectTop_;
    String lastAddedGuid_;
    int32_t scrollRows_;
    bool scrollDownRequested_;
    bool scrollUpRequested_;
    bool scrollUpPending_;
    mutable int32_t restHint_ = 0;  // AllAtRest's first slot to look at
    int32_t uncommitted_ = 0;       // slots not yet recorded (still flying in)
    bool orderIndicesStale_ = false;  // the slots or the bar order changed since the last look
    Array<int32_t> slotAtOrder_;      // the slot of each bar index (-1: none), with the order indices
    // Every picture out of view has a noted place (found by the last full scroll pass and
    // kept until something lays out, adds, removes or hides pictures otherwise): a scroll
    // then looks only at the rows in view before and after it.
    bool outOfViewNoted_ = false;
};

VANTRIS_REGISTER_CLASS(QuarvelWorldInventoryView);
