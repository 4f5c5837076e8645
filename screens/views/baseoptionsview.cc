/*
 * Runs the options screen, which holds volume sliders for music, effects and ambient sound, a
 * system-cursor toggle, a full-screen toggle checked against the display, and an easy/hard
 * game-mode choice. Settings come from the current user profile, and the configuration's "default"
 * section fills in levels the profile lacks. Dragging or clicking a slider writes the profile and
 * sends a SetVolumeByCategory message to the audio interface at once. The full-screen choice goes
 * to the graphics interface on activation and in OnOk, which then asks the display which mode it
 * really has. OnActivate must run first, because it creates the dim quad and measures the slider
 * edges the mute test relies on.
 */
#include "screens/views/baseoptionsview.h"

#include "coreui/canvas.h"
#include "coreui/element.h"
#include "coreui/uievent.h"
#include "coreui/uimanager.h"
#include "coreui/window.h"
#include "db/attr/attributes.h"
#include "foundation/core/debug.h"
#include "game/globalattrsmanager.h"
#include "game/userprofile.h"
#include "managers/configmanager.h"
#include "managers/cursormanager.h"
#include "render/coreaudio/messages/setvolumebycategory.h"
#include "render/coreaudio/win32audiointerface.h"
#include "render/display/displaymode.h"
#include "render/display/graphicsinterface.h"
#include "render/display/messages/getcurrentdisplaymode.h"
#include "render/display/messages/setfullscreen.h"
#include "render/input/inputserver.h"
#include "render/input/mouse.h"
#include "screens/interfacemanagerbase.h"
#include "screens/views/screenservices.h"

VANTRIS_IMPLEMENT_CLASS(BaseOptionsView, "OPTV", ViewContainer)

namespace {

// Grey marks the full-screen label and tick when the display does not allow windowed mode; White
// is the tick's normal colour.
const float4 Grey(0.5f, 0.5f, 0.5f, 1.0f);
const float4 White(1.0f, 1.0f, 1.0f, 1.0f);
// Draw orders for the resolution hint's background and its text, set once in OnActivate; the
// text's order is the higher one.
const int32_t ErrorBackgroundOrder = 2800000;
const int32_t ErrorTextOrder = 2800101;

// The slider of a category: track, knob and click area ids share the name.
const char* SliderName(int32_t category) {
    // Any category other than these three gives an empty prefix.
    switch (category) {
        case BaseOptionsView::Music: return "music";
        case BaseOptionsView::Effects: return "sound";
        case BaseOptionsView::Ambient: return "ambient";
        default: return "";
    }
}

// The inverse of SliderName for track ids; any other id gives None.
int32_t CategoryOfSlider(const String& slider) {
    if (slider == "music_slide") return BaseOptionsView::Music;
    if (slider == "sound_slide") return BaseOptionsView::Effects;
    if (slider == "ambient_slide") return BaseOptionsView::Ambient;
    return BaseOptionsView::None;
}

// The part of an id before the suffix ("music_rect" gives "music").
String CutBefore(const String& id, const char* suffix) {
    // Only the suffix's length counts: that many trailing characters are dropped whether they
    // match or not, and an id shorter than the suffix comes back whole.
    const String s(suffix);
    if (id.Length() < s.Length()) return id;
    return id.ExtractRange(0, id.Length() - s.Length());
}

void SetCursorManagerSystemCursor(bool system) {
    // Does nothing when there is no cursor manager.
    if (CursorManager::HasInstance()) CursorManager::Instance()->SetUseSystemCursor(system);
}

}  // namespace

// Until a profile or configuration is read, every level and its reset fallback is 0.5, full screen
// is on and the system cursor is off.
BaseOptionsView::BaseOptionsView()
    : optionsShown_(false), fullScreen_(true), windowedAllowed_(true), systemCursor_(false), hardMode_(true),
      modeChangeAllowed_(false), musicLevel_(0.5f), ambientLevel_(0.5f), soundLevel_(0.5f),
      fullscreenLabelColor_(White), draggedCategory_(None), sliderLeftEdges_(4),
      levelsFromProfile_(false), volumesSent_(false), defaultMusicLevel_(0.5f), defaultAmbientLevel_(0.5f),
      defaultSoundLevel_(0.5f), buttonHovered_(false) {
    // Every slider's left edge is 0 until MeasureSliders reads the tracks.
    sliderLeftEdges_.Fill(0.0f);
}

