// The game itself for benchmarks that run it frame by frame: the built demo content (or
// VANTRIS_CONTENT_HOME), no window (the null display back end), no sound device, and a
// fresh temporary folder for the player's data.
#pragma once

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "app/gameapp.h"
#include "game/gameserver.h"
#include "tests/support/tempdir.h"

namespace BenchGame {

/// The content home: VANTRIS_CONTENT_HOME, or the build's "home" beside the program's folder.
inline std::string ContentHome() {
    const char* env = std::getenv("VANTRIS_CONTENT_HOME");
    if (env && env[0]) return env;
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "home").string();
}

/// Runs the game server's frame `count` times.
inline void Frames(int count) {
    for (int i = 0; i < count; i++) Game::GameServer::Instance()->OnFrame();
}

/// Runs frames until `condition` holds; false when 30 s of them did not bring it.
template <class Condition>
bool FramesUntil(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

/// Opens the game on `home` with a new player folder, and runs its first two frames; null
/// when it does not open.
inline GameApp* Open(const std::string& home) {
    const std::string folder = TestSupport::RunTempFolder().string();
    setenv("VANTRIS_HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    setenv("VANTRIS_DISPLAY", "null", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("VANTRIS_NO_MESSAGE_BOX", "1", 1);
    auto* game = new GameApp();
    game->SetCmdLineArgs(CmdLine(String("")));
    if (!game->Open()) return nullptr;
    Frames(2);
    return game;
}

}  // namespace BenchGame
