// ScriptMiniGame: the game registered as "Script": no board and no win rule of its own.
// The level's scripts do the playing; the game keeps its state and the skip button, and
// ends on a skip click or when a script finishes it. Created for rows named "script" or
// of type "script". (The C++ name differs from the registered one: "Script" is the script
// system's namespace.)
#pragma once

#include "minigames/minigame.h"

class ScriptMiniGame : public MiniGame {
    VANTRIS_DECLARE_CLASS(ScriptMiniGame)
public:
    ScriptMiniGame();
    ~ScriptMiniGame() override;

    /// The base start, then any item on the interface cursor is dropped.
    void Start() override;
    /// A skip click finishes the game; every other message is ignored.
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    /// Shows the skip button, telling the interface whether the game was just started.
    void OnLevelLoaded() override;
};

VANTRIS_REGISTER_CLASS(ScriptMiniGame);
