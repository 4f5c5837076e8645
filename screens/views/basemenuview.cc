/*
 * Drives the main menu's buttons. OnActivate binds the "menu" and "exit" windows and their
 * elements and starts the decorative animations; OnLoad and Show decide whether "play" or "resume"
 * is offered; HandleMessage reacts to UI events and to SetMenu, which marks the game finished. The
 * finished flag lives both in gameFinished_ and in the FinishGame global, which Show reads back.
 * Starting a finished game over first asks through the confirmation elements, and then StartOver
 * rebuilds the world or, on failure, reopens the saved game. OnDeactivate clears every element
 * reference.
 */
#include "screens/views/basemenuview.h"

#include "coreui/canvas.h"
#include "coreui/uianimator.h"
#include "coreui/uievent.h"
#include "coreui/window.h"
#include "db/attr/attributes.h"
#include "foundation/core/debug.h"
#include "game/basegamefeatureunit.h"
#include "game/gameserver.h"
#include "game/globalattrsmanager.h"
#include "game/messages/q2dgamefeature/setmenu.h"
#include "game/messages/q2dgamefeature/showloadscreen.h"
#include "game/messages/q2dinputfeature/mouseout.h"
#include "game/userprofile.h"
#include "scene2d/q2dgamefeatureunit.h"
#include "screens/interfacemanagerbase.h"
#include "screens/views/screenservices.h"

VANTRIS_IMPLEMENT_CLASS(BaseMenuView, "BMVI", ViewManager)

namespace {

// The start-over question, with the draw orders it gets each time the menu shows.
struct ConfirmationElement {
    const char* id;
    int32_t order;
};
// Orders run from 1500000 to 1500007, with 1500005 unused. Show sets these orders and hides the
// elements, while ShowConfirmation only toggles visibility.
const ConfirmationElement Confirmation[] = {
    {"are_you_sure", 1500000},     {"frame_are_you_sure", 1500001}, {"are_you_sure_text", 1500002},
    {"start_yes", 1500003},        {"start_no", 1500004},           {"start_yes_text", 1500006},
    {"start_no_text", 1500007},
};

bool HasGlobal(const Attr::AttrId& id) {
    // Returns false without a globals manager, so callers may read the attribute right after a
    // true answer.
    return GlobalAttrsManager::HasInstance() && GlobalAttrsManager::Instance()->HasAttr(id);
}

void SendLoadScreen(const char* phase, const String& level) {
    // StartOver sends phase "Load" before rebuilding the world and "Clean" afterwards, on either
    // outcome.
    RefPtr<Q2DGameFeature::ShowLoadScreen> msg = Q2DGameFeature::ShowLoadScreen::Create();
    msg->mode = phase;
    msg->levelName = level;
    ScreenServices::SendToInterface(msg.Cast<Messaging::Message>());
}

}  // namespace

BaseMenuView::BaseMenuView() : gameFinished_(false), welcomeFontSet_(false), hoverSoundPlayed_(false) {}

BaseMenuView::~BaseMenuView() = default;

// A configured "start_level" wins; otherwise DefaultStartLevel is used.
String BaseMenuView::StartLevel() { return ScreenServices::ConfigString("start_level", DefaultStartLevel); }

// Searches only the "menu" window, and menuWindow_ is null before OnActivate and after
// OnDeactivate.
RefPtr<CoreUI::Element> BaseMenuView::FindMenu(const char* id) const { return ScreenServices::Find(menuWindow_, id); }

