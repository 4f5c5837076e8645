// Fuzz target: the message windows' layout "windows.xml", loaded by the message manager
// as at start; then a text is shown in every window it made, at the layout's place and at
// points a script may name, drawn, clicked away and closed. A layout the readers refuse is
// the designed answer.
#include <cstdint>

#include "screens/messages/messagemanagerbase.h"
#include "tests/fuzz/fuzzsupport.h"
#include "tests/fuzz/interfaceworld.h"

namespace {

// Every text is shown in the window of the title `type` names, with one long line of words.
class Messages : public MessageManagerBase {
public:
    String type;

protected:
    String TextWindowType(const Guid&) const override { return type; }
    bool LookUpText(const Guid&, String& string) const override {
        string = "Where did I leave that key? It was here, beside the clock, before the storm.";
        return true;
    }
    String CurrentLevel() const override { return "demo_hall"; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::OpenInterface();
    FuzzSupport::WriteLayout(data, size, "windows.xml");
    RefPtr<Messages> messages(new Messages);
    try {
        messages->OnActivate();
        const float points[][2] = {{-1.0f, -1.0f}, {0.0f, 0.0f}, {600.0f, 500.0f}, {1023.0f, 767.0f}};
        for (int32_t i = 0; i < messages->GetWindows().Size(); i++) {
            messages->type = messages->GetWindows().KeyAtIndex(i);
            for (const auto& point : points) {
                Guid text;
                text.Generate();
                messages->ShowMessageAt(text, point[0], point[1], "tail", "category=anna");
                messages->OnFrame();
                FuzzSupport::InterfaceFrames(2);
                messages->HandleSceneClick(float2(point[0], point[1]), true);
                messages->CloseCurrentNow();
            }
        }
    } catch (const FuzzSupport::RefusedInput&) {
    }
    if (messages->IsActive()) messages->OnDeactivate();
    messages = nullptr;
    FuzzSupport::CloseInterface();
    return 0;
}
