/*
 * Shows the tutorial window with the hint window's fade-in, then unblocks scene input so the
 * player can act on what the text asks.
 */
#include "screens/messages/tutorialwindowbase.h"

#include "scene2d/q2dinputmanager.h"
#include "screens/messages/hintwindowbase.h"

VANTRIS_IMPLEMENT_CLASS(TutorialWindowBase, "HHTW", CoreUI::TextWindow)

TutorialWindowBase::TutorialWindowBase() = default;

TutorialWindowBase::~TutorialWindowBase() = default;

void TutorialWindowBase::ShowText() {
    HintWindowBase::ShowFadingIn(*this, window);
    if (Q2DInputManager::HasInstance()) Q2DInputManager::Instance()->isBlocked = false;
}