void BaseMenuView::OnActivate() {
    ViewManager::OnActivate();
    // These are the names the parent registered with AddWindowName before attaching this view.
    menuWindow_ = FindWindow("menu");
    exitWindow_ = FindWindow("exit");
    if (exitWindow_) exitWindow_->Hide();
    play_ = FindMenu("play");
    resume_ = FindMenu("resume");
    // Resume starts hidden, and OnLoad decides which of play and resume to show.
    ScreenServices::SetVisible(resume_, false);
    // The greeting prefix is the text ScreenServices gives for WelcomeTextId, followed by ", ".
    welcomePrefix_ = ScreenServices::Text(WelcomeTextId) + ", ";
    RefPtr<CoreUI::Element> welcome = FindMenu("welcome_player");
    // welcome_ stays null unless the element is a Text, and every write to the greeting checks for
    // that.
    if (welcome && welcome->IsA(CoreUI::Text::RTTI)) welcome_ = welcome.Cast<CoreUI::Text>();

    // The quit question's pictures cross-fade in pairs, each pair at its own pace.
    if (ScreenServices::Find(exitWindow_, "label_1_1")) {
        // Runs only if the first frame exists. Each of the four labels is still added and played
        // when some of its frames are missing. Static show times are 3, 4, 5 and 6 for pairs 1 to
        // 4, and each blend takes 1.
        for (int32_t i = 1; i <= 4; i++) {
            RefPtr<CoreUI::AnimatedBlendingLabel> label = CoreUI::AnimatedBlendingLabel::Create();
            for (int32_t j = 1; j <= 2; j++) {
                String id;
                id.Format("label_%d_%d", i, j);
                RefPtr<CoreUI::Element> frame = ScreenServices::Find(exitWindow_, id.AsCharPtr());
                if (frame) label->AppendChild(frame);
            }
            label->SetCycled(true);
            label->SetStaticShowTime(static_cast<float>(i + 2));
            label->SetBlendingTime(1.0f);
            label->Play();
            exitWindow_->GetCanvas()->AddChild(label.Cast<CoreUI::Element>());
            blendingLabels_.Append(label);
        }
    }
    // Decorations that spin, each faster than the one before.
    for (int32_t i = 1; i <= 3; i++) {
        String id;
        id.Format("rotate_%d", i);
        RefPtr<CoreUI::Element> spinner = FindMenu(id.AsCharPtr());
        if (!spinner) continue;
        RefPtr<CoreUI::UIAnimator> animator = CoreUI::UIAnimator::Create();
        // The first argument is 194400, 259200 and 324000 for i = 1, 2 and 3.
        animator->SetAngle(static_cast<float>((60 * i + 120) * 1080), 3600.0f, 0.0f);
        spinner->animator = animator;
    }
}

void BaseMenuView::OnDeactivate() {
    if (exitWindow_ && exitWindow_->GetCanvas()) {
        // The labels come off the canvas before the window is detached, while exitWindow_ still
        // points at it.
        for (const RefPtr<CoreUI::AnimatedBlendingLabel>& label : blendingLabels_) {
            exitWindow_->GetCanvas()->RemoveChild(label.Cast<CoreUI::Element>());
        }
    }
    blendingLabels_.Clear();
    if (exitWindow_) exitWindow_->Detach();
    if (menuWindow_) menuWindow_->Detach();
    // With the references null, ShowPlay, Show and the greeting skip their element work until the
    // next OnActivate.
    exitWindow_ = nullptr;
    menuWindow_ = nullptr;
    play_ = nullptr;
    resume_ = nullptr;
    welcome_ = nullptr;
    ViewManager::OnDeactivate();
}

void BaseMenuView::ShowPlay(bool play) {
    if (play_) {
        play_->SetVisible(play);
        play_->SetEnabled(play);
    }
    if (resume_) {
        resume_->SetVisible(!play);
        resume_->SetEnabled(!play);
    }
}

void BaseMenuView::ShowConfirmation(bool visible) {
    for (const ConfirmationElement& entry : Confirmation) ScreenServices::SetVisible(FindMenu(entry.id), visible);
}

