// MicroClickRelay: hands the clicks on a Micro game's click entity to the game. The scene
// delivers a click only to the clicked entity's dispatcher, and no property of the demo's
// categories passes it on to the mini-games manager, so the game listens there itself
// while it runs (a click that also arrives through the manager counts once).
#pragma once

#include "foundation/messaging/port.h"

class MiniGame;

class MicroClickRelay : public Messaging::Port {
    VANTRIS_DECLARE_CLASS(MicroClickRelay)
public:
    MicroClickRelay();
    ~MicroClickRelay() override;

    void RegisterAcceptedMessages() override;
    /// A click goes to the game while one is set.
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;

    /// Not owned: the game clears it before it lets the relay go.
    MiniGame* game;
};
