// Q2DInputFeatureUnit: the 2D input feature. On activation it creates the scene's input
// manager and attaches it, so the mouse reaches the scene entities once per frame. After a
// level load it has the manager pack its hit tables, under the loading screen.
#pragma once

#include "foundation/core/singleton.h"
#include "game/featureunit.h"
#include "scene2d/q2dinputmanager.h"

class Q2DInputFeatureUnit : public FeatureUnit {
    VANTRIS_DECLARE_CLASS(Q2DInputFeatureUnit)
    VANTRIS_DECLARE_SINGLETON(Q2DInputFeatureUnit)

public:
    Q2DInputFeatureUnit();
    ~Q2DInputFeatureUnit() override;

    void OnActivate() override;
    void OnDeactivate() override;
    void OnAfterLoad() override;

    const RefPtr<Q2DInputManager>& GetInputManager() const { return inputManager_; }

private:
    RefPtr<Q2DInputManager> inputManager_;
};

VANTRIS_REGISTER_CLASS(Q2DInputFeatureUnit);
