/*
 * Shows game texts in message windows loaded from windows.xml, one per window title, and tracks a
 * single current message through currentText, currentCategory and currentId. ShowMessage finds the
 * text's window type and closes the previous message unless it is a close-up. It then shows the
 * new text and places a darkening mask of four quads plus the "character_mask" entity around the
 * speaker; OnFrame fades that mask. Closes come from the close button, scene clicks and close
 * messages, and each one advances currentId so earlier ids read as finished. Each level's current
 * text is saved in a global attribute and shown again on load.
 */
#include "screens/messages/messagemanagerbase.h"

#include "coreui/uievent.h"
#include "coreui/uimanager.h"
#include "coreui/window.h"
#include "db/attr/attributes.h"
#include "foundation/core/debug.h"
#include "game/basegamefeatureunit.h"
#include "game/entitymanager.h"
#include "game/gametimesource.h"
#include "game/globalattrsmanager.h"
#include "game/messages/q2dgamefeature/closecinematicwindow.h"
#include "game/messages/q2dgamefeature/closetutor.h"
#include "game/messages/q2dgraphicsfeature/setcolour.h"
#include "managers/textsmanagerbase.h"
#include "scene2d/q2dgraphicsfeatureunit.h"
#include "scene2d/q2dinputmanager.h"
#include "scene2d/q2dstage.h"
#include "screens/messages/closeupwindow.h"
#include "screens/messages/dreamwindow.h"
#include "screens/messages/herowindow.h"
#include "screens/messages/hintwindow.h"
#include "screens/messages/tutorialwindowbase.h"
#include "script/actions/sethidden.h"
#include "script/actions/setvisible.h"

VANTRIS_IMPLEMENT_CLASS(MessageManagerBase, "MGMB", Game::Manager)
VANTRIS_IMPLEMENT_SINGLETON(MessageManagerBase)

namespace {
const char* const LayoutName = "windows.xml";
const char* const MaskEntityName = "character_mask";
// These are the keys PlaceMaskQuads looks up; a quad whose name is missing here is never placed.
const char* const QuadNames[] = {"right", "left", "top", "bottom"};

// Only NPC and Hero texts fade the speaker mask in; every other type fades it out.
bool IsSpeakerCategory(const String& category) { return category == "NPC" || category == "Hero"; }

RefPtr<Game::Entity> MaskEntity() {
    if (!EntityManager::HasInstance()) return nullptr;
    return EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Name, String(MaskEntityName)));
}

void SendToEntity(const RefPtr<Game::Entity>& entity, const RefPtr<Messaging::Message>& msg) {
    if (entity.IsValid() && entity->GetDispatcher().IsValid()) entity->GetDispatcher()->HandleMessage(msg);
}
}  // namespace

MessageManagerBase::MessageManagerBase()
    : currentId(-1), idCounter(-1), maskFadingIn(false), maskFadingOut(false), maskAlpha(0.0f),
      maskAlphaMax(MaskFadeSeconds) {
    VANTRIS_CONSTRUCT_SINGLETON
}

MessageManagerBase::~MessageManagerBase() { VANTRIS_DESTRUCT_SINGLETON }

// ---- Life cycle -----------------------------------------------------------------------------

void MessageManagerBase::OnActivate() {
    Game::Manager::OnActivate();
    // The check keeps a repeated activation from adding the id to the accepted list twice.
    if (GetAcceptedMessages().FindIndex(&Q2DGameFeature::CloseCinematicWindow::Id) == -1) {
        InsertAcceptedId(&Q2DGameFeature::CloseCinematicWindow::Id);
    }
    LoadWindows();
    // The windows send their UI events, such as close-button presses, to this manager's
    // HandleMessage.
    for (int32_t i = 0; i < windows.Size(); i++) windows.ValueAtIndex(i)->SetEventDispatcher(this);
    for (const char* name : QuadNames) {
        RefPtr<Q2D::Q2DQuad> quad = Q2D::Q2DQuad::Create();
        quad->position = float4(0.0f, 0.0f, 0.0f, 1.0f);
        // Each quad starts screen-sized and transparent; PlaceMaskQuads later sizes it around the
        // speaker.
        quad->size = float4(1024.0f, 768.0f, 0.0f, 1.0f);
        quad->colour = float4(0.0f, 0.0f, 0.0f, 0.0f);
        quad->layer = MaskDrawOrder;
        quad->dirty = true;
        maskQuads.Add(name, quad);
    }
}

