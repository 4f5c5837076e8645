// Actions::StartCharacterVideo: makes a character entity play one of its videos (SetVideo
// to the character). A character Guid that names no entity is fatal. Finish plays it too.
#pragma once

#include "script/actions/action.h"

namespace Actions {

class StartCharacterVideo : public Action {
    VANTRIS_DECLARE_CLASS(StartCharacterVideo)
    VANTRIS_DECLARE_MSGID

    StartCharacterVideo();
    ~StartCharacterVideo() override;

    bool Execute() override;
    void Finish() override;
    void ParseArgs(const CmdLine& args) override;

    Guid character;
    String video;
    bool returnToIdle;
    bool faded;

private:
    void Play(bool withFade);
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::StartCharacterVideo);
