/*
 * Owns the audio thread's IO server and AudioServer. Open creates both and opens the server.
 * HandleMessage forwards messages only while the server is open, and DoWork updates the server on
 * each wake-up. Close shuts the server down before releasing both.
 */
#include "render/coreaudio/audiohandler.h"

VANTRIS_IMPLEMENT_CLASS(Audio::AudioHandler, "AUDH", Interface::InterfaceHandlerBase)

namespace Audio {

AudioHandler::AudioHandler() = default;

AudioHandler::~AudioHandler() = default;

void AudioHandler::Open() {
    Interface::InterfaceHandlerBase::Open();
    ioServer_ = IO::IoServer::Create();
    soundServer_ = AudioServer::Create();
    soundServer_->Open();
}

void AudioHandler::Close() {
    if (soundServer_) soundServer_->Close();
    soundServer_ = nullptr;
    ioServer_ = nullptr;
    Interface::InterfaceHandlerBase::Close();
}

bool AudioHandler::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (!soundServer_ || !soundServer_->IsOpen()) return false;
    return soundServer_->HandleMessage(msg);
}

void AudioHandler::DoWork() {
    if (soundServer_) soundServer_->Update();
}

}  // namespace Audio