BaseOptionsView::~BaseOptionsView() = default;

RefPtr<CoreUI::Element> BaseOptionsView::Find(const String& id) const {
    // Ids are looked up in the first window only.
    return ScreenServices::Find(GetFirstWindow(), id.AsCharPtr());
}

float BaseOptionsView::GetLevel(int32_t category) const {
    // None, or any unknown category, reads as 0.
    switch (category) {
        case Music: return musicLevel_;
        case Effects: return soundLevel_;
        case Ambient: return ambientLevel_;
        default: return 0.0f;
    }
}

void BaseOptionsView::OnActivate() {
    ViewContainer::OnActivate();
    // Each owned window gets the shared draw base before it is added.
    for (const RefPtr<CoreUI::Window>& window : ownWindows_) {
        window->SetDrawBase(WindowDrawBase);
        AddWindow(window);
    }
    dimQuad_ = ScreenServices::CreateDimQuad(DimDepth);
    // The dim quad must exist before Hide, which removes it from the stage, and the screen starts
    // hidden.
    Hide();
    // Edges are reset before measuring, so a slider missing from the layout keeps 0 rather than a
    // value from an earlier activation.
    sliderLeftEdges_.Fill(0.0f);
    MeasureSliders();
    ApplySettings();
    // The stored choice is pushed to the display on every activation, not only on OK.
    ApplyFullScreen(fullScreen_);
    // The sound thread's answer is read where it keeps it: no round trip to that thread.
    if (Audio::Win32AudioInterface::HasInstance() && !Audio::Win32AudioInterface::Instance()->IsSoundAvailable())
        SystemMessageBox("Sound card is not available!");
    // The resolution hint starts hidden, and its background is black at 80% opacity.
    RefPtr<CoreUI::Element> background = Find("resolution_error_background");
    if (background) {
        background->SetVisible(false);
        ScreenServices::SetDrawOrder(background, ErrorBackgroundOrder);
        background->SetColor(float4(0.0f, 0.0f, 0.0f, 0.8f));
    }
    RefPtr<CoreUI::Element> text = Find("resolution_error_text_background");
    if (text) {
        text->SetVisible(false);
        ScreenServices::SetDrawOrder(text, ErrorTextOrder);
    }
}

void BaseOptionsView::OnDeactivate() {
    ViewContainer::OnDeactivate();
    // OnSave ends with Hide, which still needs dimQuad_, so it runs before the quad is removed and
    // cleared.
    OnSave();
    ScreenServices::RemoveFromStage(dimQuad_);
    dimQuad_ = nullptr;
    // The element references are dropped, and PlaceKnobs finds the ticks again later.
    draggedKnob_ = nullptr;
    cursorTick_ = nullptr;
    fullscreenTick_ = nullptr;
}

void BaseOptionsView::MeasureSliders() {
    for (int32_t category = Music; category <= Ambient; category++) {
        RefPtr<CoreUI::Element> track = Find(String(SliderName(category)) + "_slide");
        // The left edge is the centre x minus half the width: a track at x 300 and 200 wide has
        // its edge at 200. IsMuted and MoveKnob compare against this edge.
        if (track) sliderLeftEdges_[category] = track->GetPosition().x() - track->GetSize().x() / 2.0f;
    }
}

