/*
 * Shows a hero window's portrait beside its text. On show, every canvas child with "_avatar" in
 * its id is hidden first. Then the child named by the category tag, or "default_avatar" when there
 * is none, is made visible and raised to AvatarDrawOrder before the slide-in starts.
 */
#include "screens/messages/avatarherowindow.h"

#include "coreui/canvas.h"
#include "coreui/uianimator.h"

VANTRIS_IMPLEMENT_CLASS(AvatarHeroWindow, "AHER", HeroWindowBase)

AvatarHeroWindow::AvatarHeroWindow() = default;

AvatarHeroWindow::~AvatarHeroWindow() = default;

// Portraits start hidden as soon as a window is bound, so none shows until ShowText picks one.
void AvatarHeroWindow::OnWindowBound() { HideAvatars(); }

void AvatarHeroWindow::HideAvatars() {
    if (!window.IsValid() || !window->GetCanvas().IsValid()) return;
    for (const RefPtr<CoreUI::Element>& child : window->GetCanvas()->GetChildren()) {
        if (child->GetId().FindStringIndex("_avatar", 0) != -1) child->SetVisible(false);
    }
}

void AvatarHeroWindow::ShowAvatar(const RefPtr<CoreUI::Element>& avatar) {
    avatar->SetVisible(true);
    avatar->drawOrder = AvatarDrawOrder;
    avatar->dirty = true;
}

void AvatarHeroWindow::ShowDefaultAvatar() {
    if (RefPtr<CoreUI::Element> avatar = Child("default_avatar")) ShowAvatar(avatar);
}

String AvatarHeroWindow::AvatarName(const String& categoryTag) {
    String name;
    const Array<String> pieces = categoryTag.Tokenize(" ");
    for (const String& piece : pieces) {
        // ExtractToEnd(9) skips the nine characters of "category=". For example, the tag
        // "mood=calm category=knight" gives "knight"; when several pieces match, the last one
        // wins.
        if (piece.FindStringIndex("category=", 0) != -1) name = piece.ExtractToEnd(9);
    }
    return name;
}

void AvatarHeroWindow::ShowText() {
    BlockScene(true);
    RefPtr<CoreUI::UIAnimator> slide = MakeSlideIn();
    const String name = AvatarName(categoryTag);
    HideAvatars();
    // An empty name or a missing "<name>_avatar" child falls back to "default_avatar".
    RefPtr<CoreUI::Element> avatar = name.IsEmpty() ? RefPtr<CoreUI::Element>() : Child(name + "_avatar");
    if (avatar.IsValid()) {
        ShowAvatar(avatar);
    } else {
        ShowDefaultAvatar();
    }
    if (window.IsValid() && window->GetCanvas().IsValid()) window->GetCanvas()->animator = slide;
    // Calls TextWindow::ShowText directly, not HeroWindowBase::ShowText, so the slide and scene
    // block are set up here and interface input is not switched off.
    CoreUI::TextWindow::ShowText();
}
