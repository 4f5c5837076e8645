// The CoreUI graphics handler: each render message reaches the renderer as its row says;
// other messages are left to the caller.
#include <gtest/gtest.h>

#include "coreui/render/messages/loaduitexture.h"
#include "coreui/render/messages/renderuielements.h"
#include "coreui/render/messages/setelementrender.h"
#include "coreui/render/messages/setpause.h"
#include "coreui/render/messages/unloaduitexture.h"
#include "coreui/render/messages/videofinished.h"
#include "render/display/messages/savescreenshot.h"
#include "render/display/messages/setcursorelement.h"
#include "tests/support/consoleenvironment.h"
#include "tests/uirender/uirenderfixture.h"
#include "uirender/coreuigraphicshandler.h"

namespace {

class HandlerTest : public UIRenderTest::RendererTest {
protected:
    bool Send(const RefPtr<Messaging::Message>& msg) { return handler->HandleMessage(msg); }
    RefPtr<CoreUIGraphicsHandler> handler = CoreUIGraphicsHandler::Create();
};

TEST_F(HandlerTest, MessagesReachTheRenderer) {
    RefPtr<CoreUI::RenderUIElements> all = CoreUI::RenderUIElements::Create();
    all->records.Append(UIRenderTest::Quad(1, 1, -1, 1, 0, 0, "t"));
    EXPECT_TRUE(Send(all.Get()));
    EXPECT_EQ(renderer->GetRecords().Size(), 1);

    auto hide = [&](bool on, int32_t kind) {
        RefPtr<CoreUI::SetElementRender> msg = CoreUI::SetElementRender::Create();
        msg->hide = on;
        msg->kind = kind;
        EXPECT_TRUE(Send(msg.Get()));
    };
    hide(true, 3);
    hide(true, 3);
    hide(false, 5);
    EXPECT_EQ(renderer->GetHiddenKinds().Size(), 1);
    hide(false, 3);
    EXPECT_EQ(renderer->GetHiddenKinds().Size(), 0);

    // Loading always leaves the keep flag clear; unloading with the flag clear only
    // releases, with it set discards.
    RefPtr<CoreUI::LoadUITexture> load = CoreUI::LoadUITexture::Create();
    load->name = "t";
    load->keep = true;
    renderer->LoadTexture("t", false, true);
    EXPECT_TRUE(Send(load.Get()));
    EXPECT_FALSE(renderer->GetTextures()[InternedString("t")].keep);
    RefPtr<CoreUI::UnLoadUITexture> unload = CoreUI::UnLoadUITexture::Create();
    unload->name = "t";
    unload->unload = false;
    EXPECT_TRUE(Send(unload.Get()));
    EXPECT_TRUE(renderer->HasTexture("t"));
    unload->unload = true;
    EXPECT_TRUE(Send(unload.Get()));
    EXPECT_FALSE(renderer->HasTexture("t"));

    RefPtr<CoreUI::SetPause> pause = CoreUI::SetPause::Create();
    pause->paused = true;
    EXPECT_TRUE(Send(pause.Get()));
    EXPECT_TRUE(renderer->IsPaused());

    RefPtr<Graphics::SetCursorElement> cursor = Graphics::SetCursorElement::Create();
    cursor->SetRenderId(9);
    EXPECT_TRUE(Send(cursor.Get()));
    EXPECT_EQ(renderer->GetCursorElementId(), 9);

    RefPtr<CoreUI::VideoFinished> query = CoreUI::VideoFinished::Create();
    EXPECT_TRUE(Send(query.Get()));
    EXPECT_FALSE(query->Handled());  // kept, answered later

    EXPECT_FALSE(Send(Graphics::SaveScreenshot::Create()));
}

// A list its sender gave away is taken by moving its records (a level's worth at once
// goes through the merge); one it keeps is copied and left as it was. Both give the
// renderer the same records, by draw order and then arrival, whether the draw orders lie
// close together or far apart.
TEST_F(HandlerTest, AGivenListIsTakenAndAKeptOneCopied) {
    const char* const texture = "levels/a_rather_long_level_folder/decoration";
    struct Case {
        const char* what;
        bool given;
        int32_t orderStep;
    };
    for (const Case& c : {Case{"given", true, 1}, Case{"kept", false, 1}, Case{"far apart", true, 1000000}}) {
        SCOPED_TRACE(c.what);
        renderer->FlushAllElements(7);
        RefPtr<CoreUI::RenderUIElements> all = CoreUI::RenderUIElements::Create();
        all->recordsGiven = c.given;
        for (int32_t id = 1; id <= 100; id++)
            all->records.Append(UIRenderTest::Quad(id, (2 - id % 3) * c.orderStep, -1, 1, 0, 0, texture));
        EXPECT_TRUE(Send(all.Get()));
        const auto& records = renderer->GetRecords();
        ASSERT_EQ(records.Size(), 100);
        for (int32_t i = 0; i < records.Size(); i++) {
            const RenderElement& element = records.ValueAtIndex(i);
            ASSERT_EQ(element.record.drawOrder, records.KeyAtIndex(i));
            ASSERT_EQ(element.record.texture, texture);
            ASSERT_TRUE(element.texture.IsValid());
            if (i > 0 && records.KeyAtIndex(i - 1) == records.KeyAtIndex(i)) {
                ASSERT_LT(records.ValueAtIndex(i - 1).record.id, element.record.id) << "arrival order";
            }
        }
        EXPECT_EQ(records.ValueAtIndex(0).record.id, 2) << "the lowest draw order first";
        EXPECT_EQ(records.KeyAtIndex(99), 2 * c.orderStep);
        EXPECT_EQ(all->records[0].texture.IsEmpty(), c.given);
    }
}

}  // namespace
