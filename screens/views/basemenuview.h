// BaseMenuView: the working part of the main menu. It holds the layout's windows "menu"
// (the buttons) and "exit" (the quit question), greets the current player, offers "play"
// on a new or finished game and "resume" on a saved one, asks before a finished game is
// started over, opens the options, the credits and the player choice, and quits.
#pragma once

#include "coreui/elements/animatedblendinglabel.h"
#include "coreui/elements/text.h"
#include "foundation/core/ptr.h"
#include "foundation/util/array.h"
#include "foundation/util/string.h"
#include "screens/views/viewmanager.h"

class BaseMenuView : public ViewManager {
    VANTRIS_DECLARE_CLASS(BaseMenuView)

    /// The greeting's text id and the start level used when the configuration names none.
    static constexpr const char* WelcomeTextId = "7CBE3DF3-BDB9-4def-B181-8B1F2356E765";
    static constexpr const char* DefaultStartLevel = "13_vuzuzivu_paints_raskladka_7_level";

    BaseMenuView();
    ~BaseMenuView() override;

    /// The windows' UIEvents and Q2DGameFeature::SetMenu; nothing while the loading screen is up.
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    /// Hides "exit", keeps "play" and "resume", the greeting, the cross-fading labels of the
    /// quit question and the spinning elements.
    void OnActivate() override;
    void OnDeactivate() override;
    /// Buttons by the previous level and the finished flag; the greeting.
    void OnLoad() override;
    void OnResetGame() override { gameFinished_ = false; }
    /// Both windows, then "exit" hidden again; buttons, greeting, confirmation hidden.
    void Show() override;

    bool IsGameFinished() const { return gameFinished_; }
    /// Start level: "start_level" of the configuration, else DefaultStartLevel.
    static String StartLevel();

private:
    void UpdateGreeting();
    /// Shows "play" (enabled) and hides "resume" (disabled), or the other way round.
    void ShowPlay(bool play);
    void ShowConfirmation(bool visible);
    RefPtr<CoreUI::Element> FindMenu(const char* id) const;
    void StartOver();
    void HoverSound();

    RefPtr<CoreUI::Element> play_;
    RefPtr<CoreUI::Element> resume_;
    RefPtr<CoreUI::Text> welcome_;
    bool gameFinished_;
    bool welcomeFontSet_;
    String welcomePrefix_;
    Array<RefPtr<CoreUI::AnimatedBlendingLabel>> blendingLabels_;
    RefPtr<CoreUI::Window> menuWindow_;
    RefPtr<CoreUI::Window> exitWindow_;
    bool hoverSoundPlayed_;
};

VANTRIS_REGISTER_CLASS(BaseMenuView);