void BaseMenuView::Show() {
    ViewManager::Show();
    // The base shows every window, so the quit question is hidden again here.
    if (exitWindow_) exitWindow_->Hide();
    if (HasGlobal(Attr::FinishGame)) {
        // A missing FinishGame global keeps the current flag.
        gameFinished_ = GlobalAttrsManager::Instance()->GetBool(Attr::FinishGame);
    }
    // Only a finished game forces "play" here; otherwise the buttons stay as OnLoad set them.
    if (gameFinished_) ShowPlay(true);
    UpdateGreeting();
    for (const ConfirmationElement& entry : Confirmation) {
        RefPtr<CoreUI::Element> element = FindMenu(entry.id);
        ScreenServices::SetVisible(element, false);
        ScreenServices::SetDrawOrder(element, entry.order);
    }
    // SetMenu reaches HandleMessage only after this registration.
    RegisterMessage(Q2DGameFeature::SetMenu::Id);
}

void BaseMenuView::OnLoad() {
    if (exitWindow_) exitWindow_->Hide();
    RegisterMessage(Q2DInputFeature::MouseOut::Id);
    // The font is set at most once for this view object, with "ampir20" used when the
    // configuration has no "welcome_font".
    if (welcome_ && !welcomeFontSet_) {
        welcome_->SetFontName(ScreenServices::ConfigString("welcome_font", "ampir20"));
        welcomeFontSet_ = true;
    }
    const String previous = HasGlobal(Attr::PreviousLevel)
                                ? GlobalAttrsManager::Instance()->GetString(Attr::PreviousLevel)
                                : String();
    // Play is offered for a finished game or when no previous level is stored, and resume
    // otherwise. For example, a stored previous level on an unfinished game gives resume.
    ShowPlay(gameFinished_ || previous.IsEmpty());
    UpdateGreeting();
}

void BaseMenuView::UpdateGreeting() {
    UserProfile* profile = ScreenServices::CurrentProfile();
    String nickname;
    if (profile) nickname = profile->FindString("nickname").value_or(String());
    // No profile or an empty nickname clears the greeting.
    if (nickname.IsEmpty()) {
        if (welcome_) welcome_->SetText(String());
        // No player yet: the player choice opens over the menu.
        ScreenServices::SetInterface("ChoosePlayer", true);
        return;
    }
    // A nickname N shows as the prefix + N + "!".
    if (welcome_) welcome_->SetText(welcomePrefix_ + nickname + "!");
}

void BaseMenuView::HoverSound() {
    // Plays one sound per hover, because MouseLeave in HandleMessage clears hoverSoundPlayed_.
    if (hoverSoundPlayed_) return;
    ScreenServices::PlayEffect("cursor_button");
    hoverSoundPlayed_ = true;
}

void BaseMenuView::StartOver() {
    const String level = StartLevel();
    SendLoadScreen("Load", level);
    // The world is cleared and the managers are reset before NewGame builds the new game.
    if (BaseGameFeatureUnit::HasInstance()) BaseGameFeatureUnit::Instance()->CleanupWorld();
    if (Q2DGameFeatureUnit::HasInstance()) Q2DGameFeatureUnit::Instance()->ResetManagers();
    if (BaseGameFeatureUnit::HasInstance() && !BaseGameFeatureUnit::Instance()->NewGame(level)) {
        // The saved game is still there, untouched: the player goes on in it, at the menu.
        BaseGameFeatureUnit* game = BaseGameFeatureUnit::Instance();
        // Taken before the saved game is opened again, which forgets it.
        const String why = game->GetNewGameRefusal();
        // The failed attempt's world is cleared, and then the profile's world is loaded again.
        game->CleanupWorld();
        const bool reopened = game->LoadProfileWorld();
        ShowConfirmation(false);
        SendLoadScreen("Clean", level);
        // The message is given only when the saved game reopened. Its %s is the refusal, or a
        // fallback text when there is none.
        if (reopened) {
            Confirm("A new game could not be started. %s.\nYour saved game is as it was; you play on in it.\n",
                    why.IsEmpty() ? "No new saved game could be made" : why.AsCharPtr());
        }
        return;
    }
    // On success, only the loading screen is cleared.
    SendLoadScreen("Clean", level);
}

