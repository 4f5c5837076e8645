// Conditions::IsHotSpotFeeded: fires when its hotspot reports a placement whose fed items
// include every item of "items" (any placement without "items"). It takes the placement
// over (handled flag) and plays the placed-right sound for a fresh placement unless
// "usedefaulteffects" is false.
#pragma once

#include "script/conditions/conditionentfromarg.h"

namespace Conditions {

class IsHotSpotFeeded : public ConditionEntFromArg {
    VANTRIS_DECLARE_CLASS(IsHotSpotFeeded)
    VANTRIS_DECLARE_MSGID

    IsHotSpotFeeded();
    ~IsHotSpotFeeded() override;

    /// "entity" must name an entity of the level (fatal otherwise).
    void ParseArgs(const CmdLine& args) override;
    void RegisterMessages() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    bool Evaluate() override;

    bool fired;
    bool useDefaultEffects;
    Array<Guid> items;
};

}  // namespace Conditions

VANTRIS_REGISTER_CLASS(Conditions::IsHotSpotFeeded);
