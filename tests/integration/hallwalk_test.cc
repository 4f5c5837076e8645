// The hall's walk through the message windows and the bars, played by the game in a child
// process on the SDL window layer and OpenGL under an Xvfb of the test's own (1024 by 768,
// so window pixels are virtual-screen pixels), with mouse events put into SDL's queue as the
// window layer reads the user's: the first visit's tutorial note holds back the talker's line
// until its red button closes it; the talker's line opens the NPC window with the speaker
// mask, and the player's remark on the key opens the mask at the talker too; the key flies
// into the inventory bar, names itself on hover, is carried on the pointer to the door's lock
// and used there; the hint button points at the open door and recharges; the moon amulet's
// three parts, picked up in the hall, cover their pictograms in the hall's parts bar one by one
// and the whole amulet goes to the inventory. The talker's line showing when the hall is left comes back
// when the hall is loaded again, after a restart too. The saved world is read with sqlite3,
// and pictures of the NPC window, the inventory bar with its tooltip and the parts bar are
// compared with stored references (and kept as the README's screenshots with
// VANTRIS_UPDATE_REFERENCE=1).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>
#include <chrono>
#include <string>

#include "app/gameapp.h"
#include "coreui/uimanager.h"
#include "db/attr/attributes.h"
#include "game/basegamefeatureunit.h"
#include "game/entitymanager.h"
#include "game/messages/q2dgamefeature/hint.h"
#include "managers/inventorymanager.h"
#include "properties/q2dcharactervideoproperty.h"
#include "platform/display/imagecodec.h"
#include "platform/display/windowsystem.h"
#include "render/graphicsfeatureunit.h"
#include "script/actions/action.h"
#include "screens/interfacemanager.h"
#include "screens/messages/messagemanager.h"
#include "screens/views/quarvelworldinventoryview.h"
#include "screens/views/quarvelworldpartsinventoryview.h"
#include "screens/views/quarvelworldplayscreenbuttons.h"
#include "screens/views/quarvelworldplayscreenview.h"
#include "tests/db/dbfixture.h"
#include "tests/integration/inprocessgame.h"
#include "tests/integration/xserver.h"
#include "tests/support/files.h"
#include "tests/support/referenceimage.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;
using InProcessGame::Frames;

/// Runs frames until the condition holds; false after 60 s of real time (the sanitizer build
/// on a loaded machine runs a frame in a good part of a second).
template <class Condition>
bool FramesUntil(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

bool SwitchTo(const char* level) {
    BaseGameFeatureUnit::Instance()->SetLevelToSwitch(level);
    return FramesUntil(
        [&] { return BaseGameFeatureUnit::Instance()->GetCurrentLevel() == level && InProcessGame::LoadScreenGone(); });
}

const char* const kKey = "de300000-0000-4000-8000-000000000004";
const char* const kAmulet = "de300000-0000-4000-8000-000000000024";
const char* const kTalkerLine = "7e570105-0000-4000-8000-000000000001";

// ---- Real mouse events -----------------------------------------------------------------------

Uint32 WindowId() { return SDL_GetWindowID(static_cast<SDL_Window*>(Platform::GetWindowSystem()->GetNativeWindow())); }

/// Puts one mouse event at the virtual-screen point into SDL's queue and runs two frames.
void Push(Uint32 type, float x, float y) {
    int32_t px = 0, py = 0;
    InProcessGame::WindowPixel(x, y, px, py);
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.windowID = WindowId();
        e.motion.x = px;
        e.motion.y = py;
    } else {
        e.button.windowID = WindowId();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = px;
        e.button.y = py;
    }
    SDL_PushEvent(&e);
    Frames(2);
}

void MoveTo(float x, float y) { Push(SDL_MOUSEMOTION, x, y); }

void ClickAt(float x, float y) {
    Push(SDL_MOUSEMOTION, x, y);
    Push(SDL_MOUSEBUTTONDOWN, x, y);
    Push(SDL_MOUSEBUTTONUP, x, y);
}

/// Clicks the named entity where the scene's hit test finds it; false when it shows nowhere.
bool ClickEntity(const char* name) {
    float x = 0, y = 0;
    if (!InProcessGame::PointOn(name, x, y)) return false;
    ClickAt(x, y);
    return true;
}

// ---- The game's parts --------------------------------------------------------------------------