RefPtr<CoreUI::BaseTextWindow> MessageManagerBase::CreateWindowFor(const String& title) {
    if (title == "CloseUp") return RefPtr<CoreUI::BaseTextWindow>(CloseUpWindow::Create());
    if (title == "Hero") return RefPtr<CoreUI::BaseTextWindow>(HeroWindow::Create());
    if (title == "Hint") return RefPtr<CoreUI::BaseTextWindow>(HintWindow::Create());
    if (title == "Dream") return RefPtr<CoreUI::BaseTextWindow>(DreamWindow::Create());
    if (title == "Tutorial") return RefPtr<CoreUI::BaseTextWindow>(TutorialWindowBase::Create());
    // Any other title, such as "Cinematic", "NPC" or "Grimoire", gets a plain TextWindow.
    return RefPtr<CoreUI::BaseTextWindow>(CoreUI::TextWindow::Create());
}

void MessageManagerBase::LoadWindows() {
    if (!CoreUI::UIManager::HasInstance()) return;
    Array<RefPtr<CoreUI::Window>> loaded = CoreUI::UIManager::Instance()->LoadLayout(LayoutName, true);
    for (int32_t i = 0; i < loaded.Size(); i++) {
        const RefPtr<CoreUI::Window>& window = loaded[i];
        // Every loaded window starts hidden, including a duplicate that is then detached.
        window->Hide();
        if (windows.Contains(window->GetTitle())) {
            // One window per title: a second one would never be reached by a lookup.
            Warning("'%s': a second message window titled '%s' is ignored; the first one is used.", LayoutName,
                    window->GetTitle().AsCharPtr());
            window->Detach();
            continue;
        }
        RefPtr<CoreUI::BaseTextWindow> message = CreateWindowFor(window->GetTitle());
        message->SetWindow(window);
        windows.Add(window->GetTitle(), message);
        message->OnLoad();
    }
}

void MessageManagerBase::OnDeactivate() {
    Game::Manager::OnDeactivate();
    RemoveMaskQuads();
    maskQuads.Clear();
    levelMessages.Clear();
    for (int32_t i = 0; i < windows.Size(); i++) windows.ValueAtIndex(i)->ReleaseWindow();
    windows.Clear();
}

void MessageManagerBase::OnFrame() {
    UpdateSpeakerMask();
    // currentId stays -1 only until the first message is shown. Closing increments it rather than
    // resetting it, so from then on every window gets its frame update, which a sliding window
    // needs to finish its slide-out.
    if (currentId != -1 && windows.Size() > 0) {
        for (int32_t i = 0; i < windows.Size(); i++) windows.ValueAtIndex(i)->OnFrame();
    }
    Game::Manager::OnFrame();
}

RefPtr<CoreUI::BaseTextWindow> MessageManagerBase::GetWindow(const String& title) const {
    const int32_t index = windows.FindIndex(title);
    return index == -1 ? RefPtr<CoreUI::BaseTextWindow>() : windows.ValueAtIndex(index);
}

// ---- Texts ----------------------------------------------------------------------------------

String MessageManagerBase::TextWindowType(const Guid& text) const {
    // Without a texts manager the type is empty, and ShowMessage declines.
    return TextsManagerBase::HasInstance() ? TextsManagerBase::Instance()->GetTextWindowType(text) : String();
}

bool MessageManagerBase::LookUpText(const Guid& text, String& string) const {
    if (!TextsManagerBase::HasInstance()) return false;
    const TextsManagerBase* texts = TextsManagerBase::Instance();
    string = texts->GetText(text);
    // A text counts as found unless the lookup returned the manager's not-found string.
    return string != texts->GetNotFoundText();
}

