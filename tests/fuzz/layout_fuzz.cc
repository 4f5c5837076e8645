// Fuzz target: an interface layout as a content author writes it, loaded through the UI
// manager and its element factory, attached, shown, hidden, hit-tested and drawn for a few
// frames. A layout the readers refuse (a fatal error report naming the file) is the
// designed answer; a crash, a hang or undefined behaviour is a fault.
#include <cstdint>

#include "coreui/canvas.h"
#include "coreui/window.h"
#include "tests/fuzz/fuzzsupport.h"
#include "tests/fuzz/interfaceworld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::OpenInterface();
    FuzzSupport::WriteLayout(data, size, "fuzz.xml");
    try {
        CoreUI::UIManager* manager = CoreUI::UIManager::Instance();
        const Array<RefPtr<CoreUI::Window>> windows = manager->LoadLayout("fuzz.xml", true);
        FuzzSupport::InterfaceFrames(2);
        for (int32_t i = 0; i < windows.Size(); i++) {
            windows[i]->Hide();
            windows[i]->Show();
        }
        // The mouse over a grid of the virtual screen, as the routing asks.
        for (float y = 0.0f; y <= 1.0f; y += 0.125f) {
            for (float x = 0.0f; x <= 1.0f; x += 0.125f) manager->TopWindowAt(float2(x, y));
        }
        FuzzSupport::InterfaceFrames(2);
    } catch (const FuzzSupport::RefusedInput&) {
    }
    FuzzSupport::CloseInterface();
    return 0;
}