QuarvelWorldPlayScreenView* PlayScreen() {
    const auto& views = InterfaceManager::Instance()->GetViews();
    for (int32_t i = 0; i < views.Size(); i++) {
        if (views.ValueAtIndex(i)->IsA(QuarvelWorldPlayScreenView::RTTI)) {
            return static_cast<QuarvelWorldPlayScreenView*>(views.ValueAtIndex(i).Get());
        }
    }
    return nullptr;
}

template <class View>
View* ChildView(const RefPtr<ViewManager>& view) {
    return view.IsValid() && view->IsA(View::RTTI) ? static_cast<View*>(view.Get()) : nullptr;
}

QuarvelWorldInventoryView* Inventory() { return ChildView<QuarvelWorldInventoryView>(PlayScreen()->GetInventoryView()); }
QuarvelWorldPartsInventoryView* Parts() {
    return ChildView<QuarvelWorldPartsInventoryView>(PlayScreen()->GetPartsInventoryView());
}
QuarvelWorldPlayScreenButtons* Buttons() { return ChildView<QuarvelWorldPlayScreenButtons>(PlayScreen()->GetButtonsView()); }

/// Whether the complete item's found mark shows as a mark of its slot: in the middle of the
/// ring its part pictograms filled and about as large as that ring, not as a spark on the
/// bar's rim.
bool FoundMarkFillsTheSlot() {
    QuarvelWorldPartsInventoryView* parts = Parts();
    RefPtr<CoreUI::Element> mark = parts->GetWindows()[0]->GetCanvas()->FindChildById("found_1");
    if (!mark.IsValid() || !mark->IsVisible() || parts->GetPictograms().Size() == 0) return false;
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    for (int32_t i = 0; i < parts->GetPictograms().Size(); i++) {
        const RefPtr<CoreUI::Element>& pictogram = parts->GetPictograms().ValueAtIndex(i);
        const float2 at = pictogram->GetPosition(), size = pictogram->GetSize();
        left = std::min(left, at.x() - size.x() / 2.0f);
        right = std::max(right, at.x() + size.x() / 2.0f);
        top = std::min(top, at.y() - size.y() / 2.0f);
        bottom = std::max(bottom, at.y() + size.y() / 2.0f);
    }
    const float2 at = mark->GetPosition();
    const float dx = at.x() - (left + right) / 2.0f, dy = at.y() - (top + bottom) / 2.0f;
    return dx * dx + dy * dy <= 10.0f * 10.0f && mark->GetSize().x() >= (right - left) / 2.0f;
}

/// Whether the found part has landed in the parts bar: its picture stands on its pictogram,
/// which is hidden beneath it, and the other pictograms are still there.
bool PartLanded(const char* part) {
    QuarvelWorldPartsInventoryView* parts = Parts();
    bool landed = false;
    for (const auto& flight : parts->GetFlights()) {
        if (flight.name == part && flight.done == 1) landed = true;
    }
    const int32_t at = parts->GetPictograms().FindIndex(part);
    RefPtr<CoreUI::Element> picture = parts->GetWindows()[0]->GetCanvas()->FindChildById((std::string(part) + "_picto").c_str());
    if (!landed || at == -1 || !picture.IsValid() || !picture->IsVisible()) return false;
    const RefPtr<CoreUI::Element>& pictogram = parts->GetPictograms().ValueAtIndex(at);
    const float dx = picture->GetPosition().x() - pictogram->GetPosition().x();
    const float dy = picture->GetPosition().y() - pictogram->GetPosition().y();
    return std::abs(dx) < 0.5f && std::abs(dy) < 0.5f && !pictogram->IsVisible();
}

/// Whether the part's pictogram still shows in the parts bar.
bool PictogramShows(const char* part) {
    const int32_t at = Parts()->GetPictograms().FindIndex(part);
    return at != -1 && Parts()->GetPictograms().ValueAtIndex(at)->IsVisible();
}

/// The bar's element of the item, once it has landed (committed), else null.
RefPtr<CoreUI::Element> LandedItem(const char* itemGuid) {
    for (const auto& slot : Inventory()->GetSlots()) {
        if (slot.itemGuid == Guid::FromString(itemGuid) && slot.committed && !slot.moving && !slot.element->animator.IsValid()) {
            return slot.element;
        }
    }
    return RefPtr<CoreUI::Element>();
}

