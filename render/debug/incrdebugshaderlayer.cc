/*
 * Registers IncrDebugShaderLayer's class and message id as a Messaging::Message.
 */
#include "render/debug/incrdebugshaderlayer.h"

VANTRIS_IMPLEMENT_CLASS(Debug::IncrDebugShaderLayer, "idsl", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Debug::IncrDebugShaderLayer)
