// Fuzz target: the pointer layout "cursors.xml", loaded by the cursor manager as at start,
// then every picture the game and its scripts name chosen in turn, with and without the
// system pointer. A layout the readers refuse is the designed answer.
#include <cstdint>

#include "managers/cursormanager.h"
#include "tests/fuzz/fuzzsupport.h"
#include "tests/fuzz/interfaceworld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::OpenInterface();
    FuzzSupport::WriteLayout(data, size, CursorManager::LayoutName);
    RefPtr<CursorManager> cursors = CursorManager::Create();
    try {
        cursors->OnActivate();
        cursors->OnFrame();
        for (const char* name : {"default", "use", "move", "perehod", "zoom_in", "zoom_out", "lamp", "take", "talk",
                                 "round", "round_use", "magnifying_glass", "windows_cursor", "windows_hand", "none"}) {
            cursors->SetCursorByName(name);
            cursors->OnFrame();
            FuzzSupport::InterfaceFrames(1);
        }
        cursors->SetUseSystemCursor(true);
        cursors->OnFrame();
        cursors->GetCursorElement();
        FuzzSupport::InterfaceFrames(1);
    } catch (const FuzzSupport::RefusedInput&) {
    }
    if (cursors->IsActive()) cursors->OnDeactivate();
    cursors = nullptr;
    FuzzSupport::CloseInterface();
    return 0;
}
