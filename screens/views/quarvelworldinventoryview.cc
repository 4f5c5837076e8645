#include "screens/views/quarvelworldinventoryview.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "coreui/canvas.h"
#include "coreui/elements/item.h"
#include "coreui/elements/particleelement.h"
#include "coreui/uianimator.h"
#include "coreui/uievent.h"
#include "coreui/uimanager.h"
#include "db/attr/attributes.h"
#include "db/database.h"
#include "db/dbserver.h"
#include "db/reader.h"
#include "game/gametimesource.h"
#include "game/entity.h"
#include "game/entitymanager.h"
#include "game/globalattrsmanager.h"
#include "game/messages/q2dgamefeature/finditemshotspot.h"
#include "game/messages/q2dgamefeature/highlight.h"
#include "game/messages/q2dgamefeature/hint.h"
#include "game/messages/q2dgamefeature/hotspotfeeded.h"
#include "game/messages/q2dgamefeature/removingitemfrominventory.h"
#include "game/messages/q2dgamefeature/returnitem.h"
#include "game/messages/q2dgamefeature/sethint.h"
#include "game/messages/q2dgamefeature/startaddingitemtoinventorymsg.h"
#include "game/messages/q2dgamefeature/starteffect.h"
#include "game/messages/q2dgamefeature/wrongitemplaced.h"
#include "managers/configmanager.h"
#include "managers/inventorymanagerbase.h"
#include "managers/levelsmanager.h"
#include "screens/interfacemanagerbase.h"
#include "screens/views/inventorytooltip.h"
#include "script/partners.h"
#include "script/partners/messagewindowpartner.h"

VANTRIS_IMPLEMENT_CLASS(QuarvelWorldInventoryView, "2INV", ViewManager)

namespace {

const char* const TalismanId = "talisman";
const char* const ItemHotspotText = "9E4DAFC8-B710-4821-AF55-ADC686D61FB3";
const char* const NoHintText = "2D979219-1544-46df-BFCB-279E781B234B";
const float FlightSeconds = 1.0f;
const float MoveSeconds = 0.6f;

String CurrentLevel() {
    if (!GlobalAttrsManager::HasInstance() || !GlobalAttrsManager::Instance()->HasAttr(Attr::CurrentLevel)) return String();
    return GlobalAttrsManager::Instance()->GetString(Attr::CurrentLevel);
}

RefPtr<Game::Entity> EntityByGuid(const Guid& guid, bool failOnError) {
    if (!EntityManager::HasInstance()) return RefPtr<Game::Entity>();
    return EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, guid), failOnError);
}

CoreUI::Item* AsItem(const RefPtr<CoreUI::Element>& element) {
    return element.IsValid() && element->IsA(CoreUI::Item::RTTI) ? static_cast<CoreUI::Item*>(element.Get()) : nullptr;
}

RefPtr<CoreUI::ParticleElement> OneShotEffect(const char* name, const float2& at) {
    RefPtr<CoreUI::ParticleElement> effect = CoreUI::ParticleElement::Create();
    effect->SetLoop(false);
    effect->dirty = true;
    effect->SetEffectName(name);
    effect->SetPosition(at);
    return effect;
}

}  // namespace

QuarvelWorldInventoryView::QuarvelWorldInventoryView()
    : rectRight_(0.0f),
      rectLeft_(0.0f),
      rectTop_(0.0f),
      scrollRows_(0),
      scrollDownRequested_(false),
      scrollUpRequested_(false),
      scrollUpPending_(false) {}

QuarvelWorldInventoryView::~QuarvelWorldInventoryView() { HookCanvas(false); }

RefPtr<CoreUI::Canvas> QuarvelWorldInventoryView::GetCanvas() const {
    if (GetWindows().IsEmpty()) return RefPtr<CoreUI::Canvas>();
    return GetWindows()[0]->GetCanvas();
}

RefPtr<CoreUI::Element> QuarvelWorldInventoryView::FindElement(const char* id) const {
    RefPtr<CoreUI::Canvas> canvas = GetCanvas();
    return canvas.IsValid() ? canvas->FindChildById(id) : RefPtr<CoreUI::Element>();
}

int32_t QuarvelWorldInventoryView::FindSlot(const Guid& itemGuid) const {
    for (int32_t i = 0; i < slots_.Size(); i++) {
        if (slots_[i].itemGuid == itemGuid) return i;
    }
    return -1;
}

// --- life cycle ---------------------------------------------------------------------------

void QuarvelWorldInventoryView::OnActivate() {
    Game::Manager::OnActivate();
    RegisterMessage(Q2DGameFeature::StartAddingItemToInventoryMsg::Id);
    RegisterMessage(Q2DGameFeature::HotSpotFeeded::Id);
    RegisterMessage(Q2DGameFeature::WrongItemPlaced::Id);
    RegisterMessage(Q2DGameFeature::ReturnItem::Id);
    RegisterMessage(Q2DGameFeature::Hint::Id);
    CreateTooltip();
    RefPtr<CoreUI::Canvas> canvas = GetCanvas();
    if (canvas.IsValid()) canvas->updateWhileHidden = true;
    HookCanvas(true);
}

void QuarvelWorldInventoryView::OnDeactivate() {
    HookCanvas(false);
    ViewManager::OnDeactivate();
    for (const InventorySlot& slot : slots_) {
        RefPtr<CoreUI::Element> parent = slot.element->GetParent();
        if (parent.IsValid()) parent->RemoveChild(slot.element);
    }
    slots_.Clear();
    orderIndicesStale_ = true;
    uncommitted_ = 0;
    moving_ = false;
    tooltip_ = nullptr;
    tooltipText_ = nullptr;
}

