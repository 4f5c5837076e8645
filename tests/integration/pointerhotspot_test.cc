// The pointer points where the scene hits (a child process on the built demo content, null
// window back end): every picture of the pointer layout is shown in the hall with the mouse
// on an empty spot; the picture points with its top-left corner, where its drawing has its
// tip, and the renderer draws that corner on the point the scene's hit test reads. A
// script's offset moves the picture so that the mouse is that far into it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "app/gameapp.h"
#include "coreui/canvas.h"
#include "game/messages/q2dgamefeature/setcursor.h"
#include "render/display/displaydevice.h"
#include "managers/cursormanager.h"
#include "scene2d/scenepartners.h"
#include "script/partners.h"
#include "platform/display/imagecodec.h"
#include "tests/integration/inprocessgame.h"
#include "tests/support/files.h"
#include "uirender/coreuirendererbase.h"

namespace {

using InProcessGame::Frames;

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

// Every picture the cursor manager and the scripts name.
const std::set<std::string> kPointers = {
    "default", "use",  "move",  "perehod",   "zoom_in",          "zoom_out",       "lamp",
    "take",    "talk", "round", "round_use", "magnifying_glass", "windows_cursor", "windows_hand"};

/// How far the corner of the picture's drawn box, moved by (intoX, intoY) of its 48 pixels,
/// is from the point the scene's hit test reads; false when the picture is not drawn.
bool HowFarOff(const RefPtr<CoreUI::Element>& arrow, float intoX, float intoY, float& dx, float& dy) {
    float4 box;
    if (!arrow.IsValid() || !DrawnBox(arrow->GetRenderId(), box)) return false;
    Q2D::ScenePartners::Mouse mouse;
    if (!Q2D::ScenePartners::Get()->GetMouse(mouse)) return false;
    // The 48 by 48 picture as drawn, at whatever scale.
    dx = box.x() + intoX * (box.z() - box.x()) / 48.0f - mouse.x;
    dy = box.y() + intoY * (box.w() - box.y()) / 48.0f - mouse.y;
    return true;
}

RefPtr<CoreUI::Element> ShowPointer(const std::string& id, int32_t offsetX, int32_t offsetY, float mouseX, float mouseY) {
    CursorManager* cursors = CursorManager::Instance();
    RefPtr<Q2DGameFeature::SetCursor> set = Q2DGameFeature::SetCursor::Create();
    set->name = id.c_str();
    set->offsetX = offsetX;
    set->offsetY = offsetY;
    set->visible = true;
    cursors->HandleMessage(set.Cast<Messaging::Message>());
    InProcessGame::PushMouse(Platform::WindowEvent::MouseMove, mouseX, mouseY, 3);
    if (cursors->GetCurrentCursorName() != id.c_str()) return nullptr;
    return cursors->GetCurrentCursor()->GetChildren()[0]->FindChildById("arrow");
}

int PointEveryPicture(const std::string& maskPath) {
    // The atlas's alpha, as the texture loader takes it.
    const std::string maskBytes = TestSupport::ReadBytes(maskPath);
    Platform::DecodedMask mask;
    std::string error;
    if (!Platform::DecodePngMask(maskBytes.data(), maskBytes.size(), mask, error)) return Fail(1, "atlas mask: " + error);
    GameApp app;
    app.SetCmdLineArgs(CmdLine(String("")));
    if (!app.Open()) return 1;
    Frames(2);
    if (!InProcessGame::SwitchTo("demo_hall")) return 2;
    if (!InProcessGame::CloseTutorialNote()) return 4;
    CursorManager* cursors = CursorManager::Instance();
    if (cursors->GetCursorWindows().IsEmpty()) return 3;
    const auto& pictures = cursors->GetCursorWindows()[0]->GetCanvas()->GetChildren();
    if (pictures.Size() != int32_t(kPointers.size())) return Fail(4, "the layout's pointers are not the named ones");
    int failures = 0;
    for (int32_t i = 0; i < pictures.Size(); i++) {
        const std::string id = pictures[i]->GetId().AsCharPtr();
        if (kPointers.count(id) == 0) return Fail(5, "unknown pointer " + id);
        // The pointer as a script sets it, over an empty spot of the hall (a new spot each time).
        RefPtr<CoreUI::Element> arrow = ShowPointer(id, 0, 0, 540.0f + float(i), 500.0f + float(2 * i));
        if (!arrow.IsValid()) return Fail(6, id + " not shown");
        // The drawing has its tip in the cell's top-left pixel.
        const float4 uv = arrow->GetUV();
        const size_t x = size_t(std::lround(uv.x() * float(mask.width)));
        const size_t y = size_t(std::lround(uv.y() * float(mask.height)));
        if (mask.pixels[y * mask.rowBytes + x * size_t(mask.channels)] < 128) {
            std::fprintf(stderr, "pointer %s draws nothing at its top-left corner\n", id.c_str());
            failures++;
        }
        float dx = 0, dy = 0;
        if (!HowFarOff(arrow, 0.0f, 0.0f, dx, dy)) return Fail(7, id + " not drawn at the mouse");
        if (std::fabs(dx) > 1.5f || std::fabs(dy) > 1.5f) {
            std::fprintf(stderr, "pointer %s points %.1f, %.1f away from the scene's hit point\n", id.c_str(), dx, dy);
            failures++;
        }
    }
    // A script's offset: the lamp's point 10 pixels right of and 20 below its corner.
    float dx = 0, dy = 0;
    if (!HowFarOff(ShowPointer("lamp", 10, 20, 600.0f, 520.0f), 10.0f, 20.0f, dx, dy)) return Fail(8, "lamp not drawn");
    if (std::fabs(dx) > 1.5f || std::fabs(dy) > 1.5f) {
        std::fprintf(stderr, "the lamp at offset 10, 20 points %.1f, %.1f away from the scene's hit point\n", dx, dy);
        failures++;
    }
    app.Close();
    return failures == 0 ? 0 : 9;
}

TEST(PointerHotSpotTest, EveryPointerPointsWhereTheSceneHits) {
    const std::string home = InProcessGame::DemoHome();
    ASSERT_TRUE(std::filesystem::exists(home + "/export/ui/cursors.xml")) << "no demo content in " << home;
    const std::string mask = home + "/export_win32/textures/ui/cursors.png";
    const InProcessGame::ChildRun run = InProcessGame::RunInChild(home, [&mask] { return PointEveryPicture(mask); });
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.code, 0) << run.output.substr(run.output.size() > 6000 ? run.output.size() - 6000 : 0);
}

}  // namespace
