// Cursor: a pointer shape drawn as interface pictures above every window. It adopts one
// content element (its first child), whose children are the pictures of the shape, gives
// them draw orders just below its own (earlier pictures on top) and asks the renderer to
// keep them at the mouse, the picture "arrow" placed by the hot-spot offset.
#pragma once

#include "coreui/element.h"
#include "render/display/messages/linkelementtocursor.h"

namespace CoreUI {

class Cursor : public Element {
    VANTRIS_DECLARE_CLASS(Cursor)
public:
    /// Draw order of a pointer: above every attached window.
    static constexpr int32_t DrawOrder = 2000000;

    Cursor();
    ~Cursor() override;

    /// Adopts the content: appended to the children (its parent, window and registration
    /// stay), its id and draw order become the cursor's, the cursor takes its window, and
    /// its pictures get the content's draw order minus their index.
    void AppendChild(const RefPtr<Element>& content) override;
    /// A cursor built from a layout adopts its first child the same way.
    void OnCreated() override;
    /// Renders the content's pictures; neither the cursor nor the content has a record.
    void Render() override;
    /// Nothing: the cursor, its content and their animators stand still.
    void Update() override;
    /// Links every picture to the mouse: "arrow" at the offset (its top-left corner at the
    /// mouse minus the offset), the others centred on their own size.
    void LinkToCursor(const float2& offset) override;
    void UnlinkFromCursor() override;

    /// The adopted content (the first child), or null.
    RefPtr<Element> GetContent() const;

private:
    /// Draw orders of the content's pictures from the content's.
    void OrderPictures(const RefPtr<Element>& content);

    RefPtr<Graphics::LinkElementToCursor> linkMessage_;
};

}  // namespace CoreUI

VANTRIS_REGISTER_CLASS(CoreUI::Cursor);
