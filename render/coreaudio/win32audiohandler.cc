/*
 * Handles the audio thread's messages. Open creates the thread's IO server and the sound server,
 * opens the sound server, and publishes whether it is available through an atomic that other
 * threads read. HandleMessage answers IsAudioAvailable at any time, consumes every other message
 * without effect while the server is closed, and otherwise turns each known message into one
 * DirectSoundServer call. DoWork runs the server's Update each time the thread wakes. Close clears
 * the availability flag first and then releases the servers in the reverse of their creation
 * order.
 */
#include "render/coreaudio/win32audiohandler.h"

#include "render/coreaudio/messages/fadeambient.h"
#include "render/coreaudio/messages/fademusic.h"
#include "render/coreaudio/messages/isaudioavailable.h"
#include "render/coreaudio/messages/pauseallsounds.h"
#include "render/coreaudio/messages/pausesound.h"
#include "render/coreaudio/messages/setupaudio.h"
#include "render/coreaudio/messages/setvolumebycategory.h"
#include "render/coreaudio/messages/stopallsounds.h"
#include "render/coreaudio/messages/stopambient.h"
#include "render/coreaudio/messages/stopeffect.h"
#include "render/coreaudio/messages/stopmusic.h"

VANTRIS_IMPLEMENT_CLASS(Audio::Win32AudioHandler, "WUDH", Interface::InterfaceHandlerBase)

namespace Audio {

Win32AudioHandler::Win32AudioHandler() : isSetUp_(false) {}

Win32AudioHandler::~Win32AudioHandler() = default;

void Win32AudioHandler::Open() {
    Interface::InterfaceHandlerBase::Open();
    // Both enter the audio thread's own singleton table.
    ioServer_ = IO::IoServer::Create();
    soundServer_ = DirectSoundServer::Create();
    soundServer_->Open();
    // The release store pairs with the acquire load in IsAvailable, so a thread that reads true
    // also sees the opened server's state.
    available_.store(soundServer_->IsAvailable(), std::memory_order_release);
}

void Win32AudioHandler::Close() {
    isSetUp_ = false;
    // Availability is cleared before the server closes, so other threads stop reporting sound
    // before it goes away.
    available_.store(false, std::memory_order_release);
    if (soundServer_ && soundServer_->IsOpen()) soundServer_->Close();
    soundServer_ = nullptr;
    ioServer_ = nullptr;
    Interface::InterfaceHandlerBase::Close();
}

bool Win32AudioHandler::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    Messaging::Message* m = msg.Get();
    // This message is answered before the open check, so a closed or missing server gives false
    // instead of being silently consumed.
    if (m->CheckId(IsAudioAvailable::Id)) {
        static_cast<IsAudioAvailable*>(m)->available = soundServer_ && soundServer_->IsAvailable();
        return true;
    }
    // While the server is not open every other message is consumed without effect.
    if (!soundServer_ || !soundServer_->IsOpen()) return true;
    DirectSoundServer* server = soundServer_.Get();
    if (m->CheckId(SetupAudio::Id)) {
        // SetupAudio only marks the handler as set up and makes no server call.
        isSetUp_ = true;
    } else if (m->CheckId(PlayWave::Id)) {
        server->PlaySound(static_cast<PlayWave*>(m));
    } else if (m->CheckId(StopAmbient::Id)) {
        server->StopAmbient();
    } else if (m->CheckId(StopMusic::Id)) {
        server->StopMusic();
    } else if (m->CheckId(StopEffect::Id)) {
        server->StopEffect();
    } else if (m->CheckId(PauseSound::Id)) {
        auto* pause = static_cast<PauseSound*>(m);
        server->PauseSound(pause->soundType, pause->resume);
    } else if (m->CheckId(SetVolumeByCategory::Id)) {
        auto* volume = static_cast<SetVolumeByCategory*>(m);
        server->SetCategoryVolume(volume->category, volume->level, volume->mute);
    } else if (m->CheckId(FadeMusic::Id)) {
        auto* fade = static_cast<FadeMusic*>(m);
        server->FadeMusic(fade->fadeIn, fade->percent);
    } else if (m->CheckId(FadeAmbient::Id)) {
        auto* fade = static_cast<FadeAmbient*>(m);
        server->FadeAmbient(fade->fadeIn, fade->percent);
    } else if (m->CheckId(StopAllSounds::Id)) {
        server->StopAllSounds();
    } else if (m->CheckId(PauseAllSounds::Id)) {
        // A single message covers both directions. Its pause flag chooses between PauseAll and
        // ResumeAll.
        if (static_cast<PauseAllSounds*>(m)->pause) {
            server->PauseAll();
        } else {
            server->ResumeAll();
        }
    } else {
        // Unknown ids return false, so the caller sees the message as unhandled.
        return false;
    }
    return true;
}

void Win32AudioHandler::DoWork() {
    // The update is skipped while the server is missing or closed.
    if (soundServer_ && soundServer_->IsOpen()) soundServer_->Update();
}

}  // namespace Audio
