// QuarvelWorldInventoryView: the play screen's item inventory bar ("inventory" window). Found
// items fly into a bar of two columns, four rows at a time, scrolled by whole rows with the
// arrows; landed items are recorded with the inventory manager and can be taken onto the
// pointer. It names the item under the mouse in a tooltip and answers hint requests that
// nobody else took: a hint object of the level, else a hotspot for a carried item.
#pragma once

#include <cstdint>
#include <limits>
#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "coreui/canvas.h"
#include "coreui/element.h"
#include "coreui/elements/item.h"
#include "coreui/uianimator.h"
#include "coreui/elements/text.h"
#include "foundation/core/ptr.h"
#include "foundation/math/floatrect.h"
#include "foundation/util/array.h"
#include "foundation/util/guid.h"
#include "foundation/util/sortedmap.h"
#include "foundation/util/string.h"
#include "screens/views/viewmanager.h"

class QuarvelWorldInventoryView : public ViewManager, public CoreUI::Canvas::UpdateHook {
    VANTRIS_DECLARE_CLASS(QuarvelWorldInventoryView)
public:
    /// One item picture held by the bar.
    struct InventorySlot {
        // (What a scroll reads and writes comes first, the item's Guid and name last.)
        RefPtr<CoreUI::Element> element;
        bool committed = false;  // recorded with the inventory manager (or taken to the pointer)
        int32_t state = 2;
        // The picture's move in the bar (a scroll or a new layout), from `from` to `place`,
        // driven by the bar's one scroll motion; `fading` for the row coming into view.
        float2 from{0.0f, 0.0f};
        bool moving = false;
        bool fading = false;
        uint32_t motion = 0;  // the bar motion the move belongs to
        // The picture is an Item or a plain element on the bar's canvas: its moves in a pass
        // over the slots tell the canvas once for all (MoveUntold), its colour is set without
        // the virtual call, and a hide drops its render record only when it has one.
        bool movesUntold = false;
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
        // The normalised heights (Element::NormalisedY) of the last two resting places the
        // picture was moved to, under the bit patterns of their pixel heights: a scroll and
        // the scroll back find them instead of dividing again. (+0 stands for +0 at first.)
        uint32_t restKeys[2] = {0, 0};
        float restHeights[2] = {0.0f, 0.0f};
        CoreUI::Item* item = nullptr;  // the element when it is an Item (owned through `element`)
        Guid itemGuid;
        String name;                   // the tooltip's text (the display name, first letter upper)
    };

    /// The time of one move of the bar's scroll motion, and how it goes at each step: like
    /// the widget animator's move with an overshoot past the end (and, for the row coming in,
    /// its alpha fade, whose last step also ends the move's time).
    struct MoveClock {
        float elapsed = 0.0f;
        float faded = 0.0f;      // the alpha fade's time
        bool shake = true;       // the overshoot is still to come or under way
        bool running = false;    // false once the move has ended
        bool overshoot = false;  // the last step lies in the overshoot
        float along = 0.0f;      // the last step: the fraction of the way, or the overshoot's
        /// Back to the start of a move.
        void Start();
        /// One step of `dt` seconds; `fades` for the fading row's clock.
        void Step(float dt, bool fades);
        /// Where a move from `from` to `to` stands after the last step.
        float2 Place(const float2& from, const float2& to) const;
        /// The fading row's alpha after the last step.
        float Alpha() const;
    };

    /// Pixels between two rows, and the distance of one scroll step.
    static constexpr float RowPitch = 89.0f;
    static constexpr float ScrollStep = 90.0f;
    /// Items that show at once (four rows of two).
    static constexpr int32_t VisibleItems = 8;

