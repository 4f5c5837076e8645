/*
 * Registers SetFloatShaderVariable's class and message id as a Messaging::Message.
 */
#include "render/debug/setfloatshadervariable.h"

VANTRIS_IMPLEMENT_CLASS(Debug::SetFloatShaderVariable, "sshv", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Debug::SetFloatShaderVariable)