void QuarvelWorldInventoryView::OnFrame() {
    CheckArrivals();
    UpdateTooltip();
    if (!scrollUpPending_) {
        ProcessScrollRequests();
    } else {
        ScrollUpWhenSettled();
    }
}

void QuarvelWorldInventoryView::OnSave() { CommitPendingItems(); }

void QuarvelWorldInventoryView::OnResetGame() {
    itemNames_.Clear();
    slotOrder_.Clear();
    slotOrderGuids_.Clear();
    orderIndicesStale_ = true;
    scrollRows_ = 0;
    scrollDownRequested_ = false;
    scrollUpRequested_ = false;
    scrollUpPending_ = false;
    RefPtr<CoreUI::Canvas> canvas = GetCanvas();
    for (const InventorySlot& slot : slots_) {
        if (canvas.IsValid() && canvas->HasChild(slot.element)) canvas->RemoveChild(slot.element);
    }
    slots_.Clear();
    orderIndicesStale_ = true;
    uncommitted_ = 0;
    moving_ = false;
}

// --- messages -----------------------------------------------------------------------------

void QuarvelWorldInventoryView::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (!msg.IsValid()) return;
    if (msg->CheckId(CoreUI::UIEvent::Id)) {
        const auto& event = static_cast<const CoreUI::UIEvent&>(*msg);
        if (event.GetType() != CoreUI::UIEvent::ButtonDown || event.GetButton() != CoreUI::UIEvent::LeftButton) return;
        if (!event.GetSender().IsValid()) return;
        if (event.GetSender()->GetId() == "arrow_up") {
            scrollUpRequested_ = true;
        } else if (event.GetSender()->GetId() == "arrow_down") {
            scrollDownRequested_ = true;
        }
    } else if (msg->CheckId(Q2DGameFeature::HotSpotFeeded::Id)) {
        RefPtr<Q2DGameFeature::RemovingItemFromInventory> removing = Q2DGameFeature::RemovingItemFromInventory::Create();
        removing->itemGuid = static_cast<const Q2DGameFeature::HotSpotFeeded&>(*msg).itemGuid;
        HandleMessage(removing.Cast<Messaging::Message>());
    } else if (msg->CheckId(Q2DGameFeature::WrongItemPlaced::Id)) {
        if (CoreUI::UIManager::HasInstance()) CoreUI::UIManager::Instance()->ClearCursorItem();
    } else if (msg->CheckId(Q2DGameFeature::Hint::Id)) {
        if (!msg->Handled()) AnswerHint(msg);
    } else {
        Game::Manager::HandleMessage(msg);
    }
}

uint32_t QuarvelWorldInventoryView::TakenEventTypes() const {
    return CoreUI::UIEvent::TypeBit(CoreUI::UIEvent::ButtonDown);
}

// --- adding and landing -------------------------------------------------------------------

void QuarvelWorldInventoryView::AddItem(const RefPtr<CoreUI::Element>& element, const String& displayName,
                                        bool takeToCursor) {
    RefPtr<CoreUI::Canvas> canvas = GetCanvas();
    if (!element.IsValid() || !canvas.IsValid() || itemNames_.Contains(element->GetId())) return;
    RefPtr<Q2DGameFeature::StartEffect> sound = Q2DGameFeature::StartEffect::Create();
    sound->name = "item_complete";
    sound->loop = false;
    Script::Partners::Send("SoundManager", sound.Cast<Messaging::Message>());

    InventorySlot slot;
    slot.itemGuid = element->GetItemGuid();
    slot.element = element;
    slot.committed = takeToCursor;
    if (!takeToCursor) uncommitted_++;
    slot.state = 2;
    slot.item = AsItem(element);
    slots_.Append(slot);
    orderIndicesStale_ = true;
    lastAddedGuid_ = slot.itemGuid.AsString();
    itemNames_.Add(element->GetId(), displayName);
    slots_.Back().name = displayName;
    slots_.Back().name.FirstCharToUpper();
    // Classes whose SetPosition and hit test are the base ones, on the hooked canvas.
    const Rtti* type = element->GetTypeRecord();
    slots_.Back().movesUntold = canvas.Get() == hookedCanvas_.Get() &&
                                (type == &CoreUI::Item::RTTI || type == &CoreUI::Element::RTTI);

    const bool talisman = element->GetId() == TalismanId;
    const float2 target = talisman ? float2(920.0f, 690.0f) : SlotPositionOf(lastAddedGuid_);
    slots_.Back().place = target;
    if (CoreUI::Item* item = slots_.Back().item) item->SetReturnPosition(target);
    element->SetVisible(true);
    element->draggable = false;
    element->updateWhileHidden = true;
    canvas->AddChild(element);

    if (!takeToCursor) {
        const float2 from = element->GetPosition();
        const float2 size = element->GetSize();
        RefPtr<CoreUI::UIAnimator> flight = CoreUI::UIAnimator::Create();
        flight->SetMove(from.x(), from.y(), target.x(), target.y(), FlightSeconds);
        flight->SetBezier(true);
        if (talisman) flight->SetBezierControlPoints(300.0f, 430.0f, 750.0f, 430.0f);
        flight->SetSize(size.x(), size.y(), float(int32_t(size.x())), float(int32_t(size.y())), FlightSeconds);
        element->animator = flight;
    } else if (CoreUI::UIManager::HasInstance()) {
        CoreUI::UIManager::Instance()->ClearCursorItem();
        CoreUI::UIManager::Instance()->SetCursorItem(element);
    }
    if (slots_.Size() > VisibleItems) ShowVisibleSlots();
}

