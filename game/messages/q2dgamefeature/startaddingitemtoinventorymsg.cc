/*
 * Registers the inventory add message and its message id, and gives its fields defaults.
 */
#include "game/messages/q2dgamefeature/startaddingitemtoinventorymsg.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::StartAddingItemToInventoryMsg, "MSII", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::StartAddingItemToInventoryMsg)

namespace Q2DGameFeature {

// Position, every size, the glow offset, both flags and extraValue start at zero or false; the
// Guid and String fields keep their own defaults.
StartAddingItemToInventoryMsg::StartAddingItemToInventoryMsg()
    : position(float4(0.0f, 0.0f, 0.0f, 0.0f)),
      graphicsSize(float2(0.0f, 0.0f)),
      normalSize(float2(0.0f, 0.0f)),
      pictoSize(float2(0.0f, 0.0f)),
      glowSize(float2(0.0f, 0.0f)),
      bigSize(float2(0.0f, 0.0f)),
      glowOffset(float2(0.0f, 0.0f)),
      toCursor(false),
      isNew(false),
      extraValue(0),
      found(false) {}

}  // namespace Q2DGameFeature
