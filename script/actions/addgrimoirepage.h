// Actions::AddGrimoirePage: adds a page to the grimoire: a message to the interface
// manager. "entity" is not read.
#pragma once

#include "script/actions/actionentfromarg.h"

namespace Actions {

class AddGrimoirePage : public ActionEntFromArg {
    VANTRIS_DECLARE_CLASS(AddGrimoirePage)
    VANTRIS_DECLARE_MSGID

    AddGrimoirePage();
    ~AddGrimoirePage() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;

    Guid id;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::AddGrimoirePage);
