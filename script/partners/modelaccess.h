// Script::ModelAccess: the four corners and texture coordinates of an entity's first
// scene object, which the texture-scroll and wipe actions read and rewrite frame by frame.
// The graphics property of the scene layer implements it.
#pragma once

#include "foundation/math/float2.h"
#include "foundation/math/float4.h"

namespace Script {

class ModelAccess {
public:
    virtual ~ModelAccess() = default;
    /// False when there is no scene object with a model.
    virtual bool GetUVs(float2 uvs[4]) const = 0;
    virtual bool GetCorners(float4 corners[4]) const = 0;
    virtual void SetUVs(const float2 uvs[4]) = 0;
    virtual void SetCorners(const float4 corners[4]) = 0;
};

}  // namespace Script
