// Fuzz target: a player's profile as the options screen applies it at activation: the
// pointer and full-screen choices and the three volume levels, read from the profile and
// sent to the sound side, whose range is 0 ... 1. A damaged profile gets the defaults; a
// level outside the range, a crash or undefined behaviour is a fault.
#include <cmath>
#include <cstdint>

#include "coreui/canvas.h"
#include "coreui/window.h"
#include "game/loaderserver.h"
#include "game/userprofile.h"
#include "render/coreaudio/messages/setvolumebycategory.h"
#include "render/display/displaymode.h"
#include "screens/views/baseoptionsview.h"
#include "tests/fuzz/fuzzsupport.h"
#include "tests/fuzz/interfaceworld.h"

namespace {

// The options screen with its sliders and buttons given in code, a display that takes any
// mode, and a sound side that checks the levels it is sent.
class Options : public BaseOptionsView {
public:
    Options() {
        RefPtr<CoreUI::Window> window = CoreUI::Window::Create();
        window->SetTitle("options");
        RefPtr<CoreUI::Canvas> canvas = CoreUI::Canvas::Create();
        canvas->SetId("canvas");
        canvas->SetWindow(window);
        window->SetCanvas(canvas);
        canvas->Register();
        float y = 200.0f;
        for (const char* id : {"music_slide", "sound_slide", "ambient_slide", "music_round", "sound_round",
                               "ambient_round", "cursor_rect", "cursor_ok", "fullscreen_rect", "fullscreen_ok",
                               "fullscreen", "ok", "cancel"}) {
            RefPtr<CoreUI::Element> element = CoreUI::Element::Create();
            element->SetId(id);
            element->SetPosition(float2(512.0f, y));
            element->SetSize(float2(200.0f, 10.0f));
            canvas->AddChild(element);
            y += 20.0f;
        }
        ownWindows_.Append(window);
    }

protected:
    void SendVolume(const RefPtr<Audio::SetVolumeByCategory>& msg) override {
        if (!(msg->level >= 0.0f && msg->level <= 1.0f)) __builtin_trap();
    }
    bool QueryDisplayMode(CoreGraphics::DisplayMode& mode) const override {
        mode.SetFullscreen(true);
        mode.SetWindowedAllowed(true);
        return true;
    }
    void ApplyFullScreen(bool) override {}
    float MouseX() const override { return 0.0f; }
    bool LeftReleased() const override { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::OpenInterface();
    FuzzSupport::Setup(FuzzSupport::FatalErrors::AreFaults);
    static RefPtr<LoaderServer> loader = LoaderServer::Create();
    const String path = FuzzSupport::WriteInput(data, size, "profile.xml");
    RefPtr<UserProfile> profile = UserProfile::Create();
    if (profile->Load(path)) {
        loader->SetCurrentProfile(profile);
        RefPtr<Options> options(new Options);
        options->OnActivate();
        options->Show();
        FuzzSupport::InterfaceFrames(1);
        options->Hide();
        options->OnDeactivate();
        loader->SetCurrentProfile(RefPtr<UserProfile>());
    }
    FuzzSupport::CloseInterface();
    return 0;
}