void BaseOptionsView::ApplySettings() {
    if (UserProfile* profile = ScreenServices::CurrentProfile()) {
        // Profile values override the current ones, and a missing key keeps what the view already
        // holds.
        systemCursor_ = profile->FindBool("options_cursor").value_or(systemCursor_);
        fullScreen_ = profile->FindBool("options_fullscreen").value_or(fullScreen_);
        const struct {
            const char* key;
            float* level;
        } sliders[] = {{"ambient_slide", &ambientLevel_}, {"sound_slide", &soundLevel_}, {"music_slide", &musicLevel_}};
        for (const auto& slider : sliders) {
            // A level the profile lacks, or cannot give, keeps the configured default.
            const std::optional<float> level = profile->FindLevel(slider.key);
            if (!level) continue;
            *slider.level = *level;
            // One level found in the profile is enough to stop LoadDefaultLevels from overwriting
            // the levels.
            levelsFromProfile_ = true;
        }
    }
    // Runs after the profile, so the configured defaults fill in only when the profile gave no
    // level at all.
    LoadDefaultLevels();
    PlaceKnobs();
    // Volumes go to the audio interface once; OnResetGame clears volumesSent_ so that a reset
    // sends them again.
    if (!volumesSent_) {
        SendVolumes();
        volumesSent_ = true;
    }
}

void BaseOptionsView::LoadDefaultLevels() {
    // Also called every frame from OnFrame, and does nothing once any level came from the profile
    // or when there is no configuration manager.
    if (levelsFromProfile_ || !ConfigManager::HasInstance()) return;
    ConfigManager* config = ConfigManager::Instance();
    const struct {
        const char* key;
        float* level;
        float* fallback;
    } sliders[] = {{"ambient_slide", &ambientLevel_, &defaultAmbientLevel_},
                   {"sound_slide", &soundLevel_, &defaultSoundLevel_},
                   {"music_slide", &musicLevel_, &defaultMusicLevel_}};
    for (const auto& slider : sliders) {
        // Each key found in the "default" section sets both the live level and the fallback that
        // OnResetGame restores; a missing key leaves both alone.
        if (!config->HasAttr("default", slider.key)) continue;
        *slider.level = config->GetFloat("default", slider.key);
        *slider.fallback = *slider.level;
    }
}

void BaseOptionsView::PlaceKnobs() {
    CoreGraphics::DisplayMode mode;
    // windowedAllowed_ is refreshed only when the graphics interface answers.
    if (QueryDisplayMode(mode)) windowedAllowed_ = mode.IsWindowedAllowed();
    SetCursorManagerSystemCursor(systemCursor_);
    for (int32_t category = Music; category <= Ambient; category++) {
        const float level = GetLevel(category);
        if (level <= 0.0f) continue;  // a silent slider keeps the knob where the layout put it
        RefPtr<CoreUI::Element> track = Find(String(SliderName(category)) + "_slide");
        RefPtr<CoreUI::Element> knob = Find(String(SliderName(category)) + "_round");
        if (!track || !knob) continue;
        // The inverse of SliderValue: on a track centred at 300 and 200 wide, level 0.75 lands at
        // 300 + 200 × 0.25 = 350.
        const float x = track->GetPosition().x() + track->GetSize().x() * (level - 0.5f);
        knob->SetPosition(float2(x, knob->GetPosition().y()));
    }
    cursorTick_ = Find("cursor_ok");
    // The ticks only show state and take no input; HandleMessage acts on cursor_rect and
    // fullscreen_rect instead.
    if (cursorTick_) {
        cursorTick_->SetVisible(systemCursor_);
        cursorTick_->SetIgnoreInput(true);
    }
    fullscreenTick_ = Find("fullscreen_ok");
    if (fullscreenTick_) {
        fullscreenTick_->SetVisible(fullScreen_);
        fullscreenTick_->SetIgnoreInput(true);
    }
    // The layout's label colour is kept so that Show can restore it after greying the label.
    if (RefPtr<CoreUI::Element> label = Find("fullscreen")) fullscreenLabelColor_ = label->GetColor();
}

bool BaseOptionsView::IsMuted(const char* slider) const {
    RefPtr<CoreUI::Element> track = Find(String(slider) + "_slide");
    if (!track) return false;
    RefPtr<CoreUI::Element> knob = Find(String(slider) + "_round");
    if (!knob) return false;
    // The slider is muted when the knob's x, minus MuteDistance, is at or left of the track's
    // measured left edge. A missing track or knob counts as not muted.
    return knob->GetPosition().x() - MuteDistance <= sliderLeftEdges_[CategoryOfSlider(String(slider) + "_slide")];
}

