/*
 * Passes each Clicked message that reaches the attached dispatcher on to the game's HandleMessage,
 * and drops it once the game pointer has been cleared.
 */
#include "minigames/microclickrelay.h"

#include "game/messages/q2dinputfeature/clicked.h"
#include "minigames/minigame.h"

VANTRIS_IMPLEMENT_CLASS(MicroClickRelay, "MCLR", Messaging::Port)

MicroClickRelay::MicroClickRelay() : game(nullptr) {}

MicroClickRelay::~MicroClickRelay() = default;

void MicroClickRelay::RegisterAcceptedMessages() {
    RegisterMessage(Q2DInputFeature::Clicked::Id);
    Messaging::Port::RegisterAcceptedMessages();
}

void MicroClickRelay::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (game != nullptr && msg->CheckId(Q2DInputFeature::Clicked::Id)) game->HandleMessage(msg);
}
