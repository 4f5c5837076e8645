// SoundManager: the game's single entry point for sound on the main thread. Turns the
// game's sound messages (start, stop, fade and pause of music, effects and ambience, and
// the interface's item-taken event) into audio messages with their assign prefixes, kinds
// and flags, gathers them in the audio interface's batch and posts that batch once per
// frame. Created by name from the blueprints among the managers of the 2D game unit.
//
// The widget library is built after this one, so the item-taken event is known by its
// registered name ("CoreUI::ItemTaken"); the widget manager's dispatcher hands it here.
#pragma once

#include "foundation/core/singleton.h"
#include "game/manager.h"
#include "game/messages/q2dgamefeature/fadeambient.h"
#include "game/messages/q2dgamefeature/fademusic.h"
#include "render/coreaudio/win32audiointerface.h"

class SoundManager : public Game::Manager {
    VANTRIS_DECLARE_CLASS(SoundManager)
    VANTRIS_DECLARE_SINGLETON(SoundManager)

public:
    SoundManager();
    /// Releases the audio interface without closing it.
    ~SoundManager() override;

    /// The translation of the game's sound messages; any other message is ignored.
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    /// Creates and opens the audio interface (the audio thread runs from here on).
    void OnActivate() override;
    /// Closes and releases the audio interface; a pending batch is dropped.
    void OnDeactivate() override;
    /// Posts the frame's batch, also an empty one.
    void OnFrame() override;
    /// After a level load: stop the ambience, then the effects (the music plays on).
    void OnLoad() override;
    /// Before the world is saved: stop every sound but the music.
    void OnSave() override;
    /// Posts the pending batch at once.
    void OnResetGame() override;

    void PauseAllSounds(bool pause);
    void PlayMusic(String name);
    void PlaySound(String name, bool loopRequested);
    void PlayAmbient(String name);
    void StopMusic();
    void StopAmbient();
    void StopEffects();
    void PauseSound(String soundType, bool resume);
    void FadeAmbient(const RefPtr<Q2DGameFeature::FadeAmbient>& msg);
    void FadeMusic(const RefPtr<Q2DGameFeature::FadeMusic>& msg);

    const RefPtr<Audio::Win32AudioInterface>& GetAudioInterface() const { return audioInterface_; }

private:
    /// Adds the message to the pending batch; nothing while no audio interface exists.
    void Queue(const RefPtr<Messaging::Message>& msg);

    RefPtr<Audio::Win32AudioInterface> audioInterface_;
};

VANTRIS_REGISTER_CLASS(SoundManager);
