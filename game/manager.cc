#include "game/manager.h"

// Registered under the port's record: the registry sees a manager as a port, while its
// state and routing are those of a dispatcher.
VANTRIS_IMPLEMENT_CLASS(Game::Manager, "GAMA", Messaging::Port)

namespace Game {

Manager::Manager() : isActive_(false) {}

Manager::~Manager() {}

void Manager::OnActivate() { isActive_ = true; }

void Manager::OnDeactivate() { isActive_ = false; }

void Manager::OnBeginFrame() {}

void Manager::OnFrame() {}

void Manager::OnEndFrame() {}

void Manager::OnLoad() {}

void Manager::OnSave() {}

void Manager::OnSaveKeepingLevel() { OnSave(); }

void Manager::OnStart() {}

void Manager::OnRenderDebug() {}

void Manager::OnResetGame() {}

}  // namespace Game