void BaseOptionsView::SendVolumes() {
    const struct {
        int32_t category;
        float level;
    } volumes[] = {{Effects, soundLevel_}, {Ambient, ambientLevel_}, {Music, musicLevel_}};
    for (const auto& volume : volumes) {
        RefPtr<Audio::SetVolumeByCategory> msg = Audio::SetVolumeByCategory::Create();
        msg->category = volume.category;
        msg->level = volume.level;
        msg->mute = IsMuted(SliderName(volume.category));
        SendVolume(msg);
    }
}

void BaseOptionsView::SendVolume(const RefPtr<Audio::SetVolumeByCategory>& msg) {
    // The message is dropped when there is no audio interface.
    if (Audio::Win32AudioInterface::HasInstance()) {
        Audio::Win32AudioInterface::Instance()->Send(msg.Cast<Messaging::Message>());
    }
}

bool BaseOptionsView::QueryDisplayMode(CoreGraphics::DisplayMode& mode) const {
    // Returns false only when there is no graphics interface; otherwise the query is sent with
    // SendWait and the mode is read from it.
    if (!Graphics::GraphicsInterface::HasInstance()) return false;
    RefPtr<Graphics::GetCurrentDisplayMode> query = Graphics::GetCurrentDisplayMode::Create();
    Graphics::GraphicsInterface::Instance()->SendWait(query.Cast<Messaging::Message>());
    mode = query->GetDisplayMode();
    return true;
}

void BaseOptionsView::ApplyFullScreen(bool fullScreen) {
    // Nothing is sent without a graphics interface.
    if (!Graphics::GraphicsInterface::HasInstance()) return;
    RefPtr<Graphics::SetFullScreen> msg = Graphics::SetFullScreen::Create();
    msg->SetFullScreenFlag(fullScreen);
    Graphics::GraphicsInterface::Instance()->SendWait(msg.Cast<Messaging::Message>());
}

float BaseOptionsView::MouseX() const {
    // Returns 0 when there is no UI manager.
    return CoreUI::UIManager::HasInstance() ? CoreUI::UIManager::Instance()->GetMousePixelPosition().x() : 0.0f;
}

bool BaseOptionsView::LeftReleased() const {
    // True only in a frame where the default mouse's left button went up.
    if (!Input::InputServer::HasInstance()) return false;
    const RefPtr<Input::Mouse>& mouse = Input::InputServer::Instance()->GetDefaultMouse();
    return mouse && mouse->ButtonWentUp(Input::MouseButton::LeftButton);
}

void BaseOptionsView::Show() {
    ViewContainer::Show();
    // Settings are read from the profile again each time the screen opens.
    ApplySettings();
    // Scene input stays off while the options are up, and Hide turns it back on.
    ScreenServices::SetSceneInput(false);
    CoreGraphics::DisplayMode mode;
    // The display's actual mode wins over the stored choice.
    if (QueryDisplayMode(mode)) {
        windowedAllowed_ = mode.IsWindowedAllowed();
        fullScreen_ = mode.IsFullscreen();
    }
    RefPtr<CoreUI::Element> label = Find("fullscreen");
    // When windowed mode is not allowed, the label and tick turn grey and OnFullscreen ignores
    // clicks.
    if (label) label->SetColor(windowedAllowed_ ? fullscreenLabelColor_ : Grey);
    if (fullscreenTick_) {
        fullscreenTick_->SetColor(windowedAllowed_ ? White : Grey);
        fullscreenTick_->SetVisible(fullScreen_);
    }
    optionsShown_ = true;
    ScreenServices::AttachToStage(dimQuad_);
    // Hard mode is assumed unless the GameMode global says otherwise, and only the exact string
    // "HardMode" counts as hard.
    hardMode_ = true;
    if (GlobalAttrsManager::HasInstance() && GlobalAttrsManager::Instance()->HasAttr(Attr::GameMode)) {
        hardMode_ = GlobalAttrsManager::Instance()->GetString(Attr::GameMode) == "HardMode";
    }
    // The mode can be changed only when a StartMode global exists.
    modeChangeAllowed_ = GlobalAttrsManager::HasInstance() && GlobalAttrsManager::Instance()->HasAttr(Attr::StartMode);
    ScreenServices::SetVisible(Find("hard_mode_choose"), hardMode_);
    ScreenServices::SetVisible(Find("easy_mode_choose"), !hardMode_);
}