void BaseMenuView::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (!msg) return;
    // While the loading screen is shown, every message is dropped, SetMenu included.
    if (InterfaceManagerBase::HasInstance() && InterfaceManagerBase::Instance()->IsLoadScreenShown()) return;
    // SetMenu offers play and marks the game finished, both here and in FinishGame, so a later
    // Show reads it back.
    if (msg->CheckId(Q2DGameFeature::SetMenu::Id)) {
        if (resume_) {
            resume_->SetVisible(false);
            resume_->SetEnabled(false);
        }
        if (play_) {
            play_->SetVisible(true);
            play_->SetEnabled(true);
        }
        gameFinished_ = true;
        if (GlobalAttrsManager::HasInstance()) {
            GlobalAttrsManager::Instance()->SetBool(Attr::FinishGame, true);
        }
        return;
    }
    if (!msg->CheckId(CoreUI::UIEvent::Id)) return;
    // The cast is valid only because the id was checked just above.
    auto* event = static_cast<CoreUI::UIEvent*>(msg.Get());
    if (!event->GetSender()) return;
    const String& id = event->GetSender()->GetId();
    const int32_t type = event->GetType();
    // A click is a left-button press; releases and other buttons do not count.
    const bool click = type == CoreUI::UIEvent::ButtonDown && event->GetButton() == CoreUI::UIEvent::LeftButton;

    // The confirmation buttons react only to clicks and give no hover sound.
    if (id == "start_yes" || id == "start_no") {
        if (!click) return;
        if (id == "start_yes") {
            StartOver();
        } else {
            ShowConfirmation(false);
        }
        return;
    }
    const bool profileButton = id == "click_here_rect" || id == "change_profile" || id == "change_profile_button";
    // Any other sender is ignored.
    if (id != "play" && id != "resume" && id != "options" && id != "credits" && id != "exit" && id != "yes" &&
        id != "no" && !profileButton) {
        return;
    }
    if (type == CoreUI::UIEvent::MouseHover) {
        HoverSound();
        return;
    }
    if (type == CoreUI::UIEvent::MouseLeave) {
        hoverSoundPlayed_ = false;
        return;
    }
    if (!click) return;
    // Each click on a listed button plays the click sound before acting.
    ScreenServices::PlayEffect("click_button");
    if (id == "play") {
        // On a finished game, play asks first, and start_yes then leads to StartOver; otherwise it
        // switches straight to the start level.
        if (gameFinished_) {
            ShowConfirmation(true);
        } else {
            ScreenServices::SetLevelToSwitch(StartLevel());
        }
    } else if (id == "resume") {
        // Without a stored previous level, resume does nothing beyond the sound.
        if (HasGlobal(Attr::PreviousLevel)) {
            ScreenServices::SetLevelToSwitch(GlobalAttrsManager::Instance()->GetString(Attr::PreviousLevel));
        }
    } else if (id == "options") {
        if (InterfaceManagerBase::HasInstance()) InterfaceManagerBase::Instance()->ShowOptions();
    } else if (id == "credits") {
        ScreenServices::SetLevelToSwitch("credits");
    } else if (id == "exit") {
        // "exit" and "no" swap the two windows, while "yes" asks to quit.
        if (menuWindow_) menuWindow_->Hide();
        if (exitWindow_) exitWindow_->Show();
    } else if (id == "yes") {
        // The application leaves its game state for "Exit" when the game server asks to quit.
        if (Game::GameServer::HasInstance()) Game::GameServer::Instance()->SetQuitRequested(true);
    } else if (id == "no") {
        if (menuWindow_) menuWindow_->Show();
        if (exitWindow_) exitWindow_->Hide();
    } else if (profileButton) {
        // Any of the three profile buttons opens the player choice over the menu.
        ScreenServices::SetInterface("ChoosePlayer", true);
    }
}
