// Conditions::HotSpotWrongPlaced: fires when one of the items of "item" is placed on its
// hotspot where it does not belong; it takes the placement over (handled flag) and plays
// the placed-wrong sound unless "usedefaulteffects" is false.
#pragma once

#include "script/conditions/conditionentfromarg.h"

namespace Conditions {

class HotSpotWrongPlaced : public ConditionEntFromArg {
    VANTRIS_DECLARE_CLASS(HotSpotWrongPlaced)
    VANTRIS_DECLARE_MSGID

    HotSpotWrongPlaced();
    ~HotSpotWrongPlaced() override;

    /// "entity" must name an entity of the level (fatal otherwise).
    void ParseArgs(const CmdLine& args) override;
    void RegisterMessages() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    bool Evaluate() override;

    bool fired;
    Array<Guid> items;
    bool useDefaultEffects;
};

}  // namespace Conditions

VANTRIS_REGISTER_CLASS(Conditions::HotSpotWrongPlaced);
