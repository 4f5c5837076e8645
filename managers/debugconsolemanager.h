// DebugConsoleManager: a developer overlay that names the current level: a translucent
// black band across the top of the screen with a green text line. The overlay is built at
// activation and its text follows every level load; nothing puts it on a stage, so a
// normal run never draws it.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/core/singleton.h"
#include "foundation/util/string.h"
#include "game/manager.h"
#include "scene2d/q2dquad.h"
#include "scene2d/q2dtext.h"

class DebugConsoleManager : public Game::Manager {
    VANTRIS_DECLARE_CLASS(DebugConsoleManager)
    VANTRIS_DECLARE_SINGLETON(DebugConsoleManager)

public:
    DebugConsoleManager();
    ~DebugConsoleManager() override;

    /// Builds the band and the text line.
    void OnActivate() override;
    /// Takes the band and the text off the world stage when they are on it, then drops the
    /// band (the text stays until the manager goes).
    void OnDeactivate() override;
    void OnFrame() override;
    /// The text becomes the name of the level just loaded.
    void OnLoad() override;
    void OnSave() override;

    const RefPtr<Q2D::Q2DQuad>& GetOverlayQuad() const { return overlayQuad; }
    const RefPtr<Q2D::Q2DText>& GetOverlayText() const { return overlayText; }
    const String& GetPreviousLevel() const { return previousLevel; }
    const String& GetCurrentLevel() const { return currentLevel; }

private:
    RefPtr<Q2D::Q2DQuad> overlayQuad;
    RefPtr<Q2D::Q2DText> overlayText;
    String previousLevel;
    String currentLevel;
};

VANTRIS_REGISTER_CLASS(DebugConsoleManager);
