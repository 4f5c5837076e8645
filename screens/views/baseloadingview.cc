/*
 * Covers level switches with a dimmed picture of the old level's last frame. The capture works
 * through a LoadFinished request sent to the graphics interface. "Load" makes or reuses an unready
 * request and shows the load screen, and "Clean" marks it ready and handled again. OnFrame waits
 * until the request is handled and done, then fades the picture from opaque to clear over
 * FadeDuration of game time, with the switch elements hidden meanwhile. At the end it restores the
 * tint and hides the load screen. loadRequest_, covering_ and fading_ together tell which phase
 * the view is in.
 */
#include "screens/views/baseloadingview.h"

#include "coreui/uimanager.h"
#include "foundation/core/debug.h"
#include "foundation/util/guid.h"
#include "game/gametimesource.h"
#include "game/messages/q2dgamefeature/hideloadscreen.h"
#include "game/messages/q2dgamefeature/showloadprogress.h"
#include "game/messages/q2dgamefeature/showloadscreen.h"
#include "game/messages/q2dgamefeature/showloadtask.h"
#include "managers/configmanager.h"
#include "managers/textsmanagerbase.h"
#include "render/display/graphicsinterface.h"
#include "render/display/messages/getcurrentdisplaymode.h"

VANTRIS_IMPLEMENT_CLASS(BaseLoadingView, "BLDV", ViewContainer)

namespace {

// Texts-manager id of the loading caption.
const char* const LoadingTextId = "3A638451-1DAB-1CE6-552E-A33054487AFD";
// Tint of the picture while it covers a switch; the fade replaces it with white, and it is
// restored afterwards.
const float4 DimColour(0.7f, 0.7f, 0.7f, 1.0f);

/// The screen the picture covers: 1024 x 768 unless the configuration names the game's size.
float2 ScreenSize() {
    // For example, game_width 800 and game_height 600 give 800 x 600 and a centre of (400, 300);
    // any missing piece keeps 1024 x 768.
    float2 size(1024.0f, 768.0f);
    if (!ConfigManager::HasInstance()) return size;
    ConfigManager* config = ConfigManager::Instance();
    if (!config->IsLoaded() || !config->HasSection("game") || !config->HasAttr("game", "game_width") ||
        !config->HasAttr("game", "game_height")) {
        return size;
    }
    return float2(config->GetFloat("game", "game_width"), config->GetFloat("game", "game_height"));
}

}  // namespace

BaseLoadingView::BaseLoadingView() : progressLimit_(1.0f), progress_(0.0f), fadeElapsed_(0.0f), fading_(false), covering_(false) {}

BaseLoadingView::~BaseLoadingView() = default;

void BaseLoadingView::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (!msg.IsValid()) return;
    if (msg->CheckId(Q2DGameFeature::ShowLoadProgress::Id)) {
        Print("OnShowLoadPriogress(\"%.2f\");\n", double(static_cast<Q2DGameFeature::ShowLoadProgress*>(msg.Get())->progress));
    } else if (msg->CheckId(Q2DGameFeature::ShowLoadTask::Id)) {
        Print("OnShowLoadTask(\"%s\");\n", static_cast<Q2DGameFeature::ShowLoadTask*>(msg.Get())->task.AsCharPtr());
    } else if (msg->CheckId(Q2DGameFeature::ShowLoadScreen::Id)) {
        OnShowLoadScreen(static_cast<Q2DGameFeature::ShowLoadScreen*>(msg.Get())->mode);
    } else if (msg->CheckId(Q2DGameFeature::HideLoadScreen::Id)) {
        OnHideLoadScreen();
    }
}