void QuarvelWorldInventoryView::CheckArrivals() {
    // Asked every frame: nothing to look at once every item has landed.
    if (uncommitted_ == 0) return;
    // Landing the talisman removes its slot, so walk from the end.
    for (int32_t i = slots_.Size() - 1; i >= 0; i--) {
        if (i < slots_.Size() && !slots_[i].committed) CheckArrival(i);
    }
    uncommitted_ = 0;
    for (const InventorySlot& slot : slots_) uncommitted_ += slot.committed ? 0 : 1;
}

void QuarvelWorldInventoryView::CheckArrival(int32_t index) {
    InventorySlot& slot = slots_[index];
    if (slot.committed || slot.state != 2 || slot.element->animator.IsValid() || slot.moving) return;
    slot.committed = true;
    uncommitted_--;
    slot.element->draggable = true;
    RefPtr<CoreUI::Canvas> canvas = GetCanvas();
    if (slot.element->GetId() != TalismanId) {
        if (canvas.IsValid()) {
            canvas->AddChild(OneShotEffect("item_in_inventory", slot.element->GetPosition()).Cast<CoreUI::Element>());
        }
        RecordItem(index);
        return;
    }
    // The talisman is the hint button: it flies to its place and gives the button.
    RefPtr<Q2DGameFeature::SetHint> show = Q2DGameFeature::SetHint::Create();
    show->visible = true;
    show->enabled = true;
    if (InterfaceManagerBase::HasInstance()) InterfaceManagerBase::Instance()->HandleMessage(show.Cast<Messaging::Message>());
    if (canvas.IsValid()) {
        RefPtr<CoreUI::ParticleElement> effect = OneShotEffect("talisman_found", float2(889.0f, 656.0f));
        effect->drawOrder = 2000000;
        canvas->AddChild(effect.Cast<CoreUI::Element>());
        canvas->RemoveChild(slot.element);
    }
    slots_.EraseIndex(index);
    orderIndicesStale_ = true;
}

void QuarvelWorldInventoryView::RecordItem(int32_t index) {
    const Guid guid = slots_[index].itemGuid;
    if (InventoryManagerBase::HasInstance()) {
        InventoryManagerBase::Instance()->PostItemFound(guid);
        InventoryManagerBase::Instance()->AddItemByGuid(guid, false);
    }
    if (slots_.Size() > VisibleItems && index % 2 == 0 && index / 2 > 3) ScrollDown(true);
}

void QuarvelWorldInventoryView::CommitPendingItems() {
    for (int32_t i = 0; i < slots_.Size(); i++) {
        if (slots_[i].committed) continue;
        slots_[i].committed = true;
        uncommitted_--;
        slots_[i].element->draggable = true;
        RecordItem(i);
    }
}

// --- removal ------------------------------------------------------------------------------

bool QuarvelWorldInventoryView::RemoveFromOrder(Array<String>& order, const String& guidText) {
    const int32_t k = order.FindIndex(guidText);
    if (k == -1) return false;
    const int32_t last = order.Size() - 1;
    int32_t j = k;
    for (; j < last - 1; j += 2) order[j] = order[j + 2];
    if (j + 1 <= last) order[j] = order[j + 1];
    order.EraseIndex(last);
    return true;
}

void QuarvelWorldInventoryView::RemoveItemByGuid(const Guid& itemGuid) {
    const int32_t index = FindSlot(itemGuid);
    if (index == -1) return;
    RefPtr<CoreUI::Canvas> canvas = GetCanvas();
    if (canvas.IsValid() && canvas->HasChild(slots_[index].element)) canvas->RemoveChild(slots_[index].element);
    if (!RemoveFromOrder(slotOrder_, itemGuid.AsString())) return;
    slotOrderGuids_.Clear();
    for (int32_t n = 0; n < slotOrder_.Size(); n++) slotOrderGuids_.Append(Guid::FromString(slotOrder_[n]));
    const int32_t erased = FindSlot(itemGuid);
    if (!slots_[erased].committed) uncommitted_--;
    slots_.EraseIndex(erased);
    orderIndicesStale_ = true;
    RelayoutAll();
    ShowVisibleSlots();
    if (slotOrder_.Size() % 2 == 0) scrollUpPending_ = true;
}

// --- geometry and scrolling ---------------------------------------------------------------

float2 QuarvelWorldInventoryView::SlotPosition(int32_t n) const {
    const float shift = ScrollStep * float(scrollRows_);
    if (n == 0) return float2(rectLeft_, rectTop_ - shift);
    if (n == 1) return float2(rectRight_, rectTop_ - shift);
    if (n % 2 == 0) return float2(rectLeft_, rectTop_ + float(n) * RowPitch / 2.0f - shift);
    return float2(rectRight_, rectTop_ + (float(n) / 2.0f) * RowPitch - 40.0f - shift);
}

