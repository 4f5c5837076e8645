// GameTimeSource: the game's clock, a time source reached through its per-thread singleton
// entry. Its saved row is keyed by its class name, "GameTimeSource". Final: the frame's
// time update through Instance() is a direct, inlined call.
#pragma once

#include "foundation/core/singleton.h"
#include "game/win32timesource.h"

class GameTimeSource final : public Win32TimeSource {
    VANTRIS_DECLARE_CLASS(GameTimeSource)
    VANTRIS_DECLARE_SINGLETON(GameTimeSource)

public:
    GameTimeSource();
    ~GameTimeSource() override;
};

VANTRIS_REGISTER_CLASS(GameTimeSource);