void BaseOptionsView::Hide() {
    ViewContainer::Hide();
    ScreenServices::SetSceneInput(true);
    optionsShown_ = false;
    ScreenServices::RemoveFromStage(dimQuad_);
}

void BaseOptionsView::OnFrame() {
    ViewContainer::OnFrame();
    // Keeps filling levels from the configuration until the profile supplies one.
    LoadDefaultLevels();
    // A held knob follows the mouse every frame, and in the release frame it still moves before
    // the drag ends.
    if (draggedKnob_) DragStep(MouseX(), LeftReleased());
}

float BaseOptionsView::SliderValue(float mouseX, float centreX, float width) {
    const float hi = centreX + width / 2.0f;
    // Gives the position across the range as a value from 0 to 1: with centre 300, width 200 and
    // mouse at 250, the result is 1 - (400 - 250) / 200 = 0.25.
    return 1.0f - (hi - mouseX) / width;
}

void BaseOptionsView::MoveKnob(const String& slider, int32_t category, float rangeCentre, float rangeWidth,
                               float mouseX) {
    const float lo = rangeCentre - rangeWidth / 2.0f;
    const float hi = rangeCentre + rangeWidth / 2.0f;
    // Outside the open range nothing moves, nothing is written and no volume is sent, so dragging
    // past an end keeps the last value.
    if (!(lo < mouseX && mouseX < hi)) return;
    RefPtr<CoreUI::Element> knob = Find(CutBefore(slider, "_slide") + "_round");
    if (knob) knob->SetPosition(float2(mouseX, knob->GetPosition().y()));
    const float value = SliderValue(mouseX, rangeCentre, rangeWidth);
    if (UserProfile* profile = ScreenServices::CurrentProfile()) {
        // The value is stored under the track id, such as "music_slide", which is the key
        // ApplySettings reads back.
        profile->SetFloat(slider, value);
        // Makes the next SaveChoices write even when both booleans are unchanged.
        levelsChanged_ = true;
    }
    RefPtr<Audio::SetVolumeByCategory> msg = Audio::SetVolumeByCategory::Create();
    msg->category = category;
    msg->level = value;
    // Uses the same test as IsMuted, applied to the mouse x instead of the knob.
    msg->mute = mouseX - MuteDistance <= sliderLeftEdges_[category];
    SendVolume(msg);
}

void BaseOptionsView::DragStep(float mouseX, bool leftReleased) {
    if (!draggedKnob_) return;
    // The click area, when the slider has one, gives the range; the track otherwise.
    RefPtr<CoreUI::Element> range = Find(CutBefore(draggedSlider_, "_slide") + "_rect");
    if (!range) range = Find(draggedSlider_);
    if (range) MoveKnob(draggedSlider_, draggedCategory_, range->GetPosition().x(), range->GetSize().x(), mouseX);
    // Only the knob is released here; draggedSlider_ and the category remain until StopDrag.
    if (leftReleased) draggedKnob_ = nullptr;
}

void BaseOptionsView::StopDrag() {
    draggedKnob_ = nullptr;
    draggedSlider_ = String();
    draggedCategory_ = None;
}

void BaseOptionsView::ShowResolutionError(bool visible) {
    for (const char* id : {"resolution_error_background", "resolution_error_text_background"}) {
        RefPtr<CoreUI::Element> element = Find(id);
        if (!element) continue;
        element->SetVisible(visible);
        // Shown elements are set to ignore input, and hiding them leaves that setting as it is.
        if (visible) element->SetIgnoreInput(true);
    }
}

