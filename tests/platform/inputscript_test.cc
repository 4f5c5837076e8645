// Scripted input: the steps come in the pumps (frames) they are due, and a wait in real time
// holds the steps behind it however many frames pass, as a fly or a fade in the game needs
// that time whatever the frame rate.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/inputscript.h"

namespace {

struct Recorder : Platform::WindowEventSink {
    void OnWindowEvent(const Platform::WindowEvent& event) override { kinds.push_back(event.kind); }
    std::vector<int32_t> kinds;
};

TEST(InputScriptTest, AWaitInMillisecondsHoldsTheNextStepsForThatTimeWhateverTheFrames) {
    Platform::InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("move 1 2\nwait 60000 ms\npress left\n", "long", error)) << error;
    Recorder recorder;
    // A thousand quick frames are not a minute.
    for (int i = 0; i < 1000; i++) script.Pump(recorder);
    EXPECT_EQ(recorder.kinds, std::vector<int32_t>{Platform::WindowEvent::MouseMove});
    EXPECT_FALSE(script.IsFinished());

    ASSERT_TRUE(script.Parse("move 1 2\nwait 5 ms\npress left\n", "short", error)) << error;
    Recorder after;
    script.Pump(after);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    script.Pump(after);
    EXPECT_EQ(after.kinds, (std::vector<int32_t>{Platform::WindowEvent::MouseMove, Platform::WindowEvent::MouseButtonDown}));
    EXPECT_TRUE(script.IsFinished());
}

TEST(InputScriptTest, AWaitThatNamesNoUnitOrABadNumberIsRefusedWithItsLine) {
    for (const char* line : {"wait 5", "wait -1 ms", "wait x ms", "wait 5 seconds"}) {
        SCOPED_TRACE(line);
        Platform::InputScript script;
        std::string error;
        EXPECT_FALSE(script.Parse(std::string("move 1 1\n") + line + "\n", "bad.txt", error));
        EXPECT_NE(error.find("bad.txt' line 2"), std::string::npos) << error;
    }
}

}  // namespace
