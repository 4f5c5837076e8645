/*
 * Turns a content element into a mouse pointer. AppendChild, or OnCreated for a layout, adopts the
 * first child and stacks its pictures just below the content's draw order. Render draws only those
 * pictures, and Update does nothing. LinkToCursor and UnlinkFromCursor send one renderer message
 * per picture, to attach it to the mouse position or detach it.
 */
#include "coreui/elements/cursor.h"

#include "coreui/window.h"
#include "render/display/graphicsinterface.h"
#include "render/display/messages/linkelementtocursor.h"
#include "render/display/messages/unlinkelementfromcursor.h"

VANTRIS_IMPLEMENT_ELEMENT_CLASS(CoreUI::Cursor, "CURS", CoreUI::Element)

namespace CoreUI {

Cursor::Cursor() {
    // The cursor starts in the fixed pointer band, so a cursor built from a layout already has
    // that order before any content is adopted.
    drawOrder = DrawOrder;
    dirty = true;
}

Cursor::~Cursor() = default;

void Cursor::AppendChild(const RefPtr<Element>& content) {
    if (!content.IsValid()) return;
    children_.Append(content);
    id_ = content->GetId();
    drawOrder = content->drawOrder;
    dirty = true;
    window_ = content->GetWindow().Get();
    OrderPictures(content);
}

void Cursor::OnCreated() {
    // The layout's content carries no draw order of its own: it takes the cursor's, so the
    // pictures sit just below the cursor's band whatever window the layout gave them.
    RefPtr<Element> content = GetContent();
    if (!content.IsValid()) return;
    content->drawOrder = drawOrder;
    content->dirty = true;
    OrderPictures(content);
}

void Cursor::OrderPictures(const RefPtr<Element>& content) {
    const Array<RefPtr<Element>>& pictures = content->GetChildren();
    for (int32_t i = 0; i < pictures.Size(); i++) {
        // Example: content at 2000000 with three pictures gives them 2000000, 1999999 and 1999998,
        // so the first picture draws on top.
        pictures[i]->drawOrder = content->drawOrder - i;
        pictures[i]->dirty = true;
    }
}

// Only the first child counts; later appended children are never drawn or linked.
RefPtr<Element> Cursor::GetContent() const { return children_.IsEmpty() ? RefPtr<Element>() : children_[0]; }

void Cursor::Render() {
    RefPtr<Element> content = GetContent();
    if (!content.IsValid()) return;
    for (const RefPtr<Element>& picture : content->GetChildren()) picture->Render();
}

void Cursor::Update() {}

void Cursor::LinkToCursor(const float2& offset) {
    RefPtr<Element> content = GetContent();
    // Without a graphics interface there is nowhere to send the links, so nothing happens.
    if (!content.IsValid() || !Graphics::GraphicsInterface::HasInstance()) return;
    RefPtr<Element> arrow = content->FindChildById("arrow");
    for (const RefPtr<Element>& picture : content->GetChildren()) {
        const float2 size = picture->GetSize();
        // Other pictures are centred on their own size: a 32 x 32 picture links at (-16, -16).
        float2 link(-size.x() / 2.0f, -size.y() / 2.0f);
        if (picture->GetId() == "arrow" && arrow.IsValid()) {
            const float2 at = picture->GetPosition();
            const float2 arrowAt = arrow->GetPosition();
            const float2 arrowSize = arrow->GetSize();
            // Example: offset (4, 4), with the arrow at (100, 50) and sized 16 x 16, gives 4 - 100
            // + 100 - 8 = -4 on each axis, so the link is (-4, -4).
            link = float2(offset.x() - at.x() + arrowAt.x() - arrowSize.x() / 2.0f,
                          offset.y() - at.y() + arrowAt.y() - arrowSize.y() / 2.0f);
        }
        // Sent every frame: one message, reused (the renderer copies the link).
        Graphics::LinkElementToCursor* msg = Messaging::Reuse(linkMessage_);
        msg->SetRenderId(picture->GetRenderId());
        msg->SetOffset(link);
        Graphics::GraphicsInterface::Instance()->Send(linkMessage_.Cast<Messaging::Message>());
    }
}

void Cursor::UnlinkFromCursor() {
    RefPtr<Element> content = GetContent();
    if (!content.IsValid() || !Graphics::GraphicsInterface::HasInstance()) return;
    for (const RefPtr<Element>& picture : content->GetChildren()) {
        // Unlink messages are created fresh for each picture rather than reused.
        RefPtr<Graphics::UnLinkElementFromCursor> msg = Graphics::UnLinkElementFromCursor::Create();
        msg->SetRenderId(picture->GetRenderId());
        Graphics::GraphicsInterface::Instance()->Send(msg.Cast<Messaging::Message>());
    }
}

}  // namespace CoreUI
