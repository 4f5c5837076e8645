#include "script/actions/setenable.h"

#include "scene2d/q2dinputproperty.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::SetEnable, "ASEE", Actions::ActionEntFromArg)
VANTRIS_IMPLEMENT_MSGID(Actions::SetEnable)

namespace Actions {

namespace {

// The scene's input property carries out the enable command; it reads the flag here.
bool ReadState(const Messaging::Message* msg) { return static_cast<const SetEnable*>(msg)->state; }
const bool flagReaderRegistered = (Q2DInputFeature::Q2DInputProperty::SetEnableFlagReader(&ReadState), true);

}  // namespace

SetEnable::SetEnable() : state(false), isInternal(false) {}

SetEnable::~SetEnable() = default;

void SetEnable::ParseArgs(const CmdLine& args) {
    ActionEntFromArg::ParseArgs(args);
    Script::ScriptArgs::Read(args, "state", state);
}

bool SetEnable::Execute() {
    if (entity && entity->IsActive()) Perform();
    return false;
}

void SetEnable::Finish() { Perform(); }

}  // namespace Actions