float2 QuarvelWorldInventoryView::SlotPositionOf(const String& guidText) {
    RefPtr<CoreUI::Element> rect = FindElement("rect");
    if (rect.IsValid()) {
        const float2 centre = rect->GetPosition();
        const float2 size = rect->GetSize();
        rectLeft_ = centre.x() - size.x() / 2.0f;
        rectTop_ = centre.y() - size.y() / 2.0f;
        rectRight_ = rectLeft_ + size.x();
    }
    int32_t n = slotOrder_.FindIndex(guidText);
    if (n == -1) {
        slotOrder_.Append(guidText);
        slotOrderGuids_.Append(Guid::FromString(guidText));
        orderIndicesStale_ = true;
        n = slotOrder_.Size() - 1;
    }
    return SlotPosition(n);
}

int32_t QuarvelWorldInventoryView::ScrollLimit(int32_t count) { return count % 2 == 1 ? count / 2 - 3 : count / 2 - 4; }

void QuarvelWorldInventoryView::ShowVisibleSlots() {
    UpdateOrderIndices();
    ApplyShownSlots();
}

void QuarvelWorldInventoryView::UpdateOrderIndices() {
    if (!orderIndicesStale_) return;
    orderIndicesStale_ = false;
    outOfViewNoted_ = false;
    for (InventorySlot& slot : slots_) slot.orderIndex = -1;
    slotAtOrder_.Clear();
    for (int32_t n = 0; n < slotOrderGuids_.Size(); n++) slotAtOrder_.Append(-1);
    for (int32_t n = 0; n < slotOrderGuids_.Size(); n++) {
        const Guid& wanted = slotOrderGuids_[n];
        // Slots and bar order agree until an item is removed: look at the same index first.
        int32_t found = n < slots_.Size() && slots_[n].itemGuid == wanted ? n : -1;
        for (int32_t i = 0; found == -1 && i < slots_.Size(); i++) {
            if (slots_[i].itemGuid == wanted) found = i;
        }
        if (found == -1) continue;
        slots_[found].orderIndex = n;
        slotAtOrder_[n] = found;
    }
}

void QuarvelWorldInventoryView::ApplyShownSlots() {
    // Only a picture whose visibility changes is touched: hiding a picture that stays in view
    // and showing it again would take its render record away and make it anew at every scroll.
    for (int32_t i = 0; i < slots_.Size(); i++) {
        InventorySlot& slot = slots_[i];
        const bool shown = InView(slot);
        if (slot.element->GetVisibleFlag() == shown) continue;
        if (shown) {
            ApplyPendingPlace(slot);
        } else if (!slot.placePending) {
            outOfViewNoted_ = false;
        }
        slot.element->SetVisible(shown);
    }
}

[[gnu::always_inline]] inline float2 QuarvelWorldInventoryView::RestingPlace(const InventorySlot& slot) const {
    if (slot.placePending) return NotedPlace(slot);
    if (slot.moving) return slot.place;
    const CoreUI::Element* element = slot.element.Get();
    return element->animator.IsValid() ? element->animator->GetEndPosition() : element->GetPosition();
}

float2 QuarvelWorldInventoryView::GetSlotPlace(int32_t index) const { return RestingPlace(slots_[index]); }

[[gnu::always_inline]] inline bool QuarvelWorldInventoryView::CanDeferMove(const InventorySlot& slot) const {
    const CoreUI::Element* element = slot.element.Get();
    if (!slot.committed) return false;
    // A flight into the bar or a glide back ends at the place it was given; a move replaces
    // it as before.
    if (element->animator.IsValid()) return false;
    return !slot.item || (slot.item->atRest && !slot.item->IsDropPending());
}

[[gnu::always_inline]] inline void QuarvelWorldInventoryView::DeferMove(InventorySlot& slot, int32_t rowDelta) {
    const float2 base = RestingPlace(slot);
    // Its move (if still running) would not show: the picture is hidden until it takes its
    // noted place.
    if (slot.moving) {
        slot.moving = false;
        if (slot.fading) {
            const float4 opaque(1.0f, 1.0f, 1.0f, 1.0f);
            if (slot.movesUntold) {
                slot.element->SetColorBase(opaque);
            } else {
                slot.element->SetColor(opaque);
            }
        }
    }
    slot.place = float2(base.x(), base.y() + ScrollStep * float(rowDelta));
    slot.placePending = true;
    slot.placeRows = scrollRows_;
}

void QuarvelWorldInventoryView::ApplyPendingPlace(InventorySlot& slot) {
    if (!slot.placePending) return;
    slot.placePending = false;
    slot.place = NotedPlace(slot);
    if (slot.item) slot.item->SetReturnPosition(slot.place);
    slot.element->SetPosition(slot.place);
}

[[gnu::always_inline]] inline void QuarvelWorldInventoryView::TellMoves(MovedArea more) {
    const bool hid = hidUntold_;
    hidUntold_ = false;
    if (!hookedCanvas_.IsValid()) {
        moved_.Clear();
        return;
    }
    if (moved_.any || more.any) {
        MovedArea area = moved_;
        area.Take(more);
        moved_.Clear();
        hookedCanvas_->TakeMovedArea(area.Rect());
    } else if (hid) {
        // Nothing grew: the canvas learns that its bounds may be too large.
        hookedCanvas_->OnHitAreaChanged(hookedCanvas_.Get(), false);
    }
}

void QuarvelWorldInventoryView::TellMoves() { TellMoves(MovedArea()); }

