/*
 * Runs the 2D game feature's manager lifetime. Activation attaches the managers that the factory
 * manager creates for this unit before the base activation runs. Deactivation runs the base
 * deactivation first, then empties the list, and ResetManagers passes a game reset to each
 * attached manager.
 */
#include "scene2d/q2dgamefeatureunit.h"

#include "game/factorymanager.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeatureUnit, "FWGX", FeatureUnit)
VANTRIS_IMPLEMENT_SINGLETON(Q2DGameFeatureUnit)

Q2DGameFeatureUnit::Q2DGameFeatureUnit() { VANTRIS_CONSTRUCT_SINGLETON }

Q2DGameFeatureUnit::~Q2DGameFeatureUnit() { VANTRIS_DESTRUCT_SINGLETON }

void Q2DGameFeatureUnit::OnActivate() {
    if (FactoryManager::HasInstance()) {
        Array<RefPtr<Game::Manager>> created = FactoryManager::Instance()->CreateManagers("Q2DGameFeatureUnit");
        for (int32_t i = 0; i < created.Size(); i++) AttachManager(created[i]);
    }
    FeatureUnit::OnActivate();
}

void Q2DGameFeatureUnit::OnDeactivate() {
    FeatureUnit::OnDeactivate();
    // Clearing the list means the next activation creates fresh managers instead of reusing these.
    managers_.Clear();
    ManagersChanged();
}

void Q2DGameFeatureUnit::ResetManagers() {
    for (int32_t i = 0; i < managers_.Size(); i++) managers_[i]->OnResetGame();
}
