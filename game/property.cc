#include "game/property.h"

#include "foundation/core/debug.h"
#include "game/entity.h"

VANTRIS_IMPLEMENT_CLASS(Game::Property, "GAPR", Messaging::Port)

namespace Game {

Property::Property() : isActive_(false) {}

Property::~Property() = default;

void Property::DeclareAttributes() {}

void Property::RegisterFrameCallbacks() {}

void Property::OnActivate() { isActive_ = true; }

void Property::OnDeactivate() { isActive_ = false; }

void Property::OnLoad() {}

void Property::OnStart() {}

void Property::OnSave() {}

void Property::OnSaveKeepingLevel() { OnSave(); }

void Property::OnBeginFrame() { Error("Property::OnBeginFrame() called (callback setup error?)"); }

void Property::OnMoveBefore() { Error("Property::OnMoveBefore() called (callback setup error?)"); }

void Property::OnMoveAfter() { Error("Property::OnMoveAfter() called (callback setup error?)"); }

void Property::OnRender() { Error("Property::OnRender() called (callback setup error?)"); }

void Property::OnRenderDebug() { Error("Property::OnRenderDebug() called (callback setup error?)"); }

void Property::OnLoseActivity() { Error("Property::OnLoseActivity() called (callback setup error?)"); }

void Property::OnGainActivity() { Error("Property::OnGainActivity() called (callback setup error?)"); }

void Property::SetEntity(const RefPtr<Entity>& entity) { entity_ = entity; }

void Property::ClearEntity() { entity_ = nullptr; }

}  // namespace Game
