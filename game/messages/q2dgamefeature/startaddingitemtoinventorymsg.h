// Q2DGameFeature::StartAddingItemToInventoryMsg: a game message.
// Announces an item record entering the inventory list, with everything the
// interface needs to show it; the inventory manager sends it through its dispatcher.
#pragma once

#include "foundation/math/float2.h"
#include "foundation/math/float4.h"
#include "foundation/messaging/message.h"
#include "foundation/util/guid.h"
#include "foundation/util/string.h"

namespace Q2DGameFeature {

class StartAddingItemToInventoryMsg : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(StartAddingItemToInventoryMsg)
    VANTRIS_DECLARE_MSGID

    StartAddingItemToInventoryMsg();

    ::Guid itemGuid;
    ::String displayName;  // shown name: NormalName's text, or NameInMiniGame's when set
    ::String name;  // Name
    ::String graphics;  // Q2DGraphics
    ::String pictoGraphics;  // Q2DItemPictoGraphics
    ::String bigGraphics;  // Q2DItemBigGraphics
    ::String glowGraphics;  // Q2DItemGlowGraphics
    float4 position;  // translation row of the item's Transform
    float2 graphicsSize;  // size of the Q2DGraphics model
    float2 normalSize;  // NormalSize x and y
    float2 pictoSize;
    float2 glowSize;
    float2 bigSize;
    float2 glowOffset;  // GlowOffset x and y
    bool toCursor;  // put the item on the mouse cursor
    bool isNew;  // given by a script or message, not picked up or restored
    ::String clickMask;  // Q2DInputClickMask
    ::String kind;  // "Item" or "HOItem"
    int32_t extraValue;  // carried from the record for the views
    bool found;  // the record was restored from the saved inventory
    ::String hintText;  // HintMsg
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::StartAddingItemToInventoryMsg);