/// What the bar holds, for a failure's message.
std::string BarState() {
    std::string state = std::to_string(Inventory()->GetSlots().Size()) + " slots:";
    for (const auto& slot : Inventory()->GetSlots()) {
        state += std::string(" ") + slot.itemGuid.AsString().AsCharPtr() + (slot.committed ? " committed" : " flying") +
                 (slot.moving || slot.element->animator.IsValid() ? " moving" : " still") + (Inventory()->IsShown() ? "" : " (hidden)");
    }
    return state;
}

bool Showing(const char* category) { return MessageManager::Instance()->GetCurrentCategory() == category; }

/// Waits until the message showing may be dismissed, then clicks where no window and no
/// entity is (the message manager takes the click).
bool Dismiss() {
    MessageManager* messages = MessageManager::Instance();
    RefPtr<CoreUI::BaseTextWindow> shown = messages->GetWindow(messages->GetCurrentCategory());
    if (!shown.IsValid() || !FramesUntil([&] { return shown->IsDone(); })) return false;
    ClickAt(512.0f, 300.0f);
    return FramesUntil([&] { return !messages->GetCurrentTextId().IsValid(); });
}

/// Saves the frame now on screen as a PNG file (the render thread writes it).
bool Screenshot(const std::string& file) {
    Frames(2);
    GraphicsFeatureUnit::Instance()->SaveScreenshot(file.c_str());
    return FramesUntil([&] { return fs::exists(file) && fs::file_size(file) > 0; });
}

// ---- The walk ----------------------------------------------------------------------------------

int Fail(int code, const std::string& why) {
    std::fprintf(stderr, "hall walk failed at step %d: %s\n", code, why.c_str());
    return code;
}

