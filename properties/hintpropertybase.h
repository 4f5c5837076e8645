// HintPropertyBase: makes a scene entity a target of the hint system. A Q2DGameFeature::Hint
// handed to the entity is always taken (its handled flag tells the sender that a hint was
// shown) and, unless the previous one still plays, starts the one-shot effect
// "hint_end_global" centred on the entity in the interface layer above the scene.
//
// The effect goes on the canvas of the window "playscreen" of the play screen's view
// container, a later library reached by name ("ViewContainer", Script::ViewContainerPartner)
// through Script::Partners; without it, or without that window, hints are taken without an
// effect. Q2DGameFeature::HintProperty is the registered class.
#pragma once

#include <cstdint>

#include "game/property.h"

class HintPropertyBase : public Game::Property {
public:
    static constexpr const char* EffectName = "hint_end_global";
    static constexpr const char* PlayScreenWindow = "playscreen";

    HintPropertyBase();
    ~HintPropertyBase() override;

    void RegisterAcceptedMessages() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    void DeclareAttributes() override;
    void RegisterFrameCallbacks() override;
    /// Looks for the play screen's window.
    void OnActivate() override;
    void OnDeactivate() override;
    /// Forgets the effect once it has ended, so that the next hint starts a new one.
    void OnBeginFrame() override;

    bool HasPlayScreenWindow() const { return playScreenWindow; }
    /// The playing effect's handle, 0 while none plays.
    int32_t GetHintEffect() const { return hintEffect; }

private:
    void StartHintEffect(const RefPtr<Messaging::Message>& msg);

    bool playScreenWindow;
    int32_t hintEffect;
};
