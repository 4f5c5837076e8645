/*
 * Holds one game clock, UI renderer and UI manager per process, made by the first OpenInterface
 * and reused by later inputs; each input opens the manager, steps frames, then closes it.
 */
#include "tests/fuzz/interfaceworld.h"

#include "coreui/render/uirenderer.h"
#include "game/gametimesource.h"
#include "tests/fuzz/fuzzsupport.h"

namespace FuzzSupport {

namespace {
RefPtr<GameTimeSource> clock;
RefPtr<CoreUI::UIRenderer> renderer;
RefPtr<CoreUI::UIManager> manager;
int32_t frameId = 0;
}  // namespace

void OpenInterface() {
    Setup(FatalErrors::RefuseTheInput);
    // The three are made together, so a valid manager means the clock and renderer exist too.
    if (!manager.IsValid()) {
        clock = GameTimeSource::Create();
        renderer = CoreUI::UIRenderer::Create();
        manager = CoreUI::UIManager::Create();
    }
    manager->Open();
}

void CloseInterface() {
    manager->Close();
    renderer->Flush();
}

void InterfaceFrames(int32_t count) {
    for (int32_t i = 0; i < count; i++) {
        // frameId keeps climbing across inputs.
        clock->UpdateTime(0.25, ++frameId);
        manager->Update();
        manager->Render();
        renderer->Flush();
    }
}

}  // namespace FuzzSupport