/// The first run: 0 when the whole walk went as the player expects.
int FirstRun(const std::string& pictures) {
    if (!SwitchTo("demo_hall")) return Fail(10, "no hall");
    if (!PlayScreen() || !Inventory() || !Parts() || !Buttons()) return Fail(11, "no play screen views");
    MessageManager* messages = MessageManager::Instance();

    // The tutorial note holds back the talker's line; the scene click does not close it.
    if (!FramesUntil([] { return Showing("Tutorial"); })) return Fail(20, "no tutorial note");
    if (!ClickEntity("hall_talker")) return Fail(21, "talker not on screen");
    if (!Showing("Tutorial")) return Fail(22, "the talker's line replaced the tutorial note");
    // Its red button, at the top right of the note.
    RefPtr<CoreUI::Element> close =
        messages->GetWindow("Tutorial")->GetWindow()->GetCanvas()->FindChildById("closeButton");
    ClickAt(close->GetPosition().x(), close->GetPosition().y());
    if (!FramesUntil([&] { return !Showing("Tutorial"); })) return Fail(23, "the red button did not close the note");
    if (!Buttons()->IsHintVisible()) return Fail(24, "the intro gave no hint button");

    // The talker's line in the NPC window, the hall darkened around him.
    if (!ClickEntity("hall_talker")) return Fail(30, "talker gone");
    if (!FramesUntil([] { return Showing("NPC"); })) return Fail(31, "no NPC window");
    RefPtr<Game::Entity> mask = InProcessGame::ByName("character_mask");
    if (!mask.IsValid()) return Fail(32, "no speaker mask in the hall");
    if (!FramesUntil([&] { return messages->GetMaskAlpha() >= 0.3f && messages->GetWindow("NPC")->IsDone(); })) {
        return Fail(33, "the speaker mask did not fade in");
    }
    if (!mask->GetBool(Attr::Q2DVisible)) return Fail(34, "speaker mask hidden");
    // The talker cross-fades from his idle clip to the talking one; on a fast machine the
    // window is done before the fade is.
    using Q2DGameFeature::Q2DCharacterVideoProperty;
    auto* talker = InProcessGame::PropertyOf<Q2DCharacterVideoProperty>(InProcessGame::ByName("hall_talker"));
    const auto settled = [&] { return !talker->IsFadingIn() && !talker->IsFadingOut() && !talker->IsChangePending(); };
    if (!talker || !FramesUntil(settled)) return Fail(37, "the talker's clip did not settle");
    MoveTo(560.0f, 520.0f);  // where nothing of the hall is
    if (!Screenshot(pictures + "/dialogue.png")) return Fail(35, "no dialogue picture");
    if (!Dismiss()) return Fail(36, "the NPC window stayed");

    // The door shows the key; the key flies into the bar with the player's remark.
    if (!ClickEntity("hall_door")) return Fail(40, "no door");
    if (!FramesUntil([] {
            RefPtr<Game::Entity> key = InProcessGame::ByName("hall_key_complete");
            return key.IsValid() && key->GetBool(Attr::Q2DVisible);
        })) {
        return Fail(41, "the door did not show the key");
    }
    Frames(60);  // the key fades in
    if (!ClickEntity("hall_key_complete")) return Fail(42, "key not clickable");
    if (!FramesUntil([] { return Showing("Hero"); })) return Fail(43, "no remark on the key");
    // The remark darkens the hall around the talker as his lines do.
    {
        const int32_t left = messages->GetMaskQuads().FindIndex("left");
        const float maskX = mask->GetMatrix44(Attr::Transform).get_position().x();
        if (!mask->GetBool(Attr::Q2DVisible) || left == -1 ||
            messages->GetMaskQuads().ValueAtIndex(left)->size.x() != maskX) {
            return Fail(47, "the remark left no opening at the talker");
        }
    }
    if (!FramesUntil([] { return LandedItem(kKey).IsValid(); })) return Fail(44, "the key did not land in the bar: " + BarState());
    if (!InventoryManager::Instance()->HasItem(Guid::FromString(kKey))) return Fail(45, "key not in the inventory");
    if (!Dismiss()) return Fail(46, "the remark stayed");

    // Over the key in the bar its name shows.
    RefPtr<CoreUI::Element> key = LandedItem(kKey);
    const float2 atKey = key->GetPosition();
    MoveTo(atKey.x(), atKey.y());
    if (!FramesUntil([] { return Inventory()->GetTooltip()->GetVisibleFlag(); })) return Fail(50, "no tooltip");
    if (std::string(Inventory()->GetTooltipText()->GetText().AsCharPtr()) != "The hall key") {
        return Fail(51, std::string("tooltip says ") + Inventory()->GetTooltipText()->GetText().AsCharPtr());
    }
    // The picture once the remark has slid away and the hall has lit up again.
    if (!FramesUntil([&] {
            return messages->GetMaskAlpha() == 0.0f && messages->GetWindow("Hero")->GetWindow()->IsHidden();
        })) {
        return Fail(53, "the remark or the speaker mask stayed");
    }
    if (!Screenshot(pictures + "/inventory.png")) return Fail(52, "no inventory picture");

    // Taken onto the pointer (a press), carried to the lock and dropped there (a click).
    Push(SDL_MOUSEBUTTONDOWN, atKey.x(), atKey.y());
    if (!FramesUntil([] { return CoreUI::UIManager::Instance()->GetCursorItem().IsValid(); })) {
        return Fail(60, "the key is not on the pointer");
    }
    Push(SDL_MOUSEBUTTONUP, atKey.x(), atKey.y());
    float lockX = 0, lockY = 0;
    if (!InProcessGame::PointOn("hall_lock", lockX, lockY)) return Fail(61, "lock not on screen");
    for (int i = 1; i <= 8; i++) {
        MoveTo(atKey.x() + (lockX - atKey.x()) * float(i) / 8.0f, atKey.y() + (lockY - atKey.y()) * float(i) / 8.0f);
    }
    if (!CoreUI::UIManager::Instance()->GetCursorItem().IsValid()) return Fail(64, "the key fell off the pointer");
    Push(SDL_MOUSEBUTTONDOWN, lockX, lockY);
    Push(SDL_MOUSEBUTTONUP, lockX, lockY);
    if (!FramesUntil([] { return !InventoryManager::Instance()->HasItem(Guid::FromString(kKey)); })) {
        return Fail(62, "the lock did not take the key");
    }
    if (!FramesUntil([] { return Inventory()->GetSlots().IsEmpty(); })) return Fail(63, "the key stayed in the bar");

    // The hint button points at the open door, then recharges.
    RefPtr<CoreUI::Element> talisman = Buttons()->GetHintButton();
    ClickAt(talisman->GetPosition().x(), talisman->GetPosition().y());
    if (!Buttons()->IsRefilling() || talisman->IsEnabled()) return Fail(70, "the hint was not given");

    // The moon amulet's three parts lie in the hall, their pictograms wait in its parts bar;
    // each part found covers its own pictogram and leaves the others showing.
    QuarvelWorldPartsInventoryView* parts = Parts();
    if (parts->GetPictograms().Size() != 3) return Fail(80, "no pictograms in the hall's bar");
    for (const char* part : {"amulet_1", "amulet_2", "amulet_3"}) {
        if (!PictogramShows(part)) return Fail(81, std::string("the pictogram of ") + part + " does not show");
    }
    for (const char* part : {"amulet_1", "amulet_2"}) {
        if (!ClickEntity(part)) return Fail(82, std::string("no ") + part);
        if (!FramesUntil([&] { return !InProcessGame::ByName(part).IsValid() && PartLanded(part); })) {
            return Fail(83, std::string(part) + " did not land on its pictogram");
        }
        if (LandedItem(kAmulet).IsValid() || Inventory()->GetSlots().Size() != 0) return Fail(84, "the amulet came too early");
    }
    if (!PartLanded("amulet_1") || !PictogramShows("amulet_3")) {
        return Fail(85, "the bar lost a part or a pictogram");
    }
    if (InventoryManager::Instance()->GetItems().Size() != 2) return Fail(86, "parts not held");
    RefPtr<CoreUI::Element> held = parts->GetWindows()[0]->GetCanvas()->FindChildById("amulet_1_picto");
    MoveTo(held->GetPosition().x(), held->GetPosition().y());
    if (!FramesUntil([&] { return parts->GetTooltip()->GetVisibleFlag(); })) return Fail(87, "no parts tooltip");
    if (!Screenshot(pictures + "/parts.png")) return Fail(88, "no parts picture");

    // The third part completes the amulet: the parts leave the bar and the inventory, the
    // whole amulet goes to the inventory bar and the slot's found mark shows.
    if (!ClickEntity("amulet_3")) return Fail(90, "no third part");
    if (!FramesUntil([] { return LandedItem(kAmulet).IsValid(); })) return Fail(91, "the amulet did not reach the bar");
    if (!FramesUntil([] { return InventoryManager::Instance()->GetItems().Size() == 1; })) {
        return Fail(92, "the parts stayed in the inventory");
    }
    if (!FramesUntil(FoundMarkFillsTheSlot)) return Fail(93, "the amulet's found mark is not in its slot");

    // The talker speaks as the player leaves for the study.
    if (!ClickEntity("hall_talker")) return Fail(100, "talker gone");
    if (!FramesUntil([] { return Showing("NPC"); })) return Fail(101, "no NPC window");
    if (!SwitchTo("demo_study")) return Fail(102, "no study");
    if (!FramesUntil([] { return LandedItem(kAmulet).IsValid(); })) return Fail(103, "the amulet was not carried into the study");

    // Back in the hall the talker's line shows again.
    if (!SwitchTo("demo_hall")) return Fail(110, "no hall");
    if (!FramesUntil([] { return MessageManager::Instance()->GetCurrentTextId() == Guid::FromString(kTalkerLine); })) {
        return Fail(111, "the hall's line did not come back");
    }
    return 0;
}