void BaseLoadingView::OnActivate() {
    ViewContainer::OnActivate();
    if (CoreUI::UIManager::HasInstance()) {
        for (const RefPtr<CoreUI::Window>& window : ownWindows_) CoreUI::UIManager::Instance()->AddLoadScreenWindow(window);
    }
    // The first request is ready at once: the first drawn frames complete it, and one fade
    // runs behind the hidden windows right after start-up.
    RequestCapture(true);

    RefPtr<CoreUI::Window> window = GetFirstWindow();
    // Without a canvas, neither the picture nor the text is made, and the other methods check both
    // before use.
    if (!window.IsValid() || !window->GetCanvas().IsValid()) return;
    const float2 size = ScreenSize();
    const float2 centre(size.x() * 0.5f, size.y() * 0.5f);

    picture_ = CoreUI::Element::Create();
    picture_->SetPosition(centre);
    picture_->SetSize(size);
    picture_->texture = CaptureTexture;
    // The text sits 1000 above the picture's draw order, so it draws over the picture.
    picture_->drawOrder = window->GetDrawBase();
    picture_->SetColor(DimColour);
    picture_->SetUV(float4(0.0f, 0.0f, 1.0f, 1.0f));
    // The UV start as the whole texture and are trimmed to the display's letterbox when a mode is
    // known.
    FitPictureToDisplay();
    window->GetCanvas()->AddChild(picture_);

    loadingText_ = CoreUI::Text::Create();
    loadingText_->SetPosition(centre);
    loadingText_->SetColor(float4(1.0f, 1.0f, 1.0f, 1.0f));
    loadingText_->SetSize(size);
    loadingText_->SetAlign(10);
    String font("default");
    if (TextsManagerBase::HasInstance()) {
        const Guid id = Guid::FromString(LoadingTextId);
        loadingText_->SetText(TextsManagerBase::Instance()->GetText(id));
        const String stored = TextsManagerBase::Instance()->GetTextFont(id);
        if (!stored.IsEmpty()) font = stored;
    }
    loadingText_->SetFontName(font);
    loadingText_->drawOrder = window->GetDrawBase() + 1000;
    window->GetCanvas()->AddChild(loadingText_.Cast<CoreUI::Element>());
    Hide();
}

void BaseLoadingView::OnDeactivate() {
    RefPtr<CoreUI::Window> window = GetFirstWindow();
    RefPtr<CoreUI::Canvas> canvas = window.IsValid() ? window->GetCanvas() : RefPtr<CoreUI::Canvas>();
    if (picture_.IsValid()) {
        if (canvas.IsValid()) canvas->RemoveChild(picture_);
        picture_ = nullptr;
    }
    if (loadingText_.IsValid()) {
        // The text is removed only while it is still a child of the canvas.
        if (canvas.IsValid() && canvas->GetChildren().FindIndex(loadingText_.Cast<CoreUI::Element>()) != -1) {
            canvas->RemoveChild(loadingText_.Cast<CoreUI::Element>());
        }
        loadingText_ = nullptr;
    }
    loadRequest_ = nullptr;
    covering_ = false;
    fading_ = false;
    fadeElapsed_ = 0.0f;
    ViewContainer::OnDeactivate();
}

void BaseLoadingView::OnFrame() {
    // The activation's ready request also completes here, which starts the start-up fade behind
    // the hidden windows.
    if (loadRequest_.IsValid() && loadRequest_->Handled() && loadRequest_->done) {
        fading_ = true;
        loadRequest_ = nullptr;
        covering_ = false;
    }
    if (!fading_) return;
    if (loadingText_.IsValid()) ShowSwitchElements(false);
    double dt = 0.0;
    if (GameTimeSource::HasInstance()) dt = GameTimeSource::Instance()->GetFrameTime();
    fadeElapsed_ += float(dt);
    // The clamp keeps alpha from going below zero. With 0.1-second frames alpha goes about 0.67,
    // then 0.33, then 0, and the fade ends once elapsed reaches 0.3.
    if (fadeElapsed_ > FadeDuration) fadeElapsed_ = FadeDuration;
    if (picture_.IsValid()) picture_->SetColor(float4(1.0f, 1.0f, 1.0f, 1.0f - fadeElapsed_ / FadeDuration));
    if (fadeElapsed_ < FadeDuration) return;
    // Resets the tint and the switch elements for the next switch before the load screen is
    // hidden.
    fadeElapsed_ = 0.0f;
    fading_ = false;
    if (picture_.IsValid()) picture_->SetColor(DimColour);
    if (loadingText_.IsValid()) ShowSwitchElements(true);
    OnHideLoadScreen();
}

