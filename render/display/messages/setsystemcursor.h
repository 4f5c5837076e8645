// Sets the system cursor over the window: the hand for "IDC_HAND", else the arrow;
// no cursor when not visible.
#pragma once

#include "foundation/math/float2.h"
#include "foundation/math/float4.h"
#include "foundation/messaging/message.h"
#include "foundation/util/string.h"
#include "io/uri.h"
#include "render/display/adapterinfo.h"
#include "render/display/displaymode.h"

namespace Graphics {

class SetSystemCursor : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(SetSystemCursor)
    VANTRIS_DECLARE_MSGID
    SetSystemCursor() : visible_(false) {}
    void SetVisible(bool b) { visible_ = b; }
    bool GetVisible() const { return visible_; }
    void SetCursorName(const String& name) { cursorName_ = name; }
    const String& GetCursorName() const { return cursorName_; }

private:
    bool visible_;
    String cursorName_;
};

}  // namespace Graphics
VANTRIS_REGISTER_CLASS(Graphics::SetSystemCursor);
