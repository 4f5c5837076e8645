// Audio::Win32AudioHandler: the audio thread's only handler. Opens the thread's own IO
// server and the sound server there, hands each audio message to the server, answers the
// availability question even while the server is closed, and updates the server every
// time the thread wakes (after each batch, at least every 100 ms).
#pragma once

#include <atomic>

#include "foundation/interface/interfacehandlerbase.h"
#include "io/ioserver.h"
#include "render/coreaudio/directsoundserver.h"

namespace Audio {

class Win32AudioHandler : public Interface::InterfaceHandlerBase {
    VANTRIS_DECLARE_CLASS(Win32AudioHandler)

    Win32AudioHandler();
    ~Win32AudioHandler() override;

    void Open() override;
    void Close() override;
    bool HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    /// DirectSoundServer::Update while the server is open.
    void DoWork() override;

    const RefPtr<DirectSoundServer>& GetSoundServer() const { return soundServer_; }
    bool IsSetUp() const { return isSetUp_; }
    /// The availability answer, readable from any thread: set once the server has opened
    /// (or found no device), cleared when the handler closes.
    bool IsAvailable() const { return available_.load(std::memory_order_acquire); }

private:
    RefPtr<DirectSoundServer> soundServer_;
    RefPtr<IO::IoServer> ioServer_;
    bool isSetUp_;
    std::atomic<bool> available_{false};
};

}  // namespace Audio

VANTRIS_REGISTER_CLASS(Audio::Win32AudioHandler);
