// The stage the scene entity properties put their scene entities on: "worldstage" of the 2D
// graphics feature unit, or null while that unit is not active.
#pragma once

#include "scene2d/q2dgraphicsfeatureunit.h"
#include "scene2d/q2dstage.h"

namespace Q2DGameFeature {

inline Q2D::Q2DStage* WorldStage() {
    if (!Q2DGraphicsFeatureUnit::HasInstance()) return nullptr;
    return Q2DGraphicsFeatureUnit::Instance()->GetWorldStage().Get();
}

}  // namespace Q2DGameFeature
