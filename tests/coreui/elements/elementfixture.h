// Shared fixture of the element tests: a home folder whose "export:ui/" receives small
// layout files, the widget manager, and a UIRenderer that keeps every message it would send
// so that a test reads the records an element built.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "coreui/canvas.h"
#include "coreui/element.h"
#include "coreui/render/messages/renderuielements.h"
#include "coreui/render/messages/updateuielement.h"
#include "coreui/render/uirenderer.h"
#include "coreui/uimanager.h"
#include "coreui/window.h"
#include "game/gametimesource.h"
#include "io/ioserver.h"
#include "tests/support/consoleenvironment.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"

namespace ElementTests {

// Keeps every message instead of handing it to the graphics interface.
class RecordingRenderer : public CoreUI::UIRenderer {
public:
    std::vector<RefPtr<Messaging::Message>> sent;

protected:
    void Send(const RefPtr<Messaging::Message>& msg) override { sent.push_back(msg); }
};

class ElementTest : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = temp_.File("home");
        std::filesystem::create_directories(home_ + "/export/ui");
        setenv("VANTRIS_HOME", home_.c_str(), 1);
        ioServer_ = IO::IoServer::Create();
        clock_ = GameTimeSource::Create();
        renderer_ = RefPtr<RecordingRenderer>(new RecordingRenderer);
        manager_ = CoreUI::UIManager::Create();
        manager_->Open();
    }
    void TearDown() override {
        manager_->Close();
        manager_ = nullptr;
        renderer_ = nullptr;
        clock_ = nullptr;
        ioServer_ = nullptr;
        unsetenv("VANTRIS_HOME");
    }

    /// Writes "export:ui/<name>" with one centred window "w" (texture "atlas") whose canvas
    /// holds the given element nodes.
    void WriteLayout(const std::string& name, const std::string& elements) {
        TestSupport::WriteBytes(home_ + "/export/ui/" + name,
                                "<?xml version=\"1.0\"?>\n<Layout><Window title=\"w\" texture=\"atlas\" "
                                "xAlign=\"CenterX\" yAlign=\"CenterY\"><Canvas id=\"c\" position=\"0,0\">" +
                                    elements + "</Canvas></Window></Layout>\n");
    }
    /// Loads and attaches a layout of the given element nodes; its canvas.
    RefPtr<CoreUI::Canvas> Load(const std::string& elements) {
        WriteLayout("t.xml", elements);
        Array<RefPtr<CoreUI::Window>> windows = manager_->LoadLayout("t.xml", true);
        EXPECT_EQ(windows.Size(), 1);
        window_ = windows[0];
        return window_->GetCanvas();
    }
    template <class T>
    RefPtr<T> Child(const RefPtr<CoreUI::Canvas>& canvas, const char* id) {
        RefPtr<CoreUI::Element> element = canvas->FindChildById(id);
        EXPECT_TRUE(element.IsValid()) << id;
        return element.template Cast<T>();
    }

    /// One frame of the interface: windows updated and rendered, the renderer flushed.
    void Frame() {
        manager_->Update();
        manager_->Render();
        renderer_->Flush();
    }
    /// One frame of the given game time.
    void Step(double seconds) {
        clock_->UpdateTime(seconds, ++frameId_);
        Frame();
    }
    /// Whether an update of the id was sent since the messages were last cleared.
    bool SentUpdate(int32_t id) const {
        for (const RefPtr<Messaging::Message>& msg : renderer_->sent) {
            if (!msg->CheckId(CoreUI::UpdateUIElement::Id)) continue;
            const auto* update = static_cast<const CoreUI::UpdateUIElement*>(msg.Get());
            for (int32_t i = 0; i < update->records.Size(); i++) {
                if (update->records[i].id == id) return true;
            }
        }
        return false;
    }
    /// The last record of the id sent since the messages were last cleared: updates count
    /// over the full list, as the renderer applies them.
    const CoreUI::UIRenderData* LastRecord(int32_t id) const {
        const CoreUI::UIRenderData* found = nullptr;
        for (const RefPtr<Messaging::Message>& msg : renderer_->sent) {
            if (msg->CheckId(CoreUI::UpdateUIElement::Id)) {
                const auto* update = static_cast<const CoreUI::UpdateUIElement*>(msg.Get());
                for (int32_t i = 0; i < update->records.Size(); i++) {
                    if (update->records[i].id == id) found = &update->records[i];
                }
            } else if (msg->CheckId(CoreUI::RenderUIElements::Id) && found == nullptr) {
                const auto* all = static_cast<const CoreUI::RenderUIElements*>(msg.Get());
                for (int32_t i = 0; i < all->records.Size(); i++) {
                    if (all->records[i].id == id) found = &all->records[i];
                }
            }
        }
        return found;
    }

    TestSupport::TempDir temp_;
    std::string home_;
    RefPtr<IO::IoServer> ioServer_;
    RefPtr<GameTimeSource> clock_;
    int32_t frameId_ = 0;
    RefPtr<RecordingRenderer> renderer_;
    RefPtr<CoreUI::UIManager> manager_;
    RefPtr<CoreUI::Window> window_;
};

}  // namespace ElementTests
