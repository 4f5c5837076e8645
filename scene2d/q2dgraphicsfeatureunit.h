// Q2DGraphicsFeatureUnit: the 2D graphics feature. On activation it creates and opens
// the scene server and its one stage, "worldstage", which it hands to everything that
// puts entities on screen; its end-of-frame pass runs the scene's update and render
// passes before its managers' end-of-frame hooks. After a level loads, the stage's first
// render pass runs at once and its records go to the renderer, under the loading screen.
#pragma once

#include "foundation/core/singleton.h"
#include "game/featureunit.h"
#include "scene2d/q2dserver.h"
#include "scene2d/q2dstage.h"

class Q2DGraphicsFeatureUnit : public FeatureUnit {
    VANTRIS_DECLARE_CLASS(Q2DGraphicsFeatureUnit)
    VANTRIS_DECLARE_SINGLETON(Q2DGraphicsFeatureUnit)

public:
    Q2DGraphicsFeatureUnit();
    ~Q2DGraphicsFeatureUnit() override;

    void OnActivate() override;
    void OnDeactivate() override;
    void OnAfterLoad() override;
    void OnEndFrame() override;

    const RefPtr<Q2D::Q2DServer>& GetSceneServer() const { return sceneServer_; }
    const RefPtr<Q2D::Q2DStage>& GetWorldStage() const { return worldStage_; }

private:
    RefPtr<Q2D::Q2DServer> sceneServer_;
    RefPtr<Q2D::Q2DStage> worldStage_;
};

VANTRIS_REGISTER_CLASS(Q2DGraphicsFeatureUnit);