void QuarvelWorldInventoryView::ScrollSlots(int32_t rowDelta) {
    UpdateOrderIndices();
    StartMotion();
    ScrollPass pass;
    pass.rowDelta = rowDelta;
    pass.shift = ScrollStep * float(rowDelta);
    // The row that comes into view fades in while it moves: its bar indices, which the slot
    // indices no longer match once an item has been removed.
    pass.entering0 = 2 * scrollRows_ + (rowDelta == -1 ? VisibleItems - 2 : 0);
    pass.carried = CoreUI::UIManager::HasInstance() ? CoreUI::UIManager::Instance()->GetCursorItem().Get() : nullptr;
    pass.untold = hookedCanvas_.IsValid();
    MovedArea moved;
    // With every picture out of view noted, only the rows in view before or after the scroll
    // change: the others keep their noted places, which hold at any scroll. Otherwise every
    // slot takes its part. One loop for both keeps the slot's part inlined in it.
    const bool partial = outOfViewNoted_;
    int32_t k = 0;
    int32_t end = slots_.Size();
    if (partial) {
        const int32_t first = 2 * scrollRows_;
        const int32_t before = first + 2 * rowDelta;
        const int32_t from = before < first ? before : first;
        const int32_t to = (before < first ? first : before) + VisibleItems - 1;
        k = from < 0 ? 0 : from;
        end = to + 1 < slotAtOrder_.Size() ? to + 1 : slotAtOrder_.Size();
    }
    bool noted = true;
    const int32_t first = 2 * scrollRows_;
    for (; k < end; k++) {
        // In the partial pass k is the bar index, whose slot is in view exactly when k is.
        const int32_t i = partial ? slotAtOrder_[k] : k;
        if (i == -1) continue;
        InventorySlot& slot = slots_[i];
        const bool shown = partial ? uint32_t(k - first) < uint32_t(VisibleItems) : InView(slot);
        if (ScrollSlot(slot, shown, pass, moved)) noted = false;
    }
    outOfViewNoted_ = noted;
    TellMoves(moved);
}

[[gnu::always_inline]] inline bool QuarvelWorldInventoryView::ScrollSlot(InventorySlot& slot, bool shown,
                                                                         const ScrollPass& pass, MovedArea& moved) {
    CoreUI::Element* element = slot.element.Get();
    // Most often: a picture in view before and after the scroll.
    if (shown && slot.movesUntold && pass.untold && !slot.placePending && element->GetVisibleFlag() &&
        !element->animator.IsValid()) {
        MoveShownSlot(slot, pass, moved);
        return false;
    }
    // Out of view since an earlier scroll and still (hidden all along): its noted place holds.
    if (!shown && slot.placePending) return false;
    if (!shown && element != pass.carried && CanDeferMove(slot)) {
        // Out of view after the scroll, or leaving the view and hidden below: its move would
        // never show.
        DeferMove(slot, pass.rowDelta);
    } else {
        MoveSlot(slot, pass, moved);
    }
    // As ApplyShownSlots, in the same pass; the canvas hears of it with the pass's moves. (A
    // picture in view has just been moved, so it has no noted place to take.)
    if (element->GetVisibleFlag() != shown) {
        if (slot.movesUntold && pass.untold) {
            // Of a class whose one record is the base one (movesUntold).
            element->SetVisibleUntoldOwnRecord(shown);
            // A hidden picture only leaves the canvas's bounds larger than they need be.
            if (shown) {
                moved.Take(element->GetRect());
            } else {
                hidUntold_ = true;
            }
        } else {
            element->SetVisible(shown);
        }
    }
    return !shown && !slot.placePending;
}

// --- the scroll motion ----------------------------------------------------------------------

void QuarvelWorldInventoryView::MoveClock::Start() {
    // Field by field: a whole new clock copied in goes through a temporary in memory.
    elapsed = 0.0f;
    faded = 0.0f;
    shake = true;
    running = false;
    overshoot = false;
    along = 0.0f;
}

void QuarvelWorldInventoryView::MoveClock::Step(float dt, bool fades) {
    const float duration = MoveSeconds;
    float s = dt;
    running = false;
    if (fades && duration > faded) {
        // The fade's last step is cut at its end, and the move's with it.
        if (faded + s > duration) s = duration - faded;
        faded += s;
        running = true;
    }
    if (duration > elapsed || shake) {
        elapsed += s;
        if (!shake) elapsed = std::min(elapsed, duration);
        running = true;
    }
    if (!running) return;
    if (shake && elapsed >= duration) {
        // Past the end by a twentieth of the way at most, then back, in 0.24 seconds.
        const float k = std::max(0.4f * duration, 0.2f);
        const float t = std::min(k, elapsed - duration);
        along = 0.05f * std::sin(3.14159265358979f * t / k);
        overshoot = true;
        if (elapsed - duration >= k) shake = false;
        return;
    }
    overshoot = false;
    along = elapsed / duration;
}

float2 QuarvelWorldInventoryView::MoveClock::Place(const float2& from, const float2& to) const {
    if (overshoot) {
        return float2(to.x() + (to.x() - from.x()) * along, to.y() + (to.y() - from.y()) * along);
    }
    return float2(from.x() + (to.x() - from.x()) * along, from.y() + (to.y() - from.y()) * along);
}

float QuarvelWorldInventoryView::MoveClock::Alpha() const { return faded / MoveSeconds; }

