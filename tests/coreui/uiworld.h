// Shared set-up of the widget tests: the game time source (frames of a chosen length), the
// UI renderer and an open UI manager, and a graphics interface whose handler only records
// the messages it is sent (links to the cursor, system cursor, render records).
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "coreui/render/uirenderer.h"
#include "coreui/uimanager.h"
#include "game/gametimesource.h"
#include "render/display/graphicshandler.h"
#include "render/display/graphicsinterface.h"

namespace UiWorld {

// Keeps every message it is handed, in order.
class RecordingHandler : public Graphics::GraphicsHandler {
public:
    bool HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        messages.push_back(msg);
        return true;
    }
    std::vector<RefPtr<Messaging::Message>> messages;
};

class RecordingGraphics : public Graphics::GraphicsInterface {
public:
    explicit RecordingGraphics(const RefPtr<RecordingHandler>& handler) { handler_ = handler.Cast<Graphics::GraphicsHandler>(); }
    ~RecordingGraphics() override { handler_ = nullptr; }
};

/// Messages of class M the handler recorded, in order.
template <class M>
std::vector<M*> Recorded(const RefPtr<RecordingHandler>& handler) {
    std::vector<M*> found;
    for (const RefPtr<Messaging::Message>& msg : handler->messages)
        if (msg->CheckId(M::Id)) found.push_back(static_cast<M*>(msg.Get()));
    return found;
}

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        handler = new RecordingHandler;
        graphics = new RecordingGraphics(handler);
        time = GameTimeSource::Create();
        renderer = CoreUI::UIRenderer::Create();
        manager = CoreUI::UIManager::Create();
        manager->Open();
    }
    void TearDown() override {
        manager->Close();
        manager = nullptr;
        renderer = nullptr;
        time = nullptr;
        graphics = nullptr;
        handler = nullptr;
    }
    /// Starts a frame of `seconds` for the game time source.
    void Frame(double seconds) { time->UpdateTime(seconds, ++frameId); }

    RefPtr<RecordingHandler> handler;
    RefPtr<RecordingGraphics> graphics;
    RefPtr<GameTimeSource> time;
    RefPtr<CoreUI::UIRenderer> renderer;
    RefPtr<CoreUI::UIManager> manager;
    int frameId = 0;
};

}  // namespace UiWorld
