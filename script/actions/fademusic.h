// Actions::FadeMusic: fades the music louder or softer by "percent" (a message to the
// sound manager).
#pragma once

#include "script/actions/action.h"

namespace Actions {

class FadeMusic : public Action {
    VANTRIS_DECLARE_CLASS(FadeMusic)
    VANTRIS_DECLARE_MSGID

    FadeMusic();
    ~FadeMusic() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;

    bool louder;
    int32_t percent;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::FadeMusic);
