// Actions::Move: plays the fixed 4-second circling motion on its entity through the
// graphics property and always waits for it to end.
#pragma once

#include "script/actions/actionentfromarg.h"

namespace Actions {

class Move : public ActionEntFromArg {
    VANTRIS_DECLARE_CLASS(Move)
    VANTRIS_DECLARE_MSGID

    Move();
    ~Move() override;

    bool Execute() override;

    bool started;
    Guid animationId;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::Move);
