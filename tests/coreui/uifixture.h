// Shared fixture of the widget tests: an open UIManager, a UIRenderer that keeps what it
// would send, the game clock for animations, and helpers to read the records of a frame.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "coreui/canvas.h"
#include "coreui/element.h"
#include "coreui/render/messages/flushalluielements.h"
#include "coreui/render/messages/flushuielement.h"
#include "coreui/render/messages/renderuielements.h"
#include "coreui/render/messages/unloaduitexture.h"
#include "coreui/render/messages/loaduitexture.h"
#include "coreui/render/messages/setpause.h"
#include "coreui/render/messages/updateuielement.h"
#include "coreui/render/uirenderer.h"
#include "coreui/uievent.h"
#include "coreui/uimanager.h"
#include "coreui/window.h"
#include "foundation/messaging/port.h"
#include "game/gametimesource.h"
#include "tests/support/consoleenvironment.h"

namespace UITest {

// Keeps every message instead of handing it to the graphics interface.
class RecordingRenderer : public CoreUI::UIRenderer {
public:
    std::vector<RefPtr<Messaging::Message>> sent;

    /// The messages of one class sent so far.
    template <class T>
    std::vector<T*> Sent() const {
        std::vector<T*> found;
        for (const RefPtr<Messaging::Message>& m : sent) {
            if (m->CheckId(T::Id)) found.push_back(static_cast<T*>(m.Get()));
        }
        return found;
    }
    /// The new records of the last flush with any, or null.
    CoreUI::RenderUIElements* LastFullList() const {
        std::vector<CoreUI::RenderUIElements*> lists = Sent<CoreUI::RenderUIElements>();
        return lists.empty() ? nullptr : lists.back();
    }

    /// The renderer's view after everything sent, clearing `sent` or not: new records add
    /// the ids it does not hold, an update replaces held records only, a flush drops one.
    std::map<int32_t, CoreUI::UIRenderData> view;

protected:
    void Send(const RefPtr<Messaging::Message>& msg) override {
        sent.push_back(msg);
        if (msg->CheckId(CoreUI::RenderUIElements::Id)) {
            auto* list = static_cast<CoreUI::RenderUIElements*>(msg.Get());
            for (int32_t i = 0; i < list->records.Size(); i++) view.emplace(list->records[i].id, list->records[i]);
        } else if (msg->CheckId(CoreUI::UpdateUIElement::Id)) {
            auto* list = static_cast<CoreUI::UpdateUIElement*>(msg.Get());
            for (int32_t i = 0; i < list->records.Size(); i++) {
                auto it = view.find(list->records[i].id);
                if (it != view.end()) it->second = list->records[i];
            }
        } else if (msg->CheckId(CoreUI::FlushUIElement::Id)) {
            view.erase(static_cast<CoreUI::FlushUIElement*>(msg.Get())->record.id);
        } else if (msg->CheckId(CoreUI::FlushAllUIElements::Id)) {
            view.clear();
        }
    }
};

// Keeps the UIEvents a window's dispatcher receives.
class EventLog : public Messaging::Port {
public:
    struct Entry {
        String sender;
        int32_t type;
        int32_t button;
    };
    std::vector<Entry> events;

    void RegisterAcceptedMessages() override {
        RegisterMessage(CoreUI::UIEvent::Id);
        Messaging::Port::RegisterAcceptedMessages();
    }
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        auto* e = static_cast<CoreUI::UIEvent*>(msg.Get());
        events.push_back({e->GetSender().IsValid() ? e->GetSender()->GetId() : String(), e->GetType(), e->GetButton()});
    }
};

class UIFixture : public testing::Test {
protected:
    void SetUp() override {
        renderer = RefPtr<RecordingRenderer>(new RecordingRenderer);
        clock = GameTimeSource::Create();
        manager = CoreUI::UIManager::Create();
        manager->Open();
    }
    void TearDown() override {
        manager->Close();
        manager = nullptr;
        clock = nullptr;
        renderer = nullptr;
    }

    /// One frame of the game clock.
    void Tick(double seconds) { clock->UpdateTime(seconds, ++frame_); }

    /// An element of w x h pixels at (x, y) with an id.
    static RefPtr<CoreUI::Element> MakeElement(const char* id, float x, float y, float w, float h) {
        RefPtr<CoreUI::Element> e = CoreUI::Element::Create();
        e->SetId(id);
        e->SetPosition(float2(x, y));
        e->SetSize(float2(w, h));
        return e;
    }
    /// A window with an empty registered canvas (not attached).
    static RefPtr<CoreUI::Window> MakeWindow(const char* title) {
        RefPtr<CoreUI::Window> w = CoreUI::Window::Create();
        w->SetTitle(title);
        w->SetTexture(String(title) + ".png");
        RefPtr<CoreUI::Canvas> canvas = CoreUI::Canvas::Create();
        canvas->SetId("canvas");
        canvas->SetWindow(w);
        w->SetCanvas(canvas);
        canvas->Register();
        return w;
    }
    /// Routes one input pass with the mouse at the pixel position.
    void Mouse(float x, float y, bool leftDown = false, bool leftUp = false) {
        CoreUI::UIManager::MouseState m;
        m.pixels = float2(x, y);
        m.wentDown[0] = leftDown;
        m.held[0] = leftDown;
        m.wentUp[0] = leftUp;
        manager->ProcessInput(m);
    }
    /// The renderer's view of the id after everything sent so far, or null when it holds
    /// no record of it. Call after Flush.
    const CoreUI::UIRenderData* Record(int32_t id) {
        auto it = renderer->view.find(id);
        return it == renderer->view.end() ? nullptr : &it->second;
    }
    const CoreUI::UIRenderData* Frame(const RefPtr<CoreUI::Element>& e) {
        manager->Render();
        renderer->Flush();
        return Record(e->GetRenderId());
    }

    RefPtr<RecordingRenderer> renderer;
    RefPtr<GameTimeSource> clock;
    RefPtr<CoreUI::UIManager> manager;

private:
    int32_t frame_ = 0;
};

}  // namespace UITest
