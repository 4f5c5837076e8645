// ShakeGameSupport: what the pointer games (Shake, Micro, Drag, Script) share: finding
// their scene entities, the messages to the interface, cursor and sound managers, the
// entity rectangles and colours their bars are built from, the item that follows the
// mouse, and the play screen's "buttons" window that carries their interface elements.
#pragma once

#include <cstdint>

#include "coreui/window.h"
#include "foundation/core/ptr.h"
#include "foundation/math/float2.h"
#include "foundation/math/float4.h"
#include "foundation/messaging/message.h"
#include "foundation/util/array.h"
#include "foundation/util/guid.h"
#include "foundation/util/string.h"
#include "game/entity.h"

class ShakeGameSupport {
public:
    /// Depth of an item that follows the mouse: in front of every scene entity.
    static constexpr float FollowDepth = 3000000.0f;

    /// The entity whose "Guid" is the id; null when there is none (no error).
    static RefPtr<Game::Entity> FindByGuid(const Guid& id);
    /// The entity whose "Name" is the text; null when there is none (no error).
    static RefPtr<Game::Entity> FindByName(const String& name);
    /// The entity's "Name", empty when it has none.
    static String NameOf(const Game::Entity* entity);
    static bool IsVisible(const Game::Entity* entity);

    /// Hands the message to the entity's dispatcher at once.
    static void SendTo(Game::Entity* entity, const RefPtr<Messaging::Message>& msg);
    /// SetVisibilityMsg with the entity's own "Guid".
    static void SetVisibility(Game::Entity* entity, bool visible);
    static void SetColour(Game::Entity* entity, const float4& colour);
    /// Moves the entity's translation to (x, y, FollowDepth, w) through UpdateTransform and
    /// writes the matrix back into its "Transform"; w is FollowDepth too when `depthInW`.
    static void FollowMouse(Game::Entity* entity, const float2& mouse, bool depthInW);
    /// Puts the entity on the scene input manager's exclusion list (once).
    static void ExcludeFromInput(const RefPtr<Game::Entity>& entity);

    static void SetTask(bool visible, bool enabled, bool opened);
    static void SetHint(bool visible, bool enabled);
    static void SetInfo(bool visible);
    static void SetSkip(bool visible, bool enabled, bool skipPending);
    /// The system cursor shown or hidden (type "default", no offset).
    static void SetCursor(bool visible);
    static void PlayEffect(const char* effect);
    /// Drops any item the interface cursor carries.
    static void ClearCursorItem();

    /// The mouse in virtual-screen pixels; (0, 0) without an input server.
    static float2 MousePosition();
    /// Seconds of game time of this frame (0 while the game time is paused).
    static float FrameTime();
    /// The text of the id from the texts manager; empty without one.
    static String Text(const Guid& id);
    /// The play screen's "buttons" window, which carries the games' elements; null while
    /// no play screen is up.
    static RefPtr<CoreUI::Window> ButtonsWindow();
    /// Removes the element from its parent when it is attached to one.
    static void RemoveFromParent(const RefPtr<CoreUI::Element>& element);

    /// A rectangle from the entity's "Transform" (top-left corner) and a float4 size
    /// attribute: its centre, size and depth. False, leaving the outputs, without entity.
    static bool ReadRect(const Game::Entity* entity, const Attr::AttrId& sizeAttr, float2& centre, float2& size,
                         float& depth);
    /// Red, green and blue from a "Colour" text "r.g.b.a" (0 to 255); false, leaving the
    /// output, when the entity has no such text or it does not split into four parts.
    static bool ReadColour(const Game::Entity* entity, float4& colour);
};