String MessageManagerBase::CurrentLevel() const {
    return BaseGameFeatureUnit::HasInstance() ? BaseGameFeatureUnit::Instance()->GetCurrentLevel() : String();
}

// ---- Showing --------------------------------------------------------------------------------

int32_t MessageManagerBase::ShowMessageAt(const Guid& text, const float2& position, const String& tail,
                                          const String& categoryTag) {
    return ShowMessageAt(text, position.x(), position.y(), tail, categoryTag);
}

int32_t MessageManagerBase::ShowMessageAt(const Guid& text, float x, float y, const String& tail,
                                          const String& categoryTag) {
    // Re-showing the current text is refused with -1, the same result as a failure.
    if (text == currentText) return -1;
    // Tail, position and category tag are set on the window before ShowMessage runs its own
    // checks, so they stay set even if ShowMessage then returns -1.
    RefPtr<CoreUI::BaseTextWindow> window = GetWindow(TextWindowType(text));
    if (!window.IsValid()) return -1;
    window->SetTail(tail);
    window->SetPosition(x, y);
    window->SetCategoryTag(categoryTag);
    return ShowMessage(text, 0.0f);
}

int32_t MessageManagerBase::ShowMessage(const Guid& text, float delay) {
    // While a tutorial is current, every other message is refused until the tutorial closes.
    if (text == currentText || currentCategory == "Tutorial") return -1;
    const String type = TextWindowType(text);
    if (type.IsEmpty() || type == "NotSet") return -1;
    RefPtr<CoreUI::BaseTextWindow> window = GetWindow(type);
    if (!window.IsValid()) return -1;
    String string;
    if (!LookUpText(text, string)) return -1;

    // idCounter advances only after every check has passed, so only shown messages receive ids.
    const int32_t id = ++idCounter;
    // A replaced message is closed; a shown close-up stays open underneath.
    if (currentId != -1 && currentCategory != "CloseUp") CloseCurrentMessage();
    currentText = text;
    currentCategory = type;
    maskFadingIn = IsSpeakerCategory(type);
    maskFadingOut = !maskFadingIn;
    currentId = id;
    window->ShowMessage(string, delay);
    // Grimoire and Diary texts are shown and then closed at once. CloseWindow advances currentId
    // past id and clears the current text, so IsMessageFinished(id) is already true when id is
    // returned.
    if (type == "Grimoire" || type == "Diary") CloseWindow(type);

    // The mask entity's transform position and normal size frame the quads. Without the entity,
    // the fade is turned into a fade-out.
    RefPtr<Game::Entity> mask = MaskEntity();
    if (mask.IsValid()) {
        SendToEntity(mask, RefPtr<Messaging::Message>(Actions::SetVisible::Create()));
        const matrix44 transform = mask->HasAttr(Attr::Transform) ? mask->GetMatrix44(Attr::Transform) : matrix44();
        const float4 size = mask->HasAttr(Attr::NormalSize) ? mask->GetFloat4(Attr::NormalSize) : float4();
        PlaceMaskQuads(transform.get_position().x(), transform.get_position().y(), size.x(), size.y());
    } else {
        maskFadingIn = false;
        maskFadingOut = true;
    }
    return id;
}