void BaseOptionsView::SaveChoices() {
    UserProfile* profile = ScreenServices::CurrentProfile();
    if (!profile) return;
    // A save writes and syncs the whole file; each game save and each close of the screen
    // asks for one, most often with nothing chosen since.
    const auto holds = [profile](const char* key, bool value) {
        return profile->HasAttr(key) && profile->GetAttr(key).GetType() == Variant::Bool &&
               profile->GetAttr(key).GetBool() == value;
    };
    // Nothing is written when no level moved and both booleans are already stored as bools with
    // these values.
    if (!levelsChanged_ && holds("options_fullscreen", fullScreen_) && holds("options_cursor", systemCursor_)) return;
    profile->SetBool("options_fullscreen", fullScreen_);
    profile->SetBool("options_cursor", systemCursor_);
    // Asked for again at every save of the game: a refusal is told once until a write of
    // the profile reaches the disk.
    const String cost = "the options apply until the game closes, which tries again to save them";
    // levelsChanged_ stays set after a failed save, so a later call tries again.
    if (profile->SaveOrTell(cost, true)) levelsChanged_ = false;
}

void BaseOptionsView::OnOk() {
    // The display is asked first: a mode it refuses keeps the options open with the
    // resolution hint, and the choice shown is what the display has.
    ApplyFullScreen(fullScreen_);
    CoreGraphics::DisplayMode mode;
    if (QueryDisplayMode(mode) && mode.IsFullscreen() != fullScreen_) {
        // For example, asking for windowed mode while the display stays full screen sets
        // fullScreen_ back to true and keeps the screen open.
        fullScreen_ = mode.IsFullscreen();
        if (fullscreenTick_) fullscreenTick_->SetVisible(fullScreen_);
        ShowResolutionError(true);
        SaveChoices();
        ScreenServices::PlayEffect("click_button");
        return;
    }
    // On success the options close through the interface manager before the choices are saved.
    if (InterfaceManagerBase::HasInstance()) InterfaceManagerBase::Instance()->HideOptions();
    SaveChoices();
    ScreenServices::PlayEffect("click_button");
}

void BaseOptionsView::OnSave() {
    CoreGraphics::DisplayMode mode;
    // What gets saved is the display's mode, not the last click.
    if (QueryDisplayMode(mode)) fullScreen_ = mode.IsFullscreen();
    SaveChoices();
    Hide();
}

void BaseOptionsView::OnResetGame() {
    ViewContainer::OnResetGame();
    // Returns to the construction values, except that the levels go back to the configured
    // defaults. ApplySettings then reads the profile again and, with volumesSent_ cleared, resends
    // the volumes.
    levelsFromProfile_ = false;
    optionsShown_ = false;
    systemCursor_ = false;
    fullScreen_ = true;
    musicLevel_ = defaultMusicLevel_;
    ambientLevel_ = defaultAmbientLevel_;
    soundLevel_ = defaultSoundLevel_;
    windowedAllowed_ = true;
    modeChangeAllowed_ = false;
    volumesSent_ = false;
    ApplySettings();
}

void BaseOptionsView::OnKnob(const CoreUI::UIEvent* event, const char* knob, const char* slider, int32_t category) {
    // Only left-button presses and releases matter: a press starts the drag that OnFrame follows,
    // and a release ends it.
    if (event->GetButton() != CoreUI::UIEvent::LeftButton) return;
    if (event->GetType() == CoreUI::UIEvent::ButtonDown) {
        draggedKnob_ = Find(knob);
        draggedSlider_ = slider;
        draggedCategory_ = category;
    } else if (event->GetType() == CoreUI::UIEvent::ButtonUp) {
        StopDrag();
    }
}

void BaseOptionsView::OnSliderTrack(const String& rectId) {
    // An area id such as "music_rect" names the track "music_slide".
    const String slider = CutBefore(rectId, "_rect") + "_slide";
    draggedSlider_ = slider;
    draggedCategory_ = CategoryOfSlider(slider);
    RefPtr<CoreUI::Element> area = Find(rectId);
    // The knob jumps once to the mouse, and an area that belongs to no slider is ignored.
    if (area && draggedCategory_ != None) {
        MoveKnob(slider, draggedCategory_, area->GetPosition().x(), area->GetSize().x(), MouseX());
    }
    // A release in this same frame also ends any knob drag.
    if (LeftReleased()) draggedKnob_ = nullptr;
}

