// The audio thread: opening waits for the sound server, the availability question, batch
// and direct transport order, the pending batch dropped on close, messages nobody takes,
// and the server's updates without messages.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <set>
#include <thread>

#include "foundation/interface/interfacehandlerbase.h"
#include "render/coreaudio/messages/isaudioavailable.h"
#include "render/coreaudio/messages/playsoundbase.h"
#include "render/coreaudio/messages/stopmusic.h"
#include "render/coreaudio/win32audiohandler.h"
#include "render/coreaudio/win32audiointerface.h"
#include "tests/render/coreaudio/soundserverfixture.h"

namespace AudioThreadTest {

// A message no audio handler takes, marked with a letter.
class AudioProbe : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(AudioProbe)
    VANTRIS_DECLARE_MSGID
    char letter = '?';
};

// Records the probes that reach the audio thread after its sound handler passed them on.
// A probe 'G' holds the thread until Open is called.
class ProbeHandler : public Interface::InterfaceHandlerBase {
    VANTRIS_DECLARE_CLASS(ProbeHandler)
    bool HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        if (!msg->CheckId(AudioProbe::Id)) return false;
        std::unique_lock<std::mutex> guard(lock);
        const char letter = static_cast<AudioProbe*>(msg.Get())->letter;
        seen += letter;
        if (letter == 'G') {
            held = true;
            changed.notify_all();
            changed.wait(guard, [this] { return open; });
        }
        return true;
    }
    std::string Seen() {
        std::lock_guard<std::mutex> guard(lock);
        return seen;
    }
    void WaitHeld() {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [this] { return held; });
    }
    void Open() {
        std::lock_guard<std::mutex> guard(lock);
        open = true;
        changed.notify_all();
    }
    std::mutex lock;
    std::condition_variable changed;
    std::string seen;
    bool held = false;
    bool open = false;
};

}  // namespace AudioThreadTest

