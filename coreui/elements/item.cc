/*
 * Turns a press and the end of a drag into Clicked and StopDrag messages for the UI manager's
 * dispatcher, then brings the item back to its return position. EndDrag only marks the drop. Each
 * Update then runs UpdateReturn. On its first call it starts a glide animator. On a later frame,
 * once the element has dropped that animator, it sets the item at rest again.
 */
#include "coreui/elements/item.h"

#include "coreui/uianimator.h"
#include "coreui/uimanager.h"
#include "game/messages/q2dinputfeature/clicked.h"
#include "game/messages/q2dinputfeature/stopdrag.h"

VANTRIS_IMPLEMENT_ELEMENT_CLASS(CoreUI::Item, "UILI", CoreUI::Element)

namespace CoreUI {

namespace {
// Messages are dropped without notice when there is no UI manager or its dispatcher is not valid.
void SendToManager(const RefPtr<Messaging::Message>& msg) {
    if (!UIManager::HasInstance()) return;
    const RefPtr<Messaging::Dispatcher>& dispatcher = UIManager::Instance()->GetDispatcher();
    if (dispatcher.IsValid()) dispatcher->HandleMessage(msg);
}
}  // namespace

Item::Item() : atRest(true), returnPosition(0.0f, 0.0f), dropPending(false), returning(false) { draggable = true; }

Item::~Item() = default;

void Item::OnLeftDown(const float2& position) {
    Element::OnLeftDown(position);
    if (!draggable) return;
    RefPtr<Q2DInputFeature::Clicked> clicked = Q2DInputFeature::Clicked::Create();
    clicked->guid = guid;
    clicked->inInterface = true;
    SendToManager(clicked.Cast<Messaging::Message>());
}

void Item::EndDrag() {
    atRest = false;
    dropPending = true;
    RefPtr<Q2DInputFeature::StopDrag> stop = Q2DInputFeature::StopDrag::Create();
    stop->guid = guid;
    SendToManager(stop.Cast<Messaging::Message>());
}

void Item::Update() {
    if (dropPending) UpdateReturn();
    Element::Update();
}

void Item::UpdateReturn() {
    if (animator.IsValid()) return;  // still gliding
    // This is the first call after EndDrag. The item is made undraggable for the glide, so a press
    // during the glide sends no Clicked.
    if (!returning) {
        draggable = false;
        const float2 from = GetPosition();
        RefPtr<UIAnimator> glide = UIAnimator::Create();
        glide->SetMove(from.x(), from.y(), returnPosition.x(), returnPosition.y(), ReturnTime);
        animator = glide;
        returning = true;
        return;
    }
    // The glide has ended and the element has dropped its animator.
    draggable = true;
    atRest = true;
    dropPending = false;
    returning = false;
}

}  // namespace CoreUI
