// The cursor element: its pictures' draw orders below its own, the hot-spot offsets with
// which it links them to the mouse, and that only the pictures are drawn.
#include <gtest/gtest.h>

#include "coreui/elements/cursor.h"
#include "coreui/render/messages/renderuielements.h"
#include "render/display/messages/linkelementtocursor.h"
#include "tests/coreui/uiworld.h"
#include "tests/support/consoleenvironment.h"

namespace {

using CoreUI::Element;
using UiWorld::Recorded;

// Builds cursor content for the tests below: an element "hand" at the cursor draw order,
// registered, holding one unregistered child picture per pair, in the order given.
class CursorTest : public UiWorld::UiTest {
protected:
    /// A content element with pictures of the given ids and sizes, registered.
    RefPtr<Element> Content(const std::vector<std::pair<const char*, float2>>& pictures) {
        RefPtr<Element> content = Element::Create();
        content->SetId("hand");
        content->drawOrder = CoreUI::Cursor::DrawOrder;
        content->Register();
        for (const auto& [id, size] : pictures) {
            RefPtr<Element> picture = Element::Create();
            picture->SetId(id);
            picture->SetSize(size);
            content->AddChild(picture);
        }
        return content;
    }
};

TEST_F(CursorTest, AdoptedPicturesAreOrderedBelowTheContent) {
    RefPtr<CoreUI::Cursor> cursor = CoreUI::Cursor::Create();
    EXPECT_EQ(cursor->drawOrder, 2000000);
    RefPtr<Element> content = Content({{"arrow", float2(32, 32)}, {"shadow", float2(32, 32)}, {"glow", float2(8, 8)}});
    cursor->AppendChild(content);
    EXPECT_EQ(cursor->GetId(), "hand");
    EXPECT_EQ(cursor->drawOrder, 2000000);
    EXPECT_EQ(cursor->GetContent(), content);
    EXPECT_FALSE(content->GetParent().IsValid());  // adopted, not re-parented
    // Child i is expected at 2000000 - i, so each later picture lies one order further below the
    // first.
    const int32_t expected[] = {2000000, 1999999, 1999998};
    for (int32_t i = 0; i < 3; i++) EXPECT_EQ(content->GetChild(i)->drawOrder, expected[i]) << i;
}

TEST_F(CursorTest, LinkOffsetsPlaceTheArrowByItsHotSpot) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, float2>> pictures;
        float2 offset;
        std::vector<float2> links;
    };
    // Worked numbers: a 32 by 32 arrow with offset (10, 20) links at (-16 + 10, -16 + 20) = (-6,
    // 4); the 20 by 10 shadow ignores the offset and links at half its size negated, (-10, -5);
    // with no child named "arrow", every picture is centred.
    const Case cases[] = {
        // The arrow's top-left corner goes to the mouse minus the offset; others are centred.
        {"arrow and shadow", {{"arrow", float2(32, 32)}, {"shadow", float2(20, 10)}}, float2(10, 20),
         {float2(-6, 4), float2(-10, -5)}},
        {"arrow at zero", {{"arrow", float2(48, 48)}}, float2(0, 0), {float2(-24, -24)}},
        {"no arrow", {{"ring", float2(40, 40)}, {"dot", float2(6, 4)}}, float2(10, 20), {float2(-20, -20), float2(-3, -2)}},
    };
    for (const Case& c : cases) {
        // Cleared per case so that the links read below belong to this case's cursor only.
        handler->messages.clear();
        RefPtr<CoreUI::Cursor> cursor = CoreUI::Cursor::Create();
        RefPtr<Element> content = Content(c.pictures);
        cursor->AppendChild(content);
        cursor->LinkToCursor(c.offset);
        const auto links = Recorded<Graphics::LinkElementToCursor>(handler);
        ASSERT_EQ(links.size(), c.links.size()) << c.name;
        for (size_t i = 0; i < links.size(); i++) {
            // One link per picture, matched to the content's children by index.
            EXPECT_EQ(links[i]->GetRenderId(), content->GetChild(int32_t(i))->GetRenderId()) << c.name;
            EXPECT_FLOAT_EQ(links[i]->GetOffset().x(), c.links[i].x()) << c.name << " " << i;
            EXPECT_FLOAT_EQ(links[i]->GetOffset().y(), c.links[i].y()) << c.name << " " << i;
            // Every link is expected to keep its offset.
            EXPECT_TRUE(links[i]->GetKeepOffset());
        }
    }
}

TEST_F(CursorTest, OnlyThePicturesAreDrawn) {
    RefPtr<CoreUI::Cursor> cursor = CoreUI::Cursor::Create();
    // The cursor is registered here as well as the content, which Content registers, before its
    // render pass.
    cursor->Register();
    RefPtr<Element> content = Content({{"arrow", float2(32, 32)}, {"shadow", float2(32, 32)}});
    cursor->AppendChild(content);
    cursor->Render();
    renderer->Flush();
    const auto lists = Recorded<CoreUI::RenderUIElements>(handler);
    // A single render pass is expected to yield exactly one element list.
    ASSERT_EQ(lists.size(), 1u);
    std::vector<int32_t> ids;
    std::vector<int32_t> orders;
    for (const CoreUI::UIRenderData& record : lists[0]->records) {
        ids.push_back(record.id);
        orders.push_back(record.drawOrder);
    }
    // Only the two pictures have records, in child order: the cursor and its content element draw
    // nothing themselves.
    EXPECT_EQ(ids, (std::vector<int32_t>{content->GetChild(0)->GetRenderId(), content->GetChild(1)->GetRenderId()}));
    // The records carry the pictures' derived orders, 2000000 and 1999999, as in the adoption
    // test.
    EXPECT_EQ(orders, (std::vector<int32_t>{2000000, 1999999}));
}

}  // namespace
