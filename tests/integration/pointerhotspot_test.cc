// The pointer points where the scene hits (a child process on the built demo content, null
// window back end): every picture of the pointer layout is shown in the hall with the mouse
// on an empty spot, and the point the picture points with (the arrow's tip, the ring's
// centre, ...), where the renderer draws it, is the point the scene's hit test reads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "app/gameapp.h"
#include "coreui/canvas.h"
#include "game/messages/q2dgamefeature/closetutor.h"
#include "game/messages/q2dgamefeature/setcursor.h"
#include "render/display/displaydevice.h"
#include "managers/cursormanager.h"
#include "scene2d/scenepartners.h"
#include "script/partners.h"
#include "tests/integration/inprocessgame.h"
#include "uirender/coreuirendererbase.h"

namespace {

using InProcessGame::Frames;

// Where each picture of content/cursors/draw-cursors.sh points, in pixels from its
// top-left corner.
const std::map<std::string, float2> kPointsWith = {
    {"default", float2(1, 1)},          {"perehod", float2(1, 1)},       {"windows_cursor", float2(1, 1)},  // tips
    {"use", float2(6, 1)},              {"windows_hand", float2(6, 1)},  {"take", float2(7, 1)},  // fingertips
    {"move", float2(24, 24)},                                                                     // the cross's centre
    {"zoom_in", float2(19, 19)},        {"zoom_out", float2(19, 19)},    {"magnifying_glass", float2(19, 19)},  // lens
    {"round", float2(18, 18)},          {"round_use", float2(18, 18)},   // the ring's centre
    {"lamp", float2(20, 16)},           // the bulb
    {"talk", float2(8, 44)},            // the bubble's tail
};

int Fail(int code, const std::string& why) {
    std::fprintf(stderr, "pointer: %s\n", why.c_str());
    return code;
}

/// Left, top, right and bottom, in virtual-screen pixels, where the renderer draws the
/// record: its clip-space corners over the window, less the letterbox.
bool DrawnBox(int32_t renderId, float4& box) {
    const auto& records = CoreUIRendererBase::Instance()->GetRecords();
    for (int32_t i = 0; i < records.Size(); i++) {
        const CoreUI::UIRenderData& record = records.ValueAtIndex(i).record;
        if (record.id != renderId) continue;
        float4 c[4];
        if (!CoreUIRendererBase::Instance()->GetLinkedCorners(record, c)) return false;
        float w = 1024.0f, h = 768.0f, ox = 0.0f, oy = 0.0f;
        const CoreGraphics::DisplayDevice* display = CoreGraphics::DisplayDevice::Instance();
        if (display->IsFullscreen()) {
            const CoreGraphics::DisplayMode& mode = display->GetDisplayMode();
            w = float(mode.GetWidth());
            h = float(mode.GetHeight());
            ox = mode.GetLetterboxOffsetX();
            oy = mode.GetLetterboxOffsetY();
        }
        box = float4(1e9f, 1e9f, -1e9f, -1e9f);
        for (const float4& p : c) {
            const float x = ((p.x() + 1.0f) * 0.5f * w - ox) * 1024.0f / (w - 2.0f * ox);
            const float y = ((1.0f - p.y()) * 0.5f * h - oy) * 768.0f / (h - 2.0f * oy);
            box = float4(std::fmin(box.x(), x), std::fmin(box.y(), y), std::fmax(box.z(), x), std::fmax(box.w(), y));
        }
        return true;
    }
    return false;
}

int PointEveryPicture() {
    GameApp app;
    app.SetCmdLineArgs(CmdLine(String("")));
    if (!app.Open()) return 1;
    Frames(2);
    if (!InProcessGame::SwitchTo("demo_hall")) return 2;
    Script::Partners::Send("MessageManager", RefPtr<Messaging::Message>(Q2DGameFeature::CloseTutor::Create()));
    CursorManager* cursors = CursorManager::Instance();
    if (cursors->GetCursorWindows().IsEmpty()) return 3;
    const auto& pictures = cursors->GetCursorWindows()[0]->GetCanvas()->GetChildren();
    if (pictures.Size() != int32_t(kPointsWith.size())) return Fail(4, "the layout's pointers are not the drawn ones");
    int failures = 0;
    for (int32_t i = 0; i < pictures.Size(); i++) {
        const std::string id = pictures[i]->GetId().AsCharPtr();
        if (kPointsWith.count(id) == 0) return Fail(5, "no drawing known for pointer " + id);
        // The pointer as a script sets it, over an empty spot of the hall (a new spot each time).
        RefPtr<Q2DGameFeature::SetCursor> set = Q2DGameFeature::SetCursor::Create();
        set->name = id.c_str();
        set->offsetX = set->offsetY = 0;
        set->visible = true;
        cursors->HandleMessage(set.Cast<Messaging::Message>());
        InProcessGame::PushMouse(Platform::WindowEvent::MouseMove, 540.0f + float(i), 500.0f + float(2 * i), 3);
        if (cursors->GetCurrentCursorName() != id.c_str()) return Fail(6, id + " not shown");
        RefPtr<CoreUI::Element> arrow = cursors->GetCurrentCursor()->GetChildren()[0]->FindChildById("arrow");
        float4 box;
        if (!arrow.IsValid() || !DrawnBox(arrow->GetRenderId(), box)) return Fail(7, id + " not drawn at the mouse");
        Q2D::ScenePartners::Mouse mouse;
        if (!Q2D::ScenePartners::Get()->GetMouse(mouse)) return 8;
        // The 48 by 48 picture as drawn, at whatever scale.
        const float2 points = kPointsWith.at(id);
        const float dx = box.x() + points.x() * (box.z() - box.x()) / 48.0f - mouse.x;
        const float dy = box.y() + points.y() * (box.w() - box.y()) / 48.0f - mouse.y;
        if (std::fabs(dx) > 1.5f || std::fabs(dy) > 1.5f) {
            std::fprintf(stderr, "pointer %s points %.1f, %.1f away from the scene's hit point\n", id.c_str(), dx, dy);
            failures++;
        }
    }
    app.Close();
    return failures == 0 ? 0 : 9;
}

TEST(PointerHotSpotTest, EveryPointerPointsWhereTheSceneHits) {
    const std::string home = InProcessGame::DemoHome();
    ASSERT_TRUE(std::filesystem::exists(home + "/export/ui/cursors.xml")) << "no demo content in " << home;
    const InProcessGame::ChildRun run = InProcessGame::RunInChild(home, PointEveryPicture);
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.code, 0) << run.output.substr(run.output.size() > 6000 ? run.output.size() - 6000 : 0);
}

}  // namespace