void QuarvelWorldInventoryView::HookCanvas(bool on) {
    if (hookedCanvas_.IsValid() && hookedCanvas_->GetUpdateHook() == this) hookedCanvas_->SetUpdateHook(nullptr);
    hookedCanvas_ = nullptr;
    if (!on) return;
    hookedCanvas_ = GetCanvas();
    if (hookedCanvas_.IsValid()) hookedCanvas_->SetUpdateHook(this);
}

void QuarvelWorldInventoryView::StartMotion() {
    motion_++;
    moveClock_.Start();
    fadeClock_.Start();
}

inline void QuarvelWorldInventoryView::PlaceSlot(InventorySlot& slot, const float2& at, MovedArea& moved) {
    CoreUI::Element* element = slot.element.Get();
    if (!slot.movesUntold || !hookedCanvas_.IsValid()) {
        element->SetPosition(at);
        return;
    }
    FloatRect area;
    if (element->MoveUntold(at, area)) moved.Take(area);
}

[[gnu::always_inline]] inline float QuarvelWorldInventoryView::RestingHeight(InventorySlot& slot, float y) {
    const uint32_t key = std::bit_cast<uint32_t>(y);
    if (key == slot.restKeys[0]) return slot.restHeights[0];
    if (key == slot.restKeys[1]) return slot.restHeights[1];
    const float height = CoreUI::Element::NormalisedY(y);
    slot.restKeys[1] = slot.restKeys[0];
    slot.restHeights[1] = slot.restHeights[0];
    slot.restKeys[0] = key;
    slot.restHeights[0] = height;
    return height;
}

[[gnu::always_inline]] inline void QuarvelWorldInventoryView::MarkMoving(InventorySlot& slot, const float2& from,
                                                                        const float2& to, bool fading) {
    slot.from = from;
    slot.fading = fading;
    slot.moving = true;
    slot.motion = motion_;
    moving_ = true;
    if (slot.item) slot.item->SetReturnPosition(to);
}

[[gnu::always_inline]] inline void QuarvelWorldInventoryView::StartMove(InventorySlot& slot, const float2& from,
                                                                       const float2& to, bool fading, MovedArea& moved) {
    CoreUI::Element* element = slot.element.Get();
    // A flight in or a glide back gives way: the move ends where the picture belongs.
    if (element->animator.IsValid()) element->animator = nullptr;
    if (fading || (slot.moving && slot.fading)) {
        // The row coming in starts unseen; a fade cut short would leave the picture half seen.
        // The pictures moved untold are of classes with the base SetColor.
        const float4 colour(1.0f, 1.0f, 1.0f, fading ? 0.0f : 1.0f);
        if (slot.movesUntold) {
            element->SetColorBase(colour);
        } else {
            element->SetColor(colour);
        }
    }
    MarkMoving(slot, from, to, fading);
    if (slot.movesUntold && hookedCanvas_.IsValid()) {
        FloatRect area;
        if (element->MoveUntoldNormalised(CoreUI::Element::NormalisedX(to.x()), RestingHeight(slot, to.y()), area)) {
            moved.Take(area);
        }
    } else {
        element->SetPosition(to);
    }
    slot.place = to;
    slot.placePending = false;
}

void QuarvelWorldInventoryView::EndMove(InventorySlot& slot) {
    slot.moving = false;
    if (slot.fading) slot.element->SetColor(float4(1.0f, 1.0f, 1.0f, 1.0f));
    PlaceSlot(slot, slot.place, moved_);
}

void QuarvelWorldInventoryView::OnCanvasUpdate() {
    if (!moving_) return;
    const float dt = GameTimeSource::HasInstance() ? float(GameTimeSource::Instance()->GetFrameTime()) : 0.0f;
    moveClock_.Step(dt, false);
    fadeClock_.Step(dt, true);
    bool any = false;
    for (InventorySlot& slot : slots_) {
        if (!slot.moving) continue;
        CoreUI::Element* element = slot.element.Get();
        // An animation of the picture's own (the glide back after a drag) takes over; it ends
        // at the same place.
        if (element->animator.IsValid()) {
            slot.moving = false;
            continue;
        }
        const MoveClock& clock = slot.fading ? fadeClock_ : moveClock_;
        if (slot.motion != motion_ || !clock.running) {
            EndMove(slot);
            continue;
        }
        PlaceSlot(slot, clock.Place(slot.from, slot.place), moved_);
        if (slot.fading) element->SetColor(float4(1.0f, 1.0f, 1.0f, clock.Alpha()));
        any = true;
    }
    TellMoves();
    moving_ = any;
}

void QuarvelWorldInventoryView::RelayoutAll() {
    outOfViewNoted_ = false;  // every picture takes its place, those out of view too
    StartMotion();
    for (InventorySlot& slot : slots_) {
        const int32_t n = slotOrderGuids_.FindIndex(slot.itemGuid);
        if (n == -1) continue;
        const float2 from = slot.placePending ? NotedPlace(slot) : slot.element->GetPosition();
        StartMove(slot, from, SlotPosition(n), false, moved_);
    }
    TellMoves();
}