void MessageManagerBase::PlaceMaskQuads(float x, float y, float w, float h) {
    struct Place {
        const char* name;
        float x, y, w, h;
    };
    // Worked example: a speaker at x 300, y 200 with w 100, h 150. "left" is 300 wide from 0;
    // "right" starts at 400 with width 1024; "top" spans 300 to 400 with height 200; "bottom"
    // starts at y 350 with height MaskHeight minus 200.
    const Place places[] = {{"left", 0.0f, 0.0f, x, MaskHeight},
                            {"right", x + w, 0.0f, 1024.0f, MaskHeight},
                            {"top", x, 0.0f, w, y},
                            {"bottom", x, y + h, w, MaskHeight - y}};
    // Without the world stage, the quads are still sized but never attached, so they are not
    // drawn.
    const bool onStage = Q2DGraphicsFeatureUnit::HasInstance() && Q2DGraphicsFeatureUnit::Instance()->GetWorldStage().IsValid();
    for (const Place& place : places) {
        const int32_t index = maskQuads.FindIndex(place.name);
        if (index == -1) continue;
        const RefPtr<Q2D::Q2DQuad>& quad = maskQuads.ValueAtIndex(index);
        quad->position = float4(place.x, place.y, 0.0f, 1.0f);
        quad->size = float4(place.w, place.h, 0.0f, 1.0f);
        quad->dirty = true;
        // Drawn on the scene's stage while the speaker is shown, so the scene around the
        // speaker darkens with the mask entity.
        if (onStage && !quad->IsAttached()) {
            Q2DGraphicsFeatureUnit::Instance()->GetWorldStage()->AttachEntity(quad.Cast<Q2D::Q2DEntity>());
        }
    }
}

// Example: while message 3 is current, IsMessageFinished(3) is false; closing makes currentId 4,
// so it becomes true. Before any message is shown, every id counts as finished.
bool MessageManagerBase::IsMessageFinished(int32_t id) const { return currentId == -1 || id < currentId; }

// ---- Speaker mask ---------------------------------------------------------------------------

void MessageManagerBase::SetMaskColour(float opacity, const RefPtr<Game::Entity>& mask) {
    RefPtr<Q2DGraphicsFeature::SetColour> colour = Q2DGraphicsFeature::SetColour::Create();
    // The same black-with-opacity colour goes to the mask entity and all quads, so they darken
    // together.
    colour->colour = float4(0.0f, 0.0f, 0.0f, opacity);
    SendToEntity(mask, colour.Cast<Messaging::Message>());
    for (int32_t i = 0; i < maskQuads.Size(); i++) {
        maskQuads.ValueAtIndex(i)->colour = float4(0.0f, 0.0f, 0.0f, opacity);
        maskQuads.ValueAtIndex(i)->dirty = true;
    }
}

void MessageManagerBase::RemoveMaskQuads() {
    for (int32_t i = 0; i < maskQuads.Size(); i++) {
        const RefPtr<Q2D::Q2DQuad>& quad = maskQuads.ValueAtIndex(i);
        // Quads already off the stage are skipped.
        if (!quad->IsAttached() || !Q2DGraphicsFeatureUnit::HasInstance()) continue;
        const RefPtr<Q2D::Q2DStage>& stage = Q2DGraphicsFeatureUnit::Instance()->GetWorldStage();
        if (stage.IsValid()) stage->RemoveEntity(quad.Cast<Q2D::Q2DEntity>());
    }
}

void MessageManagerBase::UpdateSpeakerMask() {
    if (!maskFadingIn && !maskFadingOut) return;
    // Without a time source dt is 0, and the fade does not advance.
    const float dt = GameTimeSource::HasInstance() ? float(GameTimeSource::Instance()->GetFrameTime()) : 0.0f;
    // One search for the mask entity per frame of a fade.
    const RefPtr<Game::Entity> mask = MaskEntity();
    if (maskFadingIn) {
        // maskAlpha counts seconds clamped to maskAlphaMax, and the opacity is maskAlpha /
        // maskAlphaMax × MaskOpacity; halfway through the fade gives half of MaskOpacity. The
        // equality tests that end a fade hold because the clamp assigns maskAlphaMax or 0.0f
        // exactly.
        maskAlpha = maskAlpha + dt < maskAlphaMax ? maskAlpha + dt : maskAlphaMax;
        SetMaskColour(maskAlpha * MaskOpacity / maskAlphaMax, mask);
        if (maskAlpha == maskAlphaMax) maskFadingIn = false;
    }
    if (maskFadingOut) {
        maskAlpha = maskAlpha - dt > 0.0f ? maskAlpha - dt : 0.0f;
        SetMaskColour(maskAlpha * MaskOpacity / maskAlphaMax, mask);
        if (maskAlpha == 0.0f) {
            maskFadingOut = false;
            if (mask.IsValid()) {
                // At zero opacity the entity is reset to transparent white and hidden, and the
                // quads leave the stage but stay in maskQuads for reuse.
                RefPtr<Q2DGraphicsFeature::SetColour> clear = Q2DGraphicsFeature::SetColour::Create();
                clear->colour = float4(1.0f, 1.0f, 1.0f, 0.0f);
                SendToEntity(mask, clear.Cast<Messaging::Message>());
                SendToEntity(mask, RefPtr<Messaging::Message>(Actions::SetHidden::Create()));
            }
            RemoveMaskQuads();
        }
    }
}

