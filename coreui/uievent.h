// CoreUI::UIEvent: the message through which an element reports mouse input to the screen
// that owns its window (posted to the window's dispatcher). Screens test the sender's id,
// the type and the button.
#pragma once

#include <cstdint>

#include "foundation/core/ptr.h"
#include "foundation/messaging/message.h"

namespace CoreUI {

class Element;

class UIEvent : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(UIEvent)
    VANTRIS_DECLARE_MSGID

    // Event types.
    static constexpr int32_t MouseOver = 7;
    static constexpr int32_t MouseLeave = 8;
    static constexpr int32_t MouseHover = 9;
    static constexpr int32_t ButtonDown = 11;
    static constexpr int32_t ButtonUp = 12;
    // Buttons (the input layer's codes) and the "no key" code.
    static constexpr int32_t LeftButton = 0;
    static constexpr int32_t RightButton = 1;
    static constexpr int32_t MiddleButton = 2;
    static constexpr int32_t NoButton = 4;
    static constexpr int32_t NoKey = 137;
    /// A set of event types, one bit per type (types are below 32).
    static constexpr uint32_t TypeBit(int32_t type) { return type >= 0 && type < 32 ? 1u << type : 0u; }
    static constexpr uint32_t AllTypes = ~0u;

    UIEvent();
    ~UIEvent() override;

    void SetSender(const RefPtr<Element>& sender);
    void SetSender(Element* sender);
    const RefPtr<Element>& GetSender() const { return sender_; }
    void SetType(int32_t type) { type_ = type; }
    int32_t GetType() const { return type_; }
    void SetButton(int32_t button) { button_ = button; }
    int32_t GetButton() const { return button_; }
    void SetKey(int32_t key) { key_ = key; }
    int32_t GetKey() const { return key_; }

private:
    RefPtr<Element> sender_;
    int32_t type_;
    int32_t button_;
    int32_t key_;
};

}  // namespace CoreUI

VANTRIS_REGISTER_CLASS(CoreUI::UIEvent);
