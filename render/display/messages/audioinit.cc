/*
 * Expands the class and message-id macros for AudioInit under tag "AINI".
 */
#include "render/display/messages/audioinit.h"

VANTRIS_IMPLEMENT_CLASS(Graphics::AudioInit, "AINI", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Graphics::AudioInit)