// ---- Closing --------------------------------------------------------------------------------

void MessageManagerBase::UnblockScene() {
    // Releases the scene input that hero windows block while they show.
    if (Q2DInputManager::HasInstance()) Q2DInputManager::Instance()->isBlocked = false;
}

void MessageManagerBase::CloseCurrentMessage() { CloseMessage(currentText); }

void MessageManagerBase::CloseMessage(const Guid& text) {
    // An invalid Guid means there is no current message, so nothing is closed.
    if (text.IsValid()) CloseWindow(TextWindowType(text));
}

void MessageManagerBase::CloseWindow(const String& category) {
    RefPtr<CoreUI::BaseTextWindow> window = GetWindow(category);
    // Only an attached window counts as open; an unknown or detached category leaves the current
    // state untouched, including currentId.
    if (!window.IsValid() || !window->GetWindow().IsValid() || !window->GetWindow()->IsAttached()) return;
    window->HideText();
    // Advancing currentId marks the closed message's id as finished for IsMessageFinished.
    currentId++;
    currentText = Guid();
    currentCategory = String();
    UnblockScene();
    maskFadingOut = true;
    maskFadingIn = false;
}

void MessageManagerBase::CloseCurrentNow() {
    RefPtr<CoreUI::BaseTextWindow> window = GetWindow(currentCategory);
    if (!window.IsValid() || !window->GetWindow().IsValid() || !window->GetWindow()->IsAttached()) return;
    // Hides without any slide-out; OnSave calls this after recording the current text.
    window->HideTextNow();
    currentId++;
    currentText = Guid();
    currentCategory = String();
    UnblockScene();
    maskFadingOut = true;
    maskFadingIn = false;
}

void MessageManagerBase::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (msg->CheckId(CoreUI::UIEvent::Id)) {
        const auto* event = static_cast<const CoreUI::UIEvent*>(msg.Get());
        if (event->GetSender().IsValid() && event->GetSender()->GetId() == "closeButton" &&
            event->GetType() == CoreUI::UIEvent::ButtonDown && event->GetButton() == CoreUI::UIEvent::LeftButton) {
            CloseCurrentMessage();
            // The close-up window, which stays open under later messages, also receives the close
            // button.
            if (RefPtr<CoreUI::BaseTextWindow> closeUp = GetWindow("CloseUp")) closeUp->OnCloseButton();
            // If CloseCurrentMessage found no open window, these lines still mark the message
            // finished and clear its text.
            currentId++;
            currentText = Guid();
        }
    } else if (msg->CheckId(Q2DGameFeature::CloseCinematicWindow::Id)) {
        CloseWindow("Cinematic");
    } else if (msg->CheckId(Q2DGameFeature::CloseTutor::Id)) {
        CloseWindow("Tutorial");
    }
}