/// After a restart: the hall's line, the hint button, the amulet and its found mark are back.
int SecondRun() {
    if (!SwitchTo("demo_hall")) return Fail(200, "no hall");
    if (!FramesUntil([] { return MessageManager::Instance()->GetCurrentTextId() == Guid::FromString(kTalkerLine); })) {
        return Fail(201, "the hall's line did not come back after the restart");
    }
    if (!FramesUntil([] { return Buttons()->IsStateRestored(); }) || !Buttons()->GetHintButton()->IsVisible()) {
        return Fail(202, "the hint button was not restored");
    }
    if (!FramesUntil([] { return LandedItem(kAmulet).IsValid(); })) {
        return Fail(203, "the amulet is not in the bar: " + std::to_string(Inventory()->GetSlots().Size()) + " slots, " +
                             std::to_string(InventoryManager::Instance()->GetItems().Size()) + " items held");
    }
    if (!FramesUntil(FoundMarkFillsTheSlot)) return Fail(204, "the amulet's found mark is not in its slot after the restart");
    return 0;
}

int RunGame(const std::string& display, const std::function<int()>& walk) {
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("VANTRIS_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    GameApp app;
    app.SetCmdLineArgs(CmdLine(String("")));
    if (!app.Open()) return Fail(1, "game did not open");
    Frames(5);
    const int result = walk();
    app.Close();
    return result;
}

/// Compares the region (left, top, right, bottom) of two pictures: a channel may differ by
/// up to 32, and up to 1% of the region's pixels may differ by more (the dust motes drift).
void ExpectRegionMatches(const std::string& shot, const fs::path& reference, int left, int top, int right, int bottom) {
    const std::string bytes = TestSupport::ReadBytes(shot);
    if (TestSupport::UpdatingReferences()) {
        TestSupport::WriteBytes(reference.string(), bytes);
        return;
    }
    Platform::DecodedImage image, expected;
    std::string error;
    ASSERT_TRUE(Platform::DecodeImage(bytes.data(), bytes.size(), image, error)) << error;
    const std::string expectedBytes = TestSupport::ReadBytes(reference.string());
    ASSERT_TRUE(Platform::DecodeImage(expectedBytes.data(), expectedBytes.size(), expected, error)) << reference;
    ASSERT_EQ(image.width, expected.width);
    ASSERT_EQ(image.height, expected.height);
    int32_t differing = 0;
    for (int y = top; y < bottom; y++) {
        for (int x = left; x < right; x++) {
            const size_t at = (size_t(y) * size_t(image.bufferWidth) + size_t(x)) * 4;
            for (int c = 0; c < 3; c++) {
                if (std::abs(int(image.bgra[at + c]) - int(expected.bgra[at + c])) > 32) {
                    differing++;
                    break;
                }
            }
        }
    }
    EXPECT_LE(differing, (right - left) * (bottom - top) / 100) << reference << " (" << shot << ")";
}

// ---- The hint search --------------------------------------------------------------------------

struct HintCase {
    const char* what;
    bool placeEnabled;   // the hall's hint places are enabled
    bool placePlaced;    // ... and placed in the scene (not at the origin)
    bool keyCarried;     // the key is in the inventory bar
    bool handled;        // the request comes back handled (the button recharges)
    const char* text;    // the hint text that shows, "" for none
};

const char* const kItemHotspotText = "9e4dafc8-b710-4821-af55-adc686d61fb3";
const char* const kNothingText = "2d979219-1544-46df-bfcb-279e781b234b";

// The hint places of "_Instance_Hint" come first; only without a usable one is a hotspot
// for a carried item looked for; without that either, the player is told so.
const HintCase kHintCases[] = {
    {"an enabled, placed hint place", true, true, false, true, ""},
    {"a hint place before the carried key's lock", true, true, true, true, ""},
    {"a disabled hint place: the key's lock", false, true, true, true, kItemHotspotText},
    {"an unplaced hint place: the key's lock", true, false, true, true, kItemHotspotText},
    {"nothing to point at", false, true, false, false, kNothingText},
};

/// 0 when every case gives its outcome; else 300 + the case's index.
int HintSearchOrder() {
    if (!SwitchTo("demo_hall")) return Fail(299, "no hall");
    MessageManager* messages = MessageManager::Instance();
    if (!FramesUntil([] { return Showing("Tutorial"); })) return Fail(298, "no tutorial note");
    messages->CloseCurrentNow();
    // The hall's hint places, every one set alike in each case.
    const Array<RefPtr<Game::Entity>> places = EntityManager::Instance()->GetEntitiesByCategory("Hint");
    if (places.IsEmpty()) return Fail(297, "no hint place in the hall");
    Array<matrix44> placed;
    for (const RefPtr<Game::Entity>& place : places) placed.Append(place->GetMatrix44(Attr::Transform));
    for (size_t i = 0; i < sizeof(kHintCases) / sizeof(kHintCases[0]); i++) {
        const HintCase& c = kHintCases[i];
        const int code = 300 + int(i);
        const bool carried = LandedItem(kKey).IsValid();
        if (c.keyCarried && !carried) {
            RefPtr<Actions::Action> give = Actions::Action::CreateFromArgs((std::string("GiveItem entity=") + kKey).c_str());
            give->Execute();
            if (!FramesUntil([] { return LandedItem(kKey).IsValid(); })) return Fail(code, "key not in the bar: " + BarState());
        } else if (!c.keyCarried && carried) {
            Inventory()->RemoveItemByGuid(Guid::FromString(kKey));
        }
        for (int32_t p = 0; p < places.Size(); p++) {
            places[p]->SetBool(Attr::Q2DEnabled, c.placeEnabled);
            places[p]->SetMatrix44(Attr::Transform, c.placePlaced ? placed[p] : matrix44());
        }
        messages->CloseCurrentNow();
        Frames(2);

        RefPtr<Q2DGameFeature::Hint> hint = Q2DGameFeature::Hint::Create();
        hint->ClearHandled();
        InterfaceManager::Instance()->HandleMessage(hint.Cast<Messaging::Message>());
        Frames(2);
        const std::string shown = messages->GetCurrentTextId().IsValid()
                                      ? messages->GetCurrentTextId().AsString().AsCharPtr()
                                      : "";
        if (hint->Handled() != c.handled || shown != c.text) {
            return Fail(code, std::string(c.what) + ": handled " + (hint->Handled() ? "yes" : "no") + ", text '" +
                                  shown + "'");
        }
    }
    return 0;
}

TEST(HallWalkTest, AHintPointsAtAHintPlaceBeforeTheHotspotOfACarriedItem) {
    const std::string home = InProcessGame::DemoHome();
    ASSERT_TRUE(fs::exists(home + "/export/db/game.db4")) << "no demo content in " << home;
    const InProcessGame::ChildRun run = InProcessGame::RunInChild(home, [] {
        GameApp app;
        app.SetCmdLineArgs(CmdLine(String("")));
        if (!app.Open()) return Fail(1, "game did not open");
        Frames(2);
        const int result = HintSearchOrder();
        app.Close();
        return result;
    });
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.code, 0) << run.output.substr(run.output.size() > 4000 ? run.output.size() - 4000 : 0);
}

