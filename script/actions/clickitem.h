// Actions::ClickItem: acts as a player's click on its entity: a Clicked message (in the
// scene, not the inventory) to the entity, when it is active.
#pragma once

#include "script/actions/actionentfromarg.h"

namespace Actions {

class ClickItem : public ActionEntFromArg {
    VANTRIS_DECLARE_CLASS(ClickItem)
    VANTRIS_DECLARE_MSGID

    ClickItem();
    ~ClickItem() override;

    bool Execute() override;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::ClickItem);
