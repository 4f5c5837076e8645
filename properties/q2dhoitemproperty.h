// Q2DGameFeature::Q2DHOItemProperty: an object of a hidden-object scene. Clicks go to the
// mini-games manager (the level's hidden-object game judges them) and to the interface
// manager; a click on a disabled object also plays the empty-click sound. A coward object
// (`Coward`, `CowardDistance`) runs from the mouse cursor and walks home when it has gone; a
// dropped object flies home and can be dragged again once it has arrived (unless the level's
// game keeps drops); an object linked (`Link`) to a movable is shown only while the movable is
// away from its start position, as far as the level's mini-game allows. A save puts every
// object back at its activation transform and draggable state, except on three levels where
// the player's arrangement stays.
//
// Partners reached by registered name and skipped when absent: "MiniGamesManager"
// (its messages and Script::MiniGamesPartner), "InterfaceManager" (its messages and
// Script::InterfacePartner for the loading and pause screens), "UIManager" (the widget
// manager's dispatcher gets the drop), "SoundManager", "ConfigManager".
#pragma once

#include "foundation/math/float2.h"
#include "foundation/math/float4.h"
#include "foundation/math/matrix44.h"
#include "foundation/util/guid.h"
#include "game/property.h"

namespace Q2DGameFeature {

class Q2DHOItemProperty : public Game::Property {
    VANTRIS_DECLARE_CLASS(Q2DHOItemProperty)

    Q2DHOItemProperty();
    ~Q2DHOItemProperty() override;

    void RegisterAcceptedMessages() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    void DeclareAttributes() override;
    /// The begin-frame list.
    void RegisterFrameCallbacks() override;
    /// Reads home position, transform, coward and draggable state, link and own Guid.
    void OnActivate() override;
    void OnDeactivate() override;
    /// Puts the activation transform and draggable state back (not on the keep-arrangement levels).
    void OnSave() override;
    /// Coward motion, then the attachment to the linked entity.
    void OnBeginFrame() override;
    void OnRenderDebug() override;

    /// Enables and shows (true) or disables and hides the object when the level's first
    /// mini-game allows it; on a level without mini-games nothing changes.
    void SetItemVisible(bool visible);

    const float4& GetHomePosition() const { return homePosition; }
    float GetGoHomeTime() const { return goHomeTime; }
    const Guid& GetGoHomeAnimation() const { return goHomeAnimation; }
    bool IsLinkAttached() const { return linkAttached; }

    /// Levels whose objects keep the player's arrangement when the world is saved.
    static bool KeepsArrangement(const String& level);

private:
    /// The messages other than the enable command (kept out of its path).
    [[gnu::noinline]] void HandleOtherMessage(const RefPtr<Messaging::Message>& msg);
    /// One frame of running from the cursor or walking home.
    void MoveCoward();
    /// The dropped object flies home (unless the game keeps drops) and the drop goes on.
    void OnDropped(const RefPtr<Messaging::Message>& msg);
    void FollowLinkedEntity();

    bool isCoward;
    float4 homePosition;
    Guid goHomeAnimation;
    float goHomeTime;
    matrix44 savedTransform;
    bool isDraggable;
    bool hasLink;
    Guid linkGuid;
    bool linkAttached;
    Guid ownGuid;
    int32_t cowardDistance;
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::Q2DHOItemProperty);