[[gnu::always_inline]] inline void QuarvelWorldInventoryView::MoveSlot(InventorySlot& slot, const ScrollPass& pass,
                                                                      MovedArea& moved) {
    CoreUI::Element* element = slot.element.Get();
    // Where the picture rests (or its running move ends), and where it starts from. A
    // picture with a noted place starts from there: it was out of view while the bar
    // scrolled.
    float2 base, from;
    if (slot.placePending) {
        // The noted place at the scroll before this one.
        base = float2(slot.place.x(),
                      slot.place.y() - ScrollStep * float(scrollRows_ + pass.rowDelta - slot.placeRows));
        from = base;
    } else {
        // The pictures the bar moves untold have the base GetPosition: no virtual call.
        from = slot.movesUntold ? element->GetPositionBase() : element->GetPosition();
        base = slot.moving ? slot.place : element->animator.IsValid() ? element->animator->GetEndPosition() : from;
    }
    const float2 to(base.x(), base.y() + pass.shift);
    const bool entering = uint32_t(slot.orderIndex - pass.entering0) < 2u;
    StartMove(slot, from, to, entering, moved);
}

void QuarvelWorldInventoryView::ScrollDown(bool force) {
    const int32_t count = slots_.Size();
    if (!force && !(count > VisibleItems && scrollRows_ < ScrollLimit(count))) return;
    scrollRows_++;
    ScrollSlots(-1);
}

[[gnu::always_inline]] inline void QuarvelWorldInventoryView::MoveShownSlot(InventorySlot& slot,
                                                                           const ScrollPass& pass, MovedArea& moved) {
    // MoveSlot and StartMove with what such a slot is known to be: no noted place, no
    // animation of its own, moved untold; it stays shown.
    CoreUI::Element* element = slot.element.Get();
    const float2 from = element->GetPositionBase();
    const float2 base = slot.moving ? slot.place : from;
    const float2 to(base.x(), base.y() + pass.shift);
    const bool entering = uint32_t(slot.orderIndex - pass.entering0) < 2u;
    if (entering || (slot.moving && slot.fading)) {
        element->SetColorBase(float4(1.0f, 1.0f, 1.0f, entering ? 0.0f : 1.0f));
    }
    MarkMoving(slot, from, to, entering);
    FloatRect area;
    if (element->MoveUntoldNormalised(CoreUI::Element::NormalisedX(to.x()), RestingHeight(slot, to.y()), area)) {
        moved.Take(area);
    }
    slot.place = to;
}

void QuarvelWorldInventoryView::ScrollUp() {
    if (scrollRows_ <= 0) return;
    scrollRows_--;
    ScrollSlots(1);
}

bool QuarvelWorldInventoryView::AllAtRest() const {
    if (slots_.IsEmpty() || moving_) return false;
    // Asked every frame: start at the slot found moving last time, which is most often
    // still moving (the pictures out of view are at rest).
    const int32_t count = slots_.Size();
    const int32_t start = restHint_ < count ? restHint_ : 0;
    for (int32_t k = 0; k < count; k++) {
        const int32_t i = start + k < count ? start + k : start + k - count;
        const InventorySlot& slot = slots_[i];
        if (slot.element->animator.IsValid() || (slot.item && !slot.item->atRest)) {
            restHint_ = i;
            return false;
        }
    }
    return true;
}

void QuarvelWorldInventoryView::ProcessScrollRequests() {
    if (!AllAtRest()) return;
    if (scrollUpRequested_) {
        ScrollUp();
        scrollUpRequested_ = false;
    }
    if (scrollDownRequested_) {
        ScrollDown(false);
        scrollDownRequested_ = false;
    }
}

void QuarvelWorldInventoryView::ScrollUpWhenSettled() {
    if (!AllAtRest()) return;
    ScrollUp();
    scrollUpPending_ = false;
}

// --- tooltip ------------------------------------------------------------------------------

void QuarvelWorldInventoryView::CreateTooltip() {
    tooltip_ = FindElement("tooltip");
    if (!tooltip_.IsValid()) return;
    tooltipText_ = InventoryTooltip::SetUp(*tooltip_, *GetCanvas());
}

void QuarvelWorldInventoryView::UpdateTooltip() {
    if (!tooltip_.IsValid() || GetWindows().IsEmpty()) return;
    CoreUI::UIManager* ui = CoreUI::UIManager::HasInstance() ? CoreUI::UIManager::Instance() : nullptr;
    const float2 mouse = ui ? ui->GetMousePixelPosition() : float2(-1.0f, -1.0f);
    // The UI manager's normalised mouse is the same division of the same pixels.
    const float2 point = ui ? ui->GetMousePosition() : float2(mouse.x() / 1024.0f, mouse.y() / 768.0f);
    const RefPtr<CoreUI::Window>& window = GetWindows()[0];
    CoreUI::Element* hit = nullptr;  // borrowed: nothing changes the interface below
    RefPtr<CoreUI::Element> tested;  // the window's own answer where the routing has none
    const CoreUI::Canvas* canvas = window->GetCanvas().Get();
    // A point outside the canvas's kept bounds hits none of its pictures (most frames: the
    // mouse is elsewhere). Otherwise the routing has mostly looked at this point already; its
    // answer holds while nothing has changed and it answers for this window.
    if (canvas != nullptr && !canvas->MayHit(point)) {
        hit = nullptr;
    } else if (!ui || !ui->RoutedElementAt(window.Get(), point, hit)) {
        tested = window->ChildAt(point);
        hit = tested.Get();
    }
    const String* name = nullptr;
    if (hit != nullptr && !hit->IsIgnoringInput()) {
        const InventorySlot* owner = ShownSlotOf(hit);
        for (int32_t i = 0; owner == nullptr && i < slots_.Size(); i++) {
            if (slots_[i].element.Get() == hit) owner = &slots_[i];
        }
        if (owner != nullptr && !owner->name.IsEmpty()) name = &owner->name;
    }
    // Only what changed is set: the tooltip hidden stays hidden without a call, and one shown
    // for the same item at the same place is left as it is.
    if (name == nullptr) {
        if (tooltip_->GetVisibleFlag()) tooltip_->SetVisible(false);
        if (tooltipText_->GetVisibleFlag()) tooltipText_->SetVisible(false);
        return;
    }
    const float2 size = tooltip_->GetSize();
    const float2 place(mouse.x() - size.x() / 2.0f - 20.0f, mouse.y() - size.y() / 2.0f + 40.0f);
    const bool shown = tooltip_->GetVisibleFlag() && tooltipText_->GetVisibleFlag();
    const float2 textSize = tooltipText_->GetSize();
    if (!shown || place.x() != tooltipPlace_.x() || place.y() != tooltipPlace_.y() || textSize.x() != size.x() ||
        textSize.y() != size.y()) {
        // The text takes the background's place and then its size around that place, as the
        // background moves (its size set after the move: the same rectangle to the bit).
        tooltip_->SetPosition(place);
        tooltipText_->SetPosition(tooltip_->GetPosition());
        tooltipText_->SetSize(size);
        tooltipPlace_ = place;
    }
    if (!tooltip_->GetVisibleFlag()) tooltip_->SetVisible(true);
    if (tooltipText_->GetText() != *name) tooltipText_->SetText(*name);
    if (tooltipText_->GetAlign() != CoreUI::Text::AlignCentred) tooltipText_->SetAlign(CoreUI::Text::AlignCentred);
    if (!tooltipText_->GetVisibleFlag()) tooltipText_->SetVisible(true);
}

