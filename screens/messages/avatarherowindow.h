// AvatarHeroWindow: a sliding hero window that shows a portrait beside the text: the canvas
// child "<name>_avatar" named by the message's category tag ("category=<name>"), else
// "default_avatar".
#pragma once

#include "screens/messages/herowindowbase.h"

class AvatarHeroWindow : public HeroWindowBase {
    VANTRIS_DECLARE_CLASS(AvatarHeroWindow)
public:
    /// Draw order of a shown portrait.
    static constexpr int32_t AvatarDrawOrder = 230000;

    AvatarHeroWindow();
    ~AvatarHeroWindow() override;

    void OnWindowBound() override;
    void ShowText() override;

    /// Every canvas child whose id contains "_avatar" becomes invisible.
    void HideAvatars();
    void ShowDefaultAvatar();
    /// The portrait name of a category tag: what follows "category=" in its last such piece.
    static String AvatarName(const String& categoryTag);

private:
    void ShowAvatar(const RefPtr<CoreUI::Element>& avatar);
};

VANTRIS_REGISTER_CLASS(AvatarHeroWindow);
