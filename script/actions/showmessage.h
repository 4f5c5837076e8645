// Actions::ShowMessage: opens the message window for one text and keeps its sequence
// waiting until that window has closed (or no window could be opened). Run again, it opens
// the window again.
#pragma once

#include "foundation/math/float2.h"
#include "script/actions/actionentfromarg.h"

namespace Actions {

class ShowMessage : public ActionEntFromArg {
    VANTRIS_DECLARE_CLASS(ShowMessage)
    VANTRIS_DECLARE_MSGID

    ShowMessage();
    ~ShowMessage() override;

    /// No forwarder: the action does not listen to an entity.
    void OnActivate() override;
    void OnDeactivate() override;
    bool Execute() override;
    /// "id", "x" and "y" (both or neither), "tail", "category"; "entity" is not read.
    void ParseArgs(const CmdLine& args) override;
    void OnForwarderCreated() override;

    Guid textId;
    /// 0 idle, 1 waiting for the window to close.
    int32_t runState;
    int32_t windowNumber;
    float2 position;
    String tail;
    String category;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::ShowMessage);
