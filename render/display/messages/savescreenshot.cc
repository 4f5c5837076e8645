/*
 * Expands the class and message-id macros for SaveScreenshot under tag "scre".
 */
#include "render/display/messages/savescreenshot.h"

VANTRIS_IMPLEMENT_CLASS(Graphics::SaveScreenshot, "scre", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Graphics::SaveScreenshot)
