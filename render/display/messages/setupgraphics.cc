/*
 * Expands the class and message-id macros for SetupGraphics under tag "supg".
 */
#include "render/display/messages/setupgraphics.h"

VANTRIS_IMPLEMENT_CLASS(Graphics::SetupGraphics, "supg", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Graphics::SetupGraphics)

namespace Graphics {

// Empty: every field takes its default from the header's member initializers.
SetupGraphics::SetupGraphics() {}

}  // namespace Graphics
