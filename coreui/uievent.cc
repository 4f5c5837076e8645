/*
 * Constructs an event with type 0, NoButton and NoKey, and stores the sender from either a counted
 * reference or a raw element pointer.
 */
#include "coreui/uievent.h"

#include "coreui/element.h"

VANTRIS_IMPLEMENT_CLASS(CoreUI::UIEvent, "UIEV", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(CoreUI::UIEvent)

namespace CoreUI {

UIEvent::UIEvent() : type_(0), button_(NoButton), key_(NoKey) {}
UIEvent::~UIEvent() = default;

void UIEvent::SetSender(const RefPtr<Element>& sender) { sender_ = sender; }

void UIEvent::SetSender(Element* sender) { sender_ = sender; }

}  // namespace CoreUI
