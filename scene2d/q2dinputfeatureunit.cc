/*
 * Runs the 2D input feature: activation creates and attaches an input manager, deactivation drops
 * it after the base class, and each load ends by having that manager pack its hit tables.
 */
#include "scene2d/q2dinputfeatureunit.h"

VANTRIS_IMPLEMENT_CLASS(Q2DInputFeatureUnit, "WIFU", FeatureUnit)
VANTRIS_IMPLEMENT_SINGLETON(Q2DInputFeatureUnit)

Q2DInputFeatureUnit::Q2DInputFeatureUnit() { VANTRIS_CONSTRUCT_SINGLETON }

Q2DInputFeatureUnit::~Q2DInputFeatureUnit() { VANTRIS_DESTRUCT_SINGLETON }

void Q2DInputFeatureUnit::OnActivate() {
    inputManager_ = Q2DInputManager::Create();
    AttachManager(inputManager_.Cast<Game::Manager>());
    FeatureUnit::OnActivate();
}

void Q2DInputFeatureUnit::OnDeactivate() {
    FeatureUnit::OnDeactivate();
    inputManager_ = nullptr;
}

void Q2DInputFeatureUnit::OnAfterLoad() {
    FeatureUnit::OnAfterLoad();
    // The manager exists only between OnActivate and OnDeactivate, so a load outside that span
    // skips the packing.
    if (inputManager_) inputManager_->PrepareHitTables();
}