const QuarvelWorldInventoryView::InventorySlot* QuarvelWorldInventoryView::ShownSlotOf(
    const CoreUI::Element* element) const {
    if (orderIndicesStale_) return nullptr;
    const int32_t first = 2 * scrollRows_;
    const int32_t end = first + VisibleItems < slotAtOrder_.Size() ? first + VisibleItems : slotAtOrder_.Size();
    for (int32_t k = first < 0 ? 0 : first; k < end; k++) {
        const int32_t i = slotAtOrder_[k];
        if (i != -1 && slots_[i].element.Get() == element) return &slots_[i];
    }
    return nullptr;
}

// --- hints --------------------------------------------------------------------------------

void QuarvelWorldInventoryView::AnswerHint(const RefPtr<Messaging::Message>& hint) {
    const bool given = FindSceneHint(hint) || FindItemHint();
    if (given) {
        hint->SetHandled();
    } else {
        hint->ClearHandled();
    }
}

bool QuarvelWorldInventoryView::FindSceneHint(const RefPtr<Messaging::Message>& hint) {
    if (!Db::DbServer::HasInstance() || !Db::DbServer::Instance()->HasGameDatabase()) return false;
    const RefPtr<Db::Database>& world = Db::DbServer::Instance()->GetGameDatabase();
    if (!world->HasTable("_Instance_Hint")) return false;
    RefPtr<Db::Reader> reader = Db::Reader::Create();
    reader->SetDatabase(world);
    reader->SetTableName("_Instance_Hint");
    reader->AddFilterAttr(Attr::Attribute(Attr::Level_, CurrentLevel()));
    if (!reader->Open()) return false;
    bool found = false;
    for (int32_t row = 0; row < reader->GetNumRows() && !found; row++) {
        reader->SetCurrentRow(row);
        RefPtr<Game::Entity> entity = EntityByGuid(reader->GetGuid(Attr::Guid), false);
        if (!entity.IsValid()) continue;
        if (entity->HasAttr(Attr::Q2DEnabled) && !entity->GetBool(Attr::Q2DEnabled)) continue;
        // A hint object that was never placed in the scene points nowhere.
        const float4 at = entity->GetMatrix44(Attr::Transform).get_position();
        if (at.x() == 0.0f && at.y() == 0.0f && at.z() == 0.0f && at.w() == 1.0f) continue;
        entity->GetDispatcher()->HandleMessage(hint);
        found = true;
    }
    reader->Close();
    return found;
}

bool QuarvelWorldInventoryView::FindItemHint() {
    RefPtr<Q2DGameFeature::FindItemsHotspot> query = Q2DGameFeature::FindItemsHotspot::Create();
    for (const InventorySlot& slot : slots_) {
        if (!slot.itemGuid.IsValid() || !LevelsManager::HasInstance()) continue;
        query->itemGuid = slot.itemGuid;
        LevelsManager::Instance()->HandleMessage(query.Cast<Messaging::Message>());
        if (!query->Handled()) continue;
        RefPtr<Game::Entity> hotspot = EntityByGuid(query->hotspotGuid, true);
        if (hotspot.IsValid()) {
            RefPtr<Q2DGameFeature::HighLight> highlight = Q2DGameFeature::HighLight::Create();
            hotspot->GetDispatcher()->HandleMessage(highlight.Cast<Messaging::Message>());
        }
        ShowText(ItemHotspotText);
        return true;
    }
    if (IsShown()) ShowText(NoHintText);
    return false;
}

void QuarvelWorldInventoryView::ShowText(const char* textGuid) {
    auto* messages = Script::Partners::FindAs<Script::MessageWindowPartner>("MessageManager");
    if (messages) messages->ShowMessage(Guid::FromString(textGuid), 0.0f);
}
