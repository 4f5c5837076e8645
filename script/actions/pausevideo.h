// Actions::PauseVideo: pauses the video of the entity named by "video" (PauseVideo to it);
// "entity" is not read.
#pragma once

#include "script/actions/actionentfromarg.h"

namespace Actions {

class PauseVideo : public ActionEntFromArg {
    VANTRIS_DECLARE_CLASS(PauseVideo)
    VANTRIS_DECLARE_MSGID

    PauseVideo();
    ~PauseVideo() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;

    Guid videoEntity;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::PauseVideo);