TEST(HallWalkTest, DialogueInventoryHintAndPartsPlayWithRealMouseEvents) {
    const std::string home = InProcessGame::DemoHome();
    ASSERT_TRUE(fs::exists(home + "/export/db/game.db4")) << "no demo content in " << home;
    ASSERT_NE(std::getenv("VANTRIS_TEST_DATA"), nullptr);
    const TestSupport::XServer x;
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    TestSupport::TempDir temp;
    const std::string display = x.Display();
    const std::string pictures = temp.File("pictures");
    fs::create_directories(pictures);
    // Both runs keep their saves in one folder, so the second continues the first's world.
    const std::string data = temp.File("data");

    auto run = [&](const std::function<int()>& walk) {
        return InProcessGame::RunInChild(home, [&] {
            setenv("XDG_DATA_HOME", data.c_str(), 1);
            return RunGame(display, walk);
        });
    };
    const InProcessGame::ChildRun first = run([&] { return FirstRun(pictures); });
    ASSERT_TRUE(first.exited) << first.output;
    ASSERT_EQ(first.code, 0) << first.output.substr(first.output.size() > 8000 ? first.output.size() - 8000 : 0);

    const std::string world = data + "/Tamblix/QuarvelWorld/player_1/world.db4";
    // The amulet is carried; the key was used and the parts went into the amulet.
    EXPECT_EQ(DbTest::Sqlite(world, "SELECT Name FROM _Inventory;"), "amulet_complete");
    EXPECT_EQ(DbTest::Sqlite(world, "SELECT HintSave FROM _Globals;"), "true;");
    EXPECT_EQ(DbTest::Sqlite(world, "SELECT CurrentShowingMessageId FROM _Globals;"),
              std::string("demo_hall;") + kTalkerLine + ";");

    const fs::path references = fs::path(std::getenv("VANTRIS_TEST_DATA")) / "integration";
    // The NPC window over the talker left of the desk, the inventory bar with the tooltip left
    // of the pointer, the parts bar.
    ExpectRegionMatches(pictures + "/dialogue.png", references / "hallwalk_dialogue.png", 100, 60, 720, 620);
    ExpectRegionMatches(pictures + "/inventory.png", references / "hallwalk_inventory.png", 680, 160, 1024, 640);
    ExpectRegionMatches(pictures + "/parts.png", references / "hallwalk_parts.png", 0, 0, 400, 120);
    if (TestSupport::UpdatingReferences()) {
        const fs::path docs = fs::path(std::getenv("VANTRIS_TEST_DATA")).parent_path().parent_path() / "docs" / "screenshots";
        fs::create_directories(docs);
        for (const char* name : {"dialogue.png", "inventory.png", "parts.png"}) {
            fs::copy_file(pictures + "/" + name, docs / name, fs::copy_options::overwrite_existing);
        }
    }

    const InProcessGame::ChildRun second = run(SecondRun);
    ASSERT_TRUE(second.exited) << second.output;
    EXPECT_EQ(second.code, 0) << second.output.substr(second.output.size() > 8000 ? second.output.size() - 8000 : 0);
}

}  // namespace