VANTRIS_IMPLEMENT_CLASS(AudioThreadTest::AudioProbe, "TAPR", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(AudioThreadTest::AudioProbe)
VANTRIS_IMPLEMENT_CLASS(AudioThreadTest::ProbeHandler, "TAPH", Interface::InterfaceHandlerBase)

namespace {

using Audio::Win32AudioInterface;

RefPtr<AudioThreadTest::AudioProbe> Probe(char letter) {
    RefPtr<AudioThreadTest::AudioProbe> probe = AudioThreadTest::AudioProbe::Create();
    probe->letter = letter;
    return probe;
}

class AudioInterfaceTest : public SoundTest::SoundServerFixture {
protected:
    void SetUp() override {
        SoundServerFixture::SetUp();
        server_ = nullptr;  // the audio thread makes its own
        // The thread's clock: the real one, counting its readings.
        Audio::DirectSoundServer::SetClock([this] {
            clockReadings_++;
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        });
        Audio::CSoundManager::SetDeviceFactory([] { return Platform::CreateNullAudioDevice(); });
    }
    void TearDown() override {
        if (interface_ && interface_->IsOpen()) interface_->Close();
        interface_ = nullptr;
        SoundServerFixture::TearDown();
    }
    void OpenInterface() {
        interface_ = Win32AudioInterface::Create();
        interface_->Open();
        ASSERT_TRUE(interface_->IsOpen());
        probes_ = AudioThreadTest::ProbeHandler::Create();
        interface_->AttachHandler(probes_.Get());
    }
    bool Available() {
        RefPtr<Audio::IsAudioAvailable> question = Audio::IsAudioAvailable::Create();
        interface_->SendWait(question.Get());
        return question->available;
    }

    RefPtr<Win32AudioInterface> interface_;
    RefPtr<AudioThreadTest::ProbeHandler> probes_;
    std::atomic<int> clockReadings_{0};
};

TEST_F(AudioInterfaceTest, OpenReturnsWithTheServerOpenOnItsOwnThread) {
    OpenInterface();
    EXPECT_EQ(Win32AudioInterface::Instance(), interface_.Get());
    EXPECT_TRUE(interface_->GetPendingBatch());
    EXPECT_TRUE(Available());
    EXPECT_TRUE(interface_->IsSoundAvailable()) << "read without a round trip";
    EXPECT_FALSE(Audio::DirectSoundServer::HasInstance()) << "the server belongs to the audio thread";
    interface_->Close();
    EXPECT_FALSE(interface_->GetPendingBatch());
    interface_ = nullptr;
    EXPECT_EQ(Win32AudioInterface::Instance(), nullptr);
}

TEST_F(AudioInterfaceTest, AvailabilityIsAnsweredAlsoWhileTheServerIsClosed) {
    Audio::CSoundManager::SetDeviceFactory(nullptr);
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    OpenInterface();
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_FALSE(Available()) << "the device could not be opened";
    EXPECT_FALSE(interface_->IsSoundAvailable()) << "the answer kept for the main thread agrees";
    // Every other message is consumed without effect.
    RefPtr<Messaging::Message> stop = Audio::StopMusic::Create();
    interface_->SendWait(stop);
    EXPECT_TRUE(stop->Handled());
    interface_->Close();

    Audio::CSoundManager::SetDeviceFactory([] { return Platform::CreateNullAudioDevice(); });
    Audio::DirectSoundServer::SetWindowQuery([] { return intptr_t(0); });
    OpenInterface();
    EXPECT_TRUE(Available()) << "without a window the server stays closed but answers true";
    EXPECT_TRUE(interface_->IsSoundAvailable());
    interface_->Close();
    EXPECT_FALSE(interface_->IsSoundAvailable()) << "a closed interface has no sound";
}

TEST_F(AudioInterfaceTest, DirectMessagesOvertakeThePendingBatch) {
    OpenInterface();
    interface_->QueueMessage(Probe('A').Get());
    interface_->QueueMessage(Probe('B').Get());
    RefPtr<AudioThreadTest::AudioProbe> direct = Probe('C');
    interface_->Send(direct.Get());
    RefPtr<Messaging::BatchMessage> batch = interface_->GetPendingBatch();
    interface_->FlushBatch();
    EXPECT_NE(interface_->GetPendingBatch(), batch) << "a new batch takes the posted one's place";
    interface_->Wait(batch.Get());
    EXPECT_EQ(probes_->Seen(), "CAB");

    // A message nobody takes stays unhandled.
    RefPtr<Messaging::Message> base = Audio::PlaySoundBase::Create();
    interface_->Send(base);
    EXPECT_TRUE(Available());
    EXPECT_FALSE(base->Handled());
}

TEST_F(AudioInterfaceTest, ABatchTheThreadHasLetGoOfIsUsedAgain) {
    // A frame posts a batch whether or not it carries anything: the one posted before is
    // used again instead of a new message every frame.
    OpenInterface();
    Messaging::BatchMessage* first = interface_->GetPendingBatch().Get();
    interface_->QueueMessage(Probe('A').Get());
    interface_->FlushBatch();
    interface_->Wait(first);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (first->GetRefCount() > 1 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    ASSERT_EQ(first->GetRefCount(), 1) << "only the interface holds the handled batch";
    interface_->FlushBatch();
    EXPECT_EQ(interface_->GetPendingBatch().Get(), first);
    EXPECT_TRUE(first->GetMessages().IsEmpty());
    EXPECT_FALSE(first->Handled());
    interface_->QueueMessage(Probe('B').Get());
    RefPtr<Messaging::BatchMessage> again = interface_->GetPendingBatch();
    interface_->FlushBatch();
    interface_->Wait(again.Get());
    EXPECT_EQ(probes_->Seen(), "AB");
}

TEST_F(AudioInterfaceTest, FramesWhileTheThreadIsBusyTakeNoNewBatches) {
    // While the thread is held, empty frames must not make a batch each (a steady frame
    // allocates nothing): the kept batches go out until the thread holds them all, then an
    // empty batch waits. A frame with messages still posts them, in order.
    OpenInterface();
    interface_->Send(Probe('G').Get());
    probes_->WaitHeld();
    std::set<Messaging::BatchMessage*> batches;
    for (int frame = 0; frame < 20; frame++) {
        batches.insert(interface_->GetPendingBatch().Get());
        interface_->FlushBatch();
    }
    EXPECT_LE(batches.size(), size_t(3)) << "the pending batch and the two kept ones";
    interface_->QueueMessage(Probe('A').Get());
    RefPtr<Messaging::BatchMessage> carrying = interface_->GetPendingBatch();
    interface_->FlushBatch();
    EXPECT_NE(interface_->GetPendingBatch(), carrying) << "a batch with messages is posted at once";
    interface_->QueueMessage(Probe('B').Get());
    RefPtr<Messaging::BatchMessage> last = interface_->GetPendingBatch();
    interface_->FlushBatch();
    probes_->Open();
    interface_->Wait(last.Get());
    EXPECT_EQ(probes_->Seen(), "GAB");
}

TEST_F(AudioInterfaceTest, ClosingDropsThePendingBatch) {
    OpenInterface();
    interface_->QueueMessage(Probe('X').Get());
    RefPtr<Messaging::BatchMessage> batch = interface_->GetPendingBatch();
    interface_->Close();
    EXPECT_EQ(probes_->Seen(), "");
    EXPECT_FALSE(batch->Handled());
    interface_->QueueMessage(Probe('Y').Get());  // closed: nothing happens
    interface_->FlushBatch();
}

TEST_F(AudioInterfaceTest, ServerUpdatesWithoutMessages) {
    OpenInterface();
    EXPECT_TRUE(Available());
    const int before = clockReadings_.load();
    // No message is sent: the thread wakes on its own and updates the server.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (clockReadings_.load() < before + 6 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GE(clockReadings_.load(), before + 6);
}

}  // namespace
