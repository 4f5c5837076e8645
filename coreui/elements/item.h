// Item: the picture of one game item in an inventory bar, carrying the Guid of the item it
// stands for. A left press on a draggable item tells the game (Q2DInputFeature::Clicked) and
// the UI manager carries it on the mouse; when the manager lets it go the item reports the
// end of the drag (Q2DInputFeature::StopDrag) and glides back to its return position in
// 0.15 seconds. The bars create, place and own their items.
#pragma once

#include "coreui/element.h"
#include "foundation/util/guid.h"

namespace CoreUI {

class Item : public Element {
    VANTRIS_DECLARE_CLASS(Item)
public:
    /// Length of the glide back to the bar, in seconds.
    static constexpr float ReturnTime = 0.15f;

    Item();
    ~Item() override;

    /// The base press (UIEvent type 11), then, when draggable, Clicked with the item's Guid
    /// to the UI manager's dispatcher (before the manager picks the item up).
    void OnLeftDown(const float2& position) override;
    /// Starts or ends the glide back when a drag has ended, then the base update.
    void Update() override;
    /// The drag has ended: StopDrag to the UI manager's dispatcher; the glide starts with
    /// the next update.
    void EndDrag() override;
    Guid GetItemGuid() const override { return guid; }

    void SetReturnPosition(const float2& position) { returnPosition = position; }
    const float2& GetReturnPosition() const { return returnPosition; }
    bool IsDropPending() const { return dropPending; }
    bool IsReturning() const { return returning; }

    Guid guid;             // the game item; set by the bar that creates the picture
    bool atRest;           // neither carried nor gliding back (read by the item inventory)

private:
    void UpdateReturn();

    float2 returnPosition;
    bool dropPending;
    bool returning;
};

}  // namespace CoreUI

VANTRIS_REGISTER_CLASS(CoreUI::Item);
