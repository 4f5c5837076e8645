#include "game/featureunit.h"

#include "game/gameserver.h"

VANTRIS_IMPLEMENT_CLASS(FeatureUnit, "GAFE", Core::RefCounted)

FeatureUnit::FeatureUnit() : managers_(0, 8), isActive_(false) {}

FeatureUnit::~FeatureUnit() {}

void FeatureUnit::OnActivate() { isActive_ = true; }

void FeatureUnit::OnDeactivate() {
    while (!managers_.IsEmpty()) {
        RefPtr<Game::Manager> manager = managers_[0];
        manager->OnDeactivate();
        // The manager's own deactivation may already have detached it.
        if (!managers_.IsEmpty() && managers_[0] == manager) managers_.EraseIndex(0);
        ManagersChanged();
    }
    args_.Clear();
    isActive_ = false;
}

void FeatureUnit::ForEachManager(void (Game::Manager::*hook)()) {
    const int32_t count = managers_.Size();
    // Managers attached during the pass wait for the next one; a manager removed during the
    // pass shortens the list, so the index is checked against the live size as well.
    for (int32_t i = 0; i < count && i < managers_.Size(); i++) {
        RefPtr<Game::Manager> manager = managers_[i];  // stays alive through its own hook
        (manager.Get()->*hook)();
    }
}

void FeatureUnit::OnLoad() { ForEachManager(&Game::Manager::OnLoad); }

void FeatureUnit::OnAfterLoad() {}

void FeatureUnit::OnStart() { ForEachManager(&Game::Manager::OnStart); }

void FeatureUnit::OnSave() { ForEachManager(&Game::Manager::OnSave); }

void FeatureUnit::OnSaveKeepingLevel() { ForEachManager(&Game::Manager::OnSaveKeepingLevel); }

void FeatureUnit::OnBeginFrame() { ForEachManager(&Game::Manager::OnBeginFrame); }

void FeatureUnit::OnFrame() { ForEachManager(&Game::Manager::OnFrame); }

void FeatureUnit::OnEndFrame() { ForEachManager(&Game::Manager::OnEndFrame); }

void FeatureUnit::OnRenderDebug() { ForEachManager(&Game::Manager::OnRenderDebug); }

void FeatureUnit::AttachManager(const RefPtr<Game::Manager>& manager) {
    manager->OnActivate();
    managers_.Append(manager);
    ManagersChanged();
}

void FeatureUnit::RemoveManager(const RefPtr<Game::Manager>& manager) {
    const int32_t index = managers_.FindIndex(manager);
    if (index == -1) return;
    RefPtr<Game::Manager> keep = manager;
    keep->OnDeactivate();
    // Look again: the deactivation may have changed the list.
    const int32_t now = managers_.FindIndex(keep);
    if (now != -1) managers_.EraseIndex(now);
    ManagersChanged();
}

void FeatureUnit::ManagersChanged() {
    if (Game::GameServer::HasInstance()) Game::GameServer::Instance()->ForgetManagerLookups();
}