void BaseOptionsView::OnFullscreen(const CoreUI::UIEvent* event) {
    const int32_t type = event->GetType();
    if (type == CoreUI::UIEvent::ButtonDown && event->GetButton() == CoreUI::UIEvent::LeftButton) {
        // A click flips only the pending choice and its tick; the display changes in OnOk.
        if (!windowedAllowed_) return;
        fullScreen_ = !fullScreen_;
        if (fullscreenTick_) fullscreenTick_->SetVisible(fullScreen_);
    } else if (type == CoreUI::UIEvent::MouseOver) {
        if (!windowedAllowed_) ShowResolutionError(true);
    } else if (type == CoreUI::UIEvent::MouseLeave) {
        ShowResolutionError(false);
    }
}

void BaseOptionsView::OnGameMode(bool hard) {
    // Ignored when mode changes are not allowed, when the requested mode is already set, or
    // without the globals manager.
    if (!modeChangeAllowed_ || hardMode_ == hard || !GlobalAttrsManager::HasInstance()) return;
    GlobalAttrsManager* globals = GlobalAttrsManager::Instance();
    const String startMode = globals->HasAttr(Attr::StartMode) ? globals->GetString(Attr::StartMode) : String();
    // Playing in the other mode than the game started in brings the tutorial back.
    if (startMode == (hard ? "EasyMode" : "HardMode")) globals->SetBool(Attr::Tutorial, true);
    // For example, a game started in EasyMode that switches to hard matches "EasyMode", so
    // Tutorial is set.
    globals->SetString(Attr::GameMode, hard ? "HardMode" : "EasyMode");
    ScreenServices::SetVisible(Find("hard_mode_choose"), hard);
    ScreenServices::SetVisible(Find("easy_mode_choose"), !hard);
    hardMode_ = hard;
}

void BaseOptionsView::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (!msg || !msg->CheckId(CoreUI::UIEvent::Id)) return;
    auto* event = static_cast<CoreUI::UIEvent*>(msg.Get());
    if (!event->GetSender()) return;
    const String id = event->GetSender()->GetId();
    const bool leftPress = event->GetType() == CoreUI::UIEvent::ButtonDown && event->GetButton() == CoreUI::UIEvent::LeftButton;
    const bool leftRelease = event->GetType() == CoreUI::UIEvent::ButtonUp && event->GetButton() == CoreUI::UIEvent::LeftButton;
    // OK and Cancel both go through OnOk, so Cancel also applies and saves the choices.
    if (id == "ok" || id == "cancel") {
        if (event->GetType() == CoreUI::UIEvent::MouseLeave) buttonHovered_ = false;
        if (leftPress) OnOk();
    } else if (id == "music_round") {
        Print("BaseOptionsView::onMusic(%s)\n", id.AsCharPtr());
        OnKnob(event, "music_round", "music_slide", Music);
    } else if (id == "ambient_round") {
        OnKnob(event, "ambient_round", "ambient_slide", Ambient);
    } else if (id == "sound_round") {
        OnKnob(event, "sound_round", "sound_slide", Effects);
    } else if (id == "cursor_rect") {
        // The cursor toggles at once, unlike full screen, which waits for OK.
        if (!leftPress) return;
        systemCursor_ = !systemCursor_;
        if (cursorTick_) cursorTick_->SetVisible(systemCursor_);
        SetCursorManagerSystemCursor(systemCursor_);
    } else if (id == "fullscreen_rect") {
        OnFullscreen(event);
    } else if (id == "easy_mode_rect") {
        if (leftPress) OnGameMode(false);
    } else if (id == "hard_mode_rect") {
        if (leftPress) OnGameMode(true);
    } else if (id == "music_rect" || id == "ambient_rect" || id == "sound_rect") {
        if (leftPress) OnSliderTrack(id);
    } else if (leftRelease) {
        StopDrag();
    }
}
