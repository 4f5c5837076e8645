// Actions::DeleteEntity: deletes the entity named by "entity" from the level and the saved
// world, looked up again when it runs, so it acts on the level loaded then; a second run
// finds nothing.
#pragma once

#include "script/actions/actionentfromarg.h"

namespace Actions {

class DeleteEntity : public ActionEntFromArg {
    VANTRIS_DECLARE_CLASS(DeleteEntity)
    VANTRIS_DECLARE_MSGID

    DeleteEntity();
    ~DeleteEntity() override;

    bool Execute() override;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::DeleteEntity);
