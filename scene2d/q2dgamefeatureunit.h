// Q2DGameFeatureUnit: the 2D game feature. On activation it creates the managers that the
// blueprints file lists for "Q2DGameFeatureUnit" (created by class name, in file order)
// and attaches them; ResetManagers lets each drop its per-game data.
#pragma once

#include "foundation/core/singleton.h"
#include "game/featureunit.h"

class Q2DGameFeatureUnit : public FeatureUnit {
    VANTRIS_DECLARE_CLASS(Q2DGameFeatureUnit)
    VANTRIS_DECLARE_SINGLETON(Q2DGameFeatureUnit)

public:
    Q2DGameFeatureUnit();
    ~Q2DGameFeatureUnit() override;

    void OnActivate() override;
    void OnDeactivate() override;
    /// OnResetGame of every attached manager, in attach order.
    void ResetManagers();
};

VANTRIS_REGISTER_CLASS(Q2DGameFeatureUnit);