    QuarvelWorldInventoryView();
    ~QuarvelWorldInventoryView() override;

    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    /// Presses only (the arrows): hovering the bar posts no events.
    uint32_t TakenEventTypes() const override;
    void OnActivate() override;
    void OnDeactivate() override;
    /// Landings, the tooltip, then the scroll requests once every item is at rest.
    void OnFrame() override;
    /// Items still flying are recorded at once.
    void OnSave() override;
    void OnResetGame() override;
    /// Steps the scroll motion: every moving picture takes its place along it.
    void OnCanvasUpdate() override;
    /// A scroll or new layout is moving pictures.
    bool IsMoving() const { return moving_; }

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
    /// Starts the bar's scroll motion again for the moves that follow (moves of an earlier
    /// motion not started again end at their places at the next step).
    void StartMotion();
    /// Where the pictures moved or shown untold in a pass can be hit now (normalised), told to
    /// the canvas at the pass's end.
    struct MovedArea {
        // Empty (left above right) until an area is taken; an area holding a NaN adds
        // nothing to the rectangle, but still counts as a move.
        static constexpr float Empty = std::numeric_limits<float>::infinity();
#if defined(__SSE2__)
        // The four edges in one register: a pass takes an area per picture, and the union is
        // the one value carried from picture to picture.
        __m128 edges = _mm_setr_ps(Empty, Empty, -Empty, -Empty);
#else
        FloatRect edges{Empty, Empty, -Empty, -Empty};
#endif
        bool any = false;
        /// Takes `area` into the union: each edge as `area < edge ? area : edge` (left, top)
        /// or `area > edge ? area : edge` (right, bottom), so a NaN in `area` leaves it.
        void Take(const FloatRect& area) {
#if defined(__SSE2__)
            static_assert(sizeof(FloatRect) == 4 * sizeof(float));
            // MINPS and MAXPS give the second operand when the first does not compare.
            const __m128 taken = _mm_loadu_ps(reinterpret_cast<const float*>(&area));
            edges = _mm_shuffle_ps(_mm_min_ps(taken, edges), _mm_max_ps(taken, edges), _MM_SHUFFLE(3, 2, 1, 0));
#else
            edges.left = area.left < edges.left ? area.left : edges.left;
            edges.top = area.top < edges.top ? area.top : edges.top;
            edges.right = area.right > edges.right ? area.right : edges.right;
            edges.bottom = area.bottom > edges.bottom ? area.bottom : edges.bottom;
#endif
            any = true;
        }
        void Take(const MovedArea& other) {
            if (!other.any) return;
            Take(other.Rect());
        }
        FloatRect Rect() const {
#if defined(__SSE2__)
            FloatRect rect;
            _mm_storeu_ps(reinterpret_cast<float*>(&rect), edges);
            return rect;
#else
            return edges;
#endif
        }
        void Clear() { *this = MovedArea(); }
    };
    /// The slot moves from `from` on the bar's motion; its item returns to `to`.
    inline void MarkMoving(InventorySlot& slot, const float2& from, const float2& to, bool fading);
    /// Moves the slot's picture to `to` in the current motion: its element takes the place at
    /// once (hit area, return place, render record) and shows the way there at each step.
    inline void StartMove(InventorySlot& slot, const float2& from, const float2& to, bool fading, MovedArea& moved);
    /// Element::NormalisedY of `y`, a resting place's height, from the slot's last two.
    static inline float RestingHeight(InventorySlot& slot, float y);
    /// Ends the slot's move with the picture at its place.
    void EndMove(InventorySlot& slot);
    /// What every slot's part of one scroll shares.
    struct ScrollPass {
        int32_t rowDelta = 0;
        float shift = 0.0f;                      // the move in pixels (ScrollStep rows)
        int32_t entering0 = 0;                   // the first bar index of the row coming into view
        const CoreUI::Element* carried = nullptr;  // the item on the pointer
        bool untold = false;                     // moves may go untold (the canvas is hooked)
    };
    /// One slot's part of a scroll: its move from where it is, where it can be hit taken into
    /// `moved` (the pass's own area, a local kept apart from the view's until the pass ends,
    /// so that it stays in registers).
    inline void MoveSlot(InventorySlot& slot, const ScrollPass& pass, MovedArea& moved);
    /// MoveSlot of a slot whose picture shows, moves untold, has no noted place and no
    /// animation of its own.
    inline void MoveShownSlot(InventorySlot& slot, const ScrollPass& pass, MovedArea& moved);
    /// Puts the slot's picture at `at` in a pass over the slots, taking where it can be hit
    /// into `moved` when it moved untold (TellMoves ends the pass).
    inline void PlaceSlot(InventorySlot& slot, const float2& at, MovedArea& moved);
    /// Tells the canvas where the pictures moved or shown in the pass (and `more`, a pass kept
    /// apart, by value so that the pass's own area never has its address taken) can be hit now.
    inline void TellMoves(MovedArea more);
    void TellMoves();
    /// Hooks the scroll motion into the window's canvas updates, or takes it away.
    void HookCanvas(bool on);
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
    inline bool CanDeferMove(const InventorySlot& slot) const;
    /// Notes the slot's place `rowDelta` rows on without touching its element.
    inline void DeferMove(InventorySlot& slot, int32_t rowDelta);
    /// GetSlotPlace of a slot.
    inline float2 RestingPlace(const InventorySlot& slot) const;
    /// The noted place of a slot at the current scroll.
    float2 NotedPlace(const InventorySlot& slot) const {
        return float2(slot.place.x(), slot.place.y() - ScrollStep * float(scrollRows_ - slot.placeRows));
    }
    /// One slot's part of a scroll (`shown`: InView after it); true when it ends out of view
    /// without a noted place.
    inline bool ScrollSlot(InventorySlot& slot, bool shown, const ScrollPass& pass, MovedArea& moved);
    /// Moves the element of a slot with a noted place there at once.
    void ApplyPendingPlace(InventorySlot& slot);
    /// Sets each slot's visibility from InView where it differs.
    void ApplyShownSlots();
    void ShowText(const char* textGuid);
    /// The slot of the element among the rows in view, or null (then it may still be another
    /// slot's: a picture without a bar index).
    const InventorySlot* ShownSlotOf(const CoreUI::Element* element) const;

    Array<InventorySlot> slots_;
    RefPtr<CoreUI::Element> tooltip_;
    RefPtr<CoreUI::Text> tooltipText_;
    float2 tooltipPlace_{0.0f, 0.0f};  // where the tooltip was last put (while it shows)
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
    // The scroll motion: one clock for the moving pictures, one for the row fading in.
    MoveClock moveClock_;
    MoveClock fadeClock_;
    bool moving_ = false;
    uint32_t motion_ = 0;
    RefPtr<CoreUI::Canvas> hookedCanvas_;
    MovedArea moved_;  // the pass's untold moves and shown pictures, told at its end
    bool hidUntold_ = false;  // the pass hid pictures untold
};

VANTRIS_REGISTER_CLASS(QuarvelWorldInventoryView);
