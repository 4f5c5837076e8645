// MiniGameModelPicture: what a mini-game needs of a scene model to draw it as an interface
// element: its texture, size, centre on the virtual screen and texture rectangle. The model
// ("qmdl:<name>.qmdl") is loaded at once, read and unloaded again; its texture is asked
// for at the UI renderer so the element can draw it in the same frame.
#pragma once

#include "foundation/math/float2.h"
#include "foundation/math/float4.h"
#include "foundation/util/string.h"

struct MiniGameModelPicture {
    String texture;
    float2 size = float2(0.0f, 0.0f);
    /// The model's position plus half its size; (0, 0) when the position has a negative
    /// coordinate.
    float2 centre = float2(0.0f, 0.0f);
    /// (u, v) of the first corner, (u, v) of the third.
    float4 uv = float4(0.0f, 0.0f, 0.0f, 0.0f);

    /// Reads the model of the name; false (the picture left empty) when it cannot be loaded.
    bool Load(const String& modelName);
};