// Clamped above by progressLimit_, which is 1 as constructed: 1.4 gives 1 and 0.3 stays 0.3. There
// is no lower bound.
void BaseLoadingView::SetProgress(float progress) { progress_ = progress < progressLimit_ ? progress : progressLimit_; }

void BaseLoadingView::OnShowLoadScreen(const String& phase) {
    if (phase == "Load") {
        // The renderer keeps one request until it completes it; a second one would never
        // complete and the screen would stay up for good, so a "Load" while one covers the
        // game is ignored.
        if (covering_) return;
        // A switch that follows the last one so closely that its fade still runs: the new
        // capture takes over, dimmed like any other.
        if (fading_) {
            fading_ = false;
            fadeElapsed_ = 0.0f;
            if (picture_.IsValid()) picture_->SetColor(DimColour);
            if (loadingText_.IsValid()) ShowSwitchElements(true);
        }
        if (loadRequest_.IsValid()) {
            // The renderer still holds the request of the activation (no scene frame has been
            // drawn yet): it covers this switch and completes after "Clean" like a new one.
            loadRequest_->ready = false;
        } else {
            RequestCapture(false);
        }
        // Marks the held request as this switch's, so IsLoadScreenShown is true and another "Load"
        // is refused.
        covering_ = true;
        // Fitted again because the display mode may differ from the one at activation.
        FitPictureToDisplay();
        if (CoreUI::UIManager::HasInstance()) CoreUI::UIManager::Instance()->ShowLoadScreen();
    } else if (phase == "Clean") {
        // A "Clean" without a covering "Load" does nothing.
        if (!loadRequest_.IsValid() || !covering_) return;
        // Handled is cleared and set again around ready = true; OnFrame still waits for done
        // before it fades.
        loadRequest_->ClearHandled();
        loadRequest_->ready = true;
        loadRequest_->SetHandled();
    }
}

void BaseLoadingView::OnHideLoadScreen() {
    if (CoreUI::UIManager::HasInstance()) CoreUI::UIManager::Instance()->HideLoadScreen();
}

void BaseLoadingView::RequestCapture(bool ready) {
    // Replaces any held request. done starts false and OnFrame watches it; ready true lets the
    // request complete without a "Clean".
    loadRequest_ = CoreUI::LoadFinished::Create();
    loadRequest_->done = false;
    loadRequest_->ready = ready;
    if (Graphics::GraphicsInterface::HasInstance()) {
        Graphics::GraphicsInterface::Instance()->Send(loadRequest_.Cast<Messaging::Message>());
    }
}

void BaseLoadingView::FitPictureToDisplay() {
    if (!picture_.IsValid() || !Graphics::GraphicsInterface::HasInstance()) return;
    RefPtr<Graphics::GetCurrentDisplayMode> query = Graphics::GetCurrentDisplayMode::Create();
    Graphics::GraphicsInterface::Instance()->Send(query.Cast<Messaging::Message>());
    const CoreGraphics::DisplayMode& mode = query->GetDisplayMode();
    // A zero-sized mode leaves the UV as they are.
    if (mode.GetWidth() == 0 || mode.GetHeight() == 0) return;
    // For example, width 1280 with a letterbox offset of 160 gives u 0.125, so the picture samples
    // from 0.125 to 0.875 across.
    const float u = mode.GetLetterboxOffsetX() / float(mode.GetWidth());
    const float v = mode.GetLetterboxOffsetY() / float(mode.GetHeight());
    picture_->SetUV(float4(u, v, 1.0f - u, 1.0f - v));
}

void BaseLoadingView::ShowSwitchElements(bool show) {
    RefPtr<CoreUI::Window> window = GetFirstWindow();
    if (window.IsValid() && window->GetCanvas().IsValid()) {
        RefPtr<CoreUI::Element> switchElement = window->GetCanvas()->FindChildById("switch");
        if (switchElement.IsValid()) switchElement->SetVisible(show);
    }
    // Every caller checks that loadingText_ is valid before calling.
    loadingText_->SetVisible(show);
}
