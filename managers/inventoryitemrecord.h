// InventoryItemRecord: one carried item as the inventory manager keeps it and announces it
// to the inventory views: its pictures, names, place in the scene and the sizes of its
// models. A plain value; the inventory holds its records by value.
#pragma once

#include "foundation/math/float2.h"
#include "foundation/math/float4.h"
#include "foundation/util/guid.h"
#include "foundation/util/string.h"

struct InventoryItemRecord {
    Guid guid;
    String graphics;  // Q2DGraphics, the scene model
    String bigGraphics;  // Q2DItemBigGraphics
    String glowGraphics;  // Q2DItemGlowGraphics
    String pictoGraphics;  // Q2DItemPictoGraphics, the inventory picture
    String name;  // Name
    String displayName;  // the text of NormalName, or of NameInMiniGame when that is set
    String clickMask;  // Q2DInputClickMask
    float4 position = float4(0.0f, 0.0f, 0.0f, 0.0f);  // translation row of Transform
    float2 graphicsSize = float2(0.0f, 0.0f);
    float2 bigSize = float2(0.0f, 0.0f);
    float2 glowSize = float2(0.0f, 0.0f);
    float2 pictoSize = float2(0.0f, 0.0f);
    float2 extraSize = float2(0.0f, 0.0f);  // carried for the views, never set here
    float2 normalSize = float2(0.0f, 0.0f);  // NormalSize x and y
    float2 glowOffset = float2(0.0f, 0.0f);  // GlowOffset x and y
    bool restored = false;  // read back from the saved inventory
    String kind = "Item";  // "Item" or "HOItem"
    int32_t extraValue = 0;  // carried into the announcement, never set here
    bool extraFlag = true;  // carried, never read here
    String hintMsg;  // HintMsg of the item's entity
};
