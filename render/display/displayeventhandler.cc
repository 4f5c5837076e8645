/*
 * PutEvent forwards each display event straight to HandleEvent, whose base version declines
 * everything by returning false.
 */
#include "render/display/displayeventhandler.h"

VANTRIS_IMPLEMENT_CLASS(CoreGraphics::DisplayEventHandler, "DSEH", Core::RefCounted)

namespace CoreGraphics {

bool DisplayEventHandler::PutEvent(const DisplayEvent& event) { return HandleEvent(event); }

bool DisplayEventHandler::HandleEvent(const DisplayEvent&) { return false; }

}  // namespace CoreGraphics
