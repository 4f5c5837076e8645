// Audio::AudioHandler: the portable twin of the audio thread's handler: opens the thread's
// own IO server and an AudioServer, hands the server every message while it is open and
// updates it on every wake-up. Nothing in the game creates it.
#pragma once

#include "foundation/interface/interfacehandlerbase.h"
#include "io/ioserver.h"
#include "render/coreaudio/audioserver.h"

namespace Audio {

class AudioHandler : public Interface::InterfaceHandlerBase {
    VANTRIS_DECLARE_CLASS(AudioHandler)

    AudioHandler();
    ~AudioHandler() override;

    void Open() override;
    void Close() override;
    /// The server's answer while it is open; otherwise not handled.
    bool HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    void DoWork() override;

private:
    RefPtr<IO::IoServer> ioServer_;
    RefPtr<AudioServer> soundServer_;
};

}  // namespace Audio

VANTRIS_REGISTER_CLASS(Audio::AudioHandler);
