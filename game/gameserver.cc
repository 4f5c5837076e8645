/*
 * Drives the attached feature units through activation, start, load, save, every frame and
 * closing, always in attach order. It also keeps the answers of FindManager per name until
 * ForgetManagerLookups drops them. A static generation counter moves on whenever those answers are
 * dropped or a server is made or destroyed, so callers can hold results across servers.
 */
#include "game/gameserver.h"

#include <cstring>

#include "foundation/core/factory.h"

VANTRIS_IMPLEMENT_CLASS(Game::GameServer, "GMSV", Core::RefCounted)

namespace Game {

VANTRIS_IMPLEMENT_SINGLETON(GameServer)

std::atomic<uint64_t> GameServer::managersGeneration_{1};

GameServer::GameServer() : isOpen_(false), isStarted_(false), quitRequested_(false) {
    VANTRIS_CONSTRUCT_SINGLETON
    managersGeneration_.fetch_add(1, std::memory_order_relaxed);
}

GameServer::~GameServer() {
    // Closing from the destructor still deactivates any units left attached.
    if (isOpen_) Close();
    managersGeneration_.fetch_add(1, std::memory_order_relaxed);
    VANTRIS_DESTRUCT_SINGLETON
}

void GameServer::ForgetManagerLookups() {
    managerLookups_.clear();
    managersGeneration_.fetch_add(1, std::memory_order_relaxed);
}

bool GameServer::Open() {
    isOpen_ = true;
    return true;
}

void GameServer::Close() {
    while (!featureUnits_.IsEmpty()) {
        RefPtr<FeatureUnit> unit = featureUnits_[0];
        unit->OnDeactivate();
        // The unit's own deactivation may already have removed it, so index 0 is erased only if it
        // still holds this unit.
        if (!featureUnits_.IsEmpty() && featureUnits_[0] == unit) featureUnits_.EraseIndex(0);
        ForgetManagerLookups();
    }
    isOpen_ = false;
}

void GameServer::ForEachUnit(void (FeatureUnit::*hook)(), int32_t count) {
    // A unit removed during a pass shortens the list: check the live size too.
    for (int32_t i = 0; i < count && i < featureUnits_.Size(); i++) {
        RefPtr<FeatureUnit> unit = featureUnits_[i];  // stays alive through its own hook
        (unit.Get()->*hook)();
    }
}

bool GameServer::Start() {
    ForEachUnit(&FeatureUnit::OnStart, featureUnits_.Size());
    isStarted_ = true;
    return true;
}

void GameServer::Stop() { isStarted_ = false; }

void GameServer::OnFrame() {
    // A unit attached during a pass joins with the next frame.
    const int32_t count = featureUnits_.Size();
    ForEachUnit(&FeatureUnit::OnBeginFrame, count);
    ForEachUnit(&FeatureUnit::OnFrame, count);
    ForEachUnit(&FeatureUnit::OnEndFrame, count);
}

void GameServer::Load() {
    ForEachUnit(&FeatureUnit::OnLoad, featureUnits_.Size());
    // The size is read again here, so a unit attached during OnLoad still gets OnAfterLoad.
    ForEachUnit(&FeatureUnit::OnAfterLoad, featureUnits_.Size());
}

void GameServer::Save() { ForEachUnit(&FeatureUnit::OnSave, featureUnits_.Size()); }

void GameServer::SaveKeepingLevel() { ForEachUnit(&FeatureUnit::OnSaveKeepingLevel, featureUnits_.Size()); }

void GameServer::AttachFeatureUnit(const RefPtr<FeatureUnit>& unit) {
    // The outer value is saved and restored so that a unit attaching another during its OnActivate
    // leaves the right unit active afterwards.
    FeatureUnit* outer = activatingUnit_;
    activatingUnit_ = unit.Get();
    unit->OnActivate();
    activatingUnit_ = outer;
    featureUnits_.Append(unit);
    ForgetManagerLookups();
}

void GameServer::RemoveFeatureUnit(const RefPtr<FeatureUnit>& unit) {
    if (featureUnits_.FindIndex(unit) == -1) return;
    // The extra reference keeps the unit alive through its OnDeactivate, even if that erases it
    // from the list.
    RefPtr<FeatureUnit> keep = unit;
    keep->OnDeactivate();
    const int32_t index = featureUnits_.FindIndex(keep);
    if (index != -1) featureUnits_.EraseIndex(index);
    ForgetManagerLookups();
}

bool GameServer::HasFeatureUnit(const String& className) const { return FindFeatureUnit(className).IsValid(); }

RefPtr<FeatureUnit> GameServer::FindFeatureUnit(const String& className) const {
    for (const RefPtr<FeatureUnit>& unit : featureUnits_) {
        // Exact match on the registered class name; unlike FindManager, derived classes do not
        // match.
        if (unit->GetTypeRecord()->GetName() == className) return unit;
    }
    return nullptr;
}

Manager* GameServer::FindManager(const char* className) {
    for (const ManagerLookup& lookup : managerLookups_) {
        // Cheap pass first: a hit needs the same pointer and the same text.
        if (lookup.namePointer == className && lookup.name == className) return lookup.manager;
    }
    for (ManagerLookup& lookup : managerLookups_) {
        if (lookup.name == className) {
            lookup.namePointer = className;
            return lookup.manager;
        }
    }
    // An unregistered name is not kept: its class may still be registered later.
    const Rtti* wanted = Factory::Instance()->FindRtti(String(className));
    // Found or not, the answer is kept once the class is registered, so a miss stays null until
    // the next ForgetManagerLookups.
    if (wanted == nullptr) return nullptr;
    Manager* found = nullptr;
    // Units are searched in attach order, and managers within each unit in attach order; the first
    // IsA match stops both loops.
    for (int32_t u = 0; u < featureUnits_.Size() && found == nullptr; u++) {
        const Array<RefPtr<Manager>>& managers = featureUnits_[u]->GetManagers();
        for (int32_t m = 0; m < managers.Size(); m++) {
            if (managers[m]->IsA(*wanted)) {
                found = managers[m].Get();
                break;
            }
        }
    }
    managerLookups_.push_back(ManagerLookup{className, className, found});
    return found;
}

}  // namespace Game