bool MessageManagerBase::HandleSceneClick(const float2& point, bool clicked) {
    // Scene coordinates are scaled to 0..1 by 1024×768 before the hit tests; for example, (512,
    // 384) becomes (0.5, 0.5).
    const float2 p(point.x() / 1024.0f, point.y() / 768.0f);
    for (int32_t i = 0; i < windows.Size(); i++) {
        const RefPtr<CoreUI::BaseTextWindow>& window = windows.ValueAtIndex(i);
        // A window counts only when it is hit and reports IsDone; hint windows always report done.
        if (!window->GetWindow().IsValid() || !window->GetWindow()->HitTest(p) || !window->IsDone()) continue;
        const String& title = windows.KeyAtIndex(i);
        // A hit is consumed in every case. Cinematic, CloseUp and Tutorial windows are not closed
        // by a click here, while a click on any other window closes the current message.
        if (clicked && title != "Cinematic" && title != "CloseUp" && title != "Tutorial") CloseCurrentMessage();
        return true;
    }
    // A click outside every window closes a done current message. The click is consumed only for
    // NPC and Hero messages, so other clicks still reach the scene.
    if (clicked && currentCategory != "Tutorial") {
        RefPtr<CoreUI::BaseTextWindow> window = GetWindow(currentCategory);
        if (window.IsValid() && window->IsDone()) {
            const bool consumed = IsSpeakerCategory(currentCategory);
            CloseCurrentMessage();
            return consumed;
        }
    }
    return false;
}

// ---- Saving ---------------------------------------------------------------------------------

String MessageManagerBase::BuildSavedState(const SortedMap<String, Guid>& levelMessages) {
    String saved;
    for (int32_t i = 0; i < levelMessages.Size(); i++) {
        if (!levelMessages.ValueAtIndex(i).IsValid()) continue;
        saved.Append(levelMessages.KeyAtIndex(i));
        saved.Append(";");
        saved.Append(levelMessages.ValueAtIndex(i).AsString());
        saved.Append(";");
    }
    return saved;
}

SortedMap<String, Guid> MessageManagerBase::ParseSavedState(const String& saved) {
    SortedMap<String, Guid> parsed;
    const Array<String> parts = saved.Tokenize(";");
    // Reads key/value pairs, ignores a trailing unpaired token, and lets a later duplicate level
    // overwrite an earlier one.
    for (int32_t i = 0; i + 1 < parts.Size(); i += 2) {
        const Guid text = Guid::FromString(parts[i + 1]);
        if (parsed.Contains(parts[i])) {
            parsed.ValueAtIndex(parsed.FindIndex(parts[i])) = text;
        } else {
            parsed.Add(parts[i], text);
        }
    }
    return parsed;
}

void MessageManagerBase::SaveMessageState() {
    const String level = CurrentLevel();
    // The entry is written even when currentText is empty; BuildSavedState then leaves that level
    // out.
    if (levelMessages.Contains(level)) {
        levelMessages.ValueAtIndex(levelMessages.FindIndex(level)) = currentText;
    } else {
        levelMessages.Add(level, currentText);
    }
    if (GlobalAttrsManager::HasInstance()) {
        // The whole map is written, so the texts of other levels survive each save.
        GlobalAttrsManager::Instance()->SetString(Attr::CurrentShowingMessageId, BuildSavedState(levelMessages));
    }
}

void MessageManagerBase::LoadMessageState() {
    // Cleared first, so without the attribute no texts from an earlier game remain.
    levelMessages.Clear();
    if (GlobalAttrsManager::HasInstance() && GlobalAttrsManager::Instance()->HasAttr(Attr::CurrentShowingMessageId)) {
        levelMessages = ParseSavedState(GlobalAttrsManager::Instance()->GetString(Attr::CurrentShowingMessageId));
    }
}

void MessageManagerBase::OnSave() {
    // Order matters: the windows save first, then SaveMessageState reads currentText, and only
    // then does CloseCurrentNow clear it.
    for (int32_t i = 0; i < windows.Size(); i++) windows.ValueAtIndex(i)->OnSave();
    SaveMessageState();
    CloseCurrentNow();
}

// Records the current text without closing the message.
void MessageManagerBase::OnSaveKeepingLevel() { SaveMessageState(); }

void MessageManagerBase::OnLoad() {
    LoadMessageState();
    for (int32_t i = 0; i < windows.Size(); i++) windows.ValueAtIndex(i)->OnLoad();
    // Closes whatever was current before the load, so ShowMessage does not refuse the saved text
    // as already current.
    CloseCurrentMessage();
    const int32_t index = levelMessages.FindIndex(CurrentLevel());
    if (index != -1) ShowMessage(levelMessages.ValueAtIndex(index), 0.0f);
}
