/*
 * Implements the pause screen on top of ViewContainer. OnActivate registers the view's windows as
 * pause windows, puts a translucent black quad and a centred text on the first window's canvas,
 * and starts hidden. HandleMessage turns ShowPauseScreen into Pause and HidePauseScreen into
 * Resume, and paused_ makes a repeated message of either kind do nothing. Pause records the scene
 * and interface input as it finds them before muting them and stopping time, triggers and sounds,
 * and Resume restores those recorded states rather than simply enabling input. Each singleton is
 * tested with HasInstance, so a subsystem that is not there is skipped.
 */
#include "screens/views/basepauseview.h"

#include "coreui/uimanager.h"
#include "foundation/core/debug.h"
#include "foundation/util/guid.h"
#include "game/messages/q2dgamefeature/hidepausescreen.h"
#include "game/messages/q2dgamefeature/showpausescreen.h"
#include "game/win32timemanager.h"
#include "managers/textsmanagerbase.h"
#include "render/coreaudio/soundmanager.h"
#include "scene2d/q2dinputmanager.h"
#include "screens/interfacemanagerbase.h"
#include "script/triggersmanager.h"

VANTRIS_IMPLEMENT_CLASS(BasePauseView, "BPDV", ViewContainer)

namespace {

// Text id passed to TextsManagerBase for the pause message and its font.
const char* const PauseTextId = "0d091125-8ee0-48ba-bf41-ecb5564fe9fe";
/// Above every other record, the loading screen included.
const int32_t QuadDrawOrder = 40000000;

void SetSceneInput(bool enabled) {
    if (Q2DInputManager::HasInstance()) Q2DInputManager::Instance()->SetInputEnabled(enabled);
}

void SetTime(bool running) {
    if (!Win32TimeManager::HasInstance()) return;
    if (running) {
        Win32TimeManager::Instance()->ContinueAllTimeSources();
    } else {
        Win32TimeManager::Instance()->PauseAllTimeSources();
    }
}

}  // namespace

// The before-flags start true, and Pause overwrites both before Resume can read them.
BasePauseView::BasePauseView() : paused_(false), sceneInputBefore_(true), interfaceInputBefore_(true) {}

BasePauseView::~BasePauseView() = default;

void BasePauseView::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (!msg.IsValid()) return;
    if (msg->CheckId(Q2DGameFeature::ShowPauseScreen::Id)) {
        Pause();
    } else if (msg->CheckId(Q2DGameFeature::HidePauseScreen::Id)) {
        Resume();
    }
}

void BasePauseView::OnActivate() {
    ViewContainer::OnActivate();
    if (CoreUI::UIManager::HasInstance()) {
        for (const RefPtr<CoreUI::Window>& window : ownWindows_) CoreUI::UIManager::Instance()->AddPauseWindow(window);
    }
    // A 1024 by 768 quad centred at 512,384 spans 0..1024 by 0..768, so the dim covers the whole
    // screen area.
    const float2 centre(512.0f, 384.0f);
    const float2 size(1024.0f, 768.0f);
    dimQuad_ = CoreUI::EQuad::Create();
    dimQuad_->SetPosition(centre);
    dimQuad_->SetSize(size);
    dimQuad_->drawOrder = QuadDrawOrder;
    dimQuad_->SetColor(float4(0.0f, 0.0f, 0.0f, 0.3f));
    dimQuad_->SetUV(float4(0.0f, 0.0f, 1.0f, 1.0f));

    pauseText_ = CoreUI::Text::Create();
    pauseText_->SetPosition(centre);
    pauseText_->SetColor(float4(1.0f, 1.0f, 1.0f, 1.0f));
    pauseText_->SetSize(size);
    pauseText_->SetAlign(10);
    String font("default");
    if (TextsManagerBase::HasInstance()) {
        const Guid id = Guid::FromString(PauseTextId);
        pauseText_->SetText(TextsManagerBase::Instance()->GetText(id));
        const String stored = TextsManagerBase::Instance()->GetTextFont(id);
        // A font the text manager returns empty leaves "default" in place.
        if (!stored.IsEmpty()) font = stored;
    }
    pauseText_->SetFontName(font);
    // One above the quad, so the text draws over the dim rather than under it.
    pauseText_->drawOrder = QuadDrawOrder + 1;

    RefPtr<CoreUI::Window> window = GetFirstWindow();
    if (window.IsValid() && window->GetCanvas().IsValid()) {
        window->GetCanvas()->AddChild(pauseText_.Cast<CoreUI::Element>());
        window->GetCanvas()->AddChild(dimQuad_.Cast<CoreUI::Element>());
    }
    // Starts hidden until a ShowPauseScreen arrives.
    Hide();
}

void BasePauseView::OnDeactivate() {
    pauseText_ = nullptr;
    dimQuad_ = nullptr;
    ViewContainer::OnDeactivate();
}

void BasePauseView::Pause() {
    if (paused_) return;
    // True when there is no input manager or it is not muted. Resume hands this value to
    // SetSceneInput, so input that a script had muted stays muted after the pause.
    sceneInputBefore_ = !Q2DInputManager::HasInstance() || !Q2DInputManager::Instance()->IsMuted();
    interfaceInputBefore_ = !CoreUI::UIManager::HasInstance() || CoreUI::UIManager::Instance()->IsInputEnabled();
    SetSceneInput(false);
    SetTime(false);
    if (TriggersManager::HasInstance()) TriggersManager::Instance()->SetSuspended(true);
    if (SoundManager::HasInstance()) SoundManager::Instance()->PauseAllSounds(true);
    if (CoreUI::UIManager::HasInstance()) {
        CoreUI::UIManager::Instance()->SetInputEnabled(false);
        CoreUI::UIManager::Instance()->ShowPauseWindows();
    }
    paused_ = true;
    Print("Pause screen shown\n");
}

void BasePauseView::Resume() {
    if (!paused_) return;
    SetSceneInput(sceneInputBefore_);
    SetTime(true);
    // Triggers resume only when an interface manager and a triggers manager both exist.
    if (InterfaceManagerBase::HasInstance() && TriggersManager::HasInstance()) {
        TriggersManager::Instance()->SetSuspended(false);
    }
    if (SoundManager::HasInstance()) SoundManager::Instance()->PauseAllSounds(false);
    if (CoreUI::UIManager::HasInstance()) {
        CoreUI::UIManager::Instance()->SetInputEnabled(interfaceInputBefore_);
        CoreUI::UIManager::Instance()->HidePauseWindows();
    }
    paused_ = false;
    Print("Pause screen hidden\n");
}
