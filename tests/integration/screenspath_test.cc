// The player's whole way through the screens with real input: the game runs in a child
// process on the SDL window layer and OpenGL under an Xvfb of the test's own (1024 by 768),
// with SDL's "disk" audio driver recording what the mixer plays, and the test puts mouse,
// key and text events into SDL's event queue and runs the real main loop frame by frame.
// First start: the splash, then the player choice, where typing a name makes player 1; the
// menu greets the player; "play" enters the hall through the loading screen; Escape opens
// the escape screen over the dimmed, paused scene; its "options" move the music slider (the
// recording gets quieter by what the level says) and try the full-screen toggle (refused:
// the X server lists no mode but its own screen, which is no larger than the game's
// picture); Escape and "quit" return to the menu; a second player is made, the players are
// switched and one is deleted; "exit" asks and ends the loop, and the profiles and saved
// worlds in the user data folder are checked.
//
// On the way the menu, the options, the player choice and its question before deleting a
// player are compared with stored pictures (tests/data/integration/references/, the screens'
// panels) within a tolerance that lets Mesa's rounding pass and a broken drawing fail. VANTRIS_SCREENSHOT_DIR, when set, receives
// the whole frames; VANTRIS_UPDATE_REFERENCE=1 writes the panels as new references.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/gameapp.h"
#include "coreui/canvas.h"
#include "coreui/element.h"
#include "coreui/elements/text.h"
#include "coreui/uimanager.h"
#include "coreui/window.h"
#include "game/basegamefeatureunit.h"
#include "game/gametimesource.h"
#include "game/loaderserver.h"
#include "game/userprofile.h"
#include "managers/changeplayermanager.h"
#include "platform/display/imagecodec.h"
#include "platform/display/windowsystem.h"
#include "render/display/displaydevice.h"
#include "render/graphicsfeatureunit.h"
#include "scene2d/q2dquad.h"
#include "screens/interfacemanager.h"
#include "screens/views/baseescapeview.h"
#include "screens/views/baseoptionsview.h"
#include "tests/db/dbfixture.h"
#include "tests/integration/inprocessgame.h"
#include "tests/integration/xserver.h"
#include "tests/support/files.h"
#include "tests/support/referenceimage.h"
#include "tests/support/tempdir.h"
#include "uirender/startup.h"

namespace {

using TestSupport::ReadBytes;

namespace fs = std::filesystem;
using Screen = InterfaceManagerBase;

// ---- The main loop ------------------------------------------------------------------------

GameApp* game = nullptr;
bool loopEnded = false;
bool splashSeen = false;
bool loadScreenSeen = false;

void Frame() {
    if (loopEnded) return;
    loopEnded = !game->RunFrame();
    if (Startup::HasInstance() && Startup::Instance()->IsActive()) splashSeen = true;
    if (CoreUI::UIManager::HasInstance() && CoreUI::UIManager::Instance()->IsLoadScreenShown()) loadScreenSeen = true;
}

void Frames(int count) {
    for (int i = 0; i < count; i++) Frame();
}

/// Runs frames until the condition holds; false when the loop ends first or after two
/// minutes of real time (only a hung game takes that long, even on a loaded machine).
template <class Condition>
bool Until(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!condition()) {
        if (loopEnded || std::chrono::steady_clock::now() > deadline) return false;
        Frame();
    }
    return true;
}

// ---- Screens and their elements ------------------------------------------------------------

InterfaceManager* Screens() { return InterfaceManager::Instance(); }

RefPtr<CoreUI::Element> Element(int32_t type, const char* id, const char* window = nullptr) {
    RefPtr<ViewContainer> view = Screens()->GetView(type);
    if (!view) return RefPtr<CoreUI::Element>();
    RefPtr<CoreUI::Window> w = window ? view->FindWindow(window) : view->GetFirstWindow();
    if (!w || !w->GetCanvas()) return RefPtr<CoreUI::Element>();
    return w->GetCanvas()->FindChildById(id);
}

String TextOf(int32_t type, const char* id) {
    RefPtr<CoreUI::Element> element = Element(type, id);
    if (!element || !element->IsA(CoreUI::Text::RTTI)) return String("<none>");
    return element.Cast<CoreUI::Text>()->GetText();
}

bool Visible(int32_t type, const char* id, const char* window = nullptr) {
    RefPtr<CoreUI::Element> element = Element(type, id, window);
    return element && element->GetVisibleFlag();
}

bool Current(int32_t type) {
    return Screens()->GetCurrentType() == type && Screens()->GetView(type)->IsShown();
}

bool LevelReady(const char* level) {
    return BaseGameFeatureUnit::Instance()->GetCurrentLevel() == level &&
           BaseGameFeatureUnit::Instance()->GetLevelToSwitch().IsEmpty() && !Screens()->IsLoadScreenShown() &&
           !CoreUI::UIManager::Instance()->IsLoadScreenShown();
}

// ---- Events into SDL's queue ----------------------------------------------------------------

Uint32 WindowId() { return SDL_GetWindowID(static_cast<SDL_Window*>(Platform::GetWindowSystem()->GetNativeWindow())); }

void PushMove(float x, float y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = WindowId();
    InProcessGame::WindowPixel(x, y, e.motion.x, e.motion.y);
    SDL_PushEvent(&e);
    Frames(2);
}

void PushButton(bool down, float x, float y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = WindowId();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    InProcessGame::WindowPixel(x, y, e.button.x, e.button.y);
    SDL_PushEvent(&e);
    Frames(2);
}

void ClickAt(float x, float y) {
    PushMove(x, y);
    PushButton(true, x, y);
    PushButton(false, x, y);
}

/// A left click on the centre of the screen's element; false when it has none.
bool Click(int32_t type, const char* id, const char* window = nullptr) {
    RefPtr<CoreUI::Element> element = Element(type, id, window);
    if (!element) return false;
    const float2 p = element->GetPosition();
    ClickAt(p.x(), p.y());
    return true;
}

/// A key pressed in one frame and released two frames later.
void TypeKey(SDL_Keycode key) {
    for (const bool down : {true, false}) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = WindowId();
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        SDL_PushEvent(&e);
        Frames(2);
    }
}

/// Each character as its own text event, as the keyboard's input method sends them.
void TypeText(const char* text) {
    for (const char* c = text; *c; c++) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = WindowId();
        e.text.text[0] = *c;
        SDL_PushEvent(&e);
        Frames(2);
    }
}

// ---- Pictures --------------------------------------------------------------------------------

struct Region {
    int x, y, w, h;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> bgra;
};

bool ReadPicture(const std::string& path, Picture& picture, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Platform::DecodedImage image;
    if (bytes.empty() || !Platform::DecodeImage(bytes.data(), bytes.size(), image, error)) {
        if (error.empty()) error = "cannot read " + path;
        return false;
    }
    picture.width = image.width;
    picture.height = image.height;
    picture.bgra.resize(size_t(image.width) * size_t(image.height) * 4);
    for (int y = 0; y < image.height; y++) {
        std::memcpy(&picture.bgra[size_t(y) * size_t(image.width) * 4], &image.bgra[size_t(y) * size_t(image.bufferWidth) * 4],
                    size_t(image.width) * 4);
    }
    return true;
}

Picture Crop(const Picture& frame, const Region& r) {
    Picture out;
    out.width = r.w;
    out.height = r.h;
    out.bgra.resize(size_t(r.w) * size_t(r.h) * 4);
    for (int y = 0; y < r.h; y++) {
        std::memcpy(&out.bgra[size_t(y) * size_t(r.w) * 4], &frame.bgra[(size_t(r.y + y) * size_t(frame.width) + size_t(r.x)) * 4],
                    size_t(r.w) * 4);
    }
    return out;
}

/// Saves the frame now on screen (after the next frame has been drawn) and compares the
/// region with the stored reference: a pixel differs when a colour channel is more than
/// 24 away; at most 0.3 % of the region's pixels may differ.
std::string CompareScreen(const std::string& name, const Region& region, const std::string& scratch) {
    Frames(3);
    const std::string shot = scratch + "/" + name + ".png";
    GraphicsFeatureUnit::Instance()->SaveScreenshot(shot.c_str());
    Frame();
    Picture frame;
    std::string error;
    if (!ReadPicture(shot, frame, error)) return name + ": no screenshot (" + error + ")";
    if (frame.width != 1024 || frame.height != 768) {
        return name + ": screenshot " + std::to_string(frame.width) + " by " + std::to_string(frame.height);
    }
    if (const char* dir = std::getenv("VANTRIS_SCREENSHOT_DIR"); dir && dir[0]) {
        fs::copy_file(shot, fs::path(dir) / (name + ".png"), fs::copy_options::overwrite_existing);
    }
    const Picture panel = Crop(frame, region);
    const fs::path reference = fs::path(std::getenv("VANTRIS_TEST_DATA")) / "integration" / "references" / (name + ".png");
    if (TestSupport::UpdatingReferences()) {
        std::vector<uint8_t> png;
        if (!Platform::EncodeImage(Platform::ImageFileKind::Png, panel.width, panel.height, panel.bgra.data(), png)) {
            return name + ": cannot encode the reference";
        }
        fs::create_directories(reference.parent_path());
        std::ofstream(reference, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
    Picture expected;
    if (!ReadPicture(reference.string(), expected, error)) return name + ": no reference (" + error + ")";
    if (expected.width != panel.width || expected.height != panel.height) return name + ": reference of another size";
    int differing = 0;
    for (size_t i = 0; i < panel.bgra.size(); i += 4) {
        for (size_t c = 0; c < 3; c++) {
            if (std::abs(int(panel.bgra[i + c]) - int(expected.bgra[i + c])) > 24) {
                differing++;
                break;
            }
        }
    }
    const int budget = region.w * region.h * 3 / 1000;
    if (differing > budget) {
        return name + ": " + std::to_string(differing) + " pixels differ from the reference (at most " +
               std::to_string(budget) + "); the frame is " + shot;
    }
    std::fprintf(stderr, "[screens path] %s: %d pixels differ (budget %d)\n", name.c_str(), differing, budget);
    return "";
}

// ---- The recording -------------------------------------------------------------------------

// SDL's disk driver writes what the mixer renders: 16-bit stereo at 22,050 frames a second.
const double kRate = 22050.0;
const size_t kFrameBytes = 4;

uintmax_t RecordedBytes(const std::string& recording) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(recording, ec);
    return ec ? 0 : size;
}

/// Amplitude of the left channel's tone at `hz` over `count` frames from the byte offset
/// (a plain window of whole periods of the music's 1.5 Hz tremolo, so its phase drops out).
double ToneAmplitude(const std::string& recording, uintmax_t offset, size_t count, double hz) {
    std::ifstream in(recording, std::ios::binary);
    in.seekg(std::streamoff(offset - offset % kFrameBytes));
    std::vector<int16_t> samples(count * 2);
    in.read(reinterpret_cast<char*>(samples.data()), std::streamsize(samples.size() * 2));
    if (size_t(in.gcount()) != samples.size() * 2) return -1.0;
    const double pi = 3.14159265358979323846;
    double re = 0.0, im = 0.0;
    for (size_t i = 0; i < count; i++) {
        re += samples[2 * i] * std::cos(2.0 * pi * hz * double(i) / kRate);
        im += samples[2 * i] * std::sin(2.0 * pi * hz * double(i) / kRate);
    }
    return 2.0 * std::sqrt(re * re + im * im) / double(count);
}

// ---- The path --------------------------------------------------------------------------------

#define REQUIRE(condition, what)                                   \
    do {                                                           \
        if (!(condition)) return std::string(what) + " [" #condition "]"; \
    } while (0)

std::string ProfileFile(const std::string& data, int number) {
    const std::string name = "player_" + std::to_string(number);
    return data + "/Tamblix/QuarvelWorld/" + name + "/" + name + ".xml";
}

bool Greets(const char* name) {
    const String text = TextOf(Screen::MainMenu, "welcome_player");
    const std::string wanted = std::string(", ") + name + "!";
    const std::string greeting = text.AsCharPtr();
    return greeting.size() > wanted.size() && greeting.compare(greeting.size() - wanted.size(), wanted.size(), wanted) == 0;
}

int32_t PlayerIndex() { return ChangePlayerManager::Instance()->GetPlayerIndex(); }

/// Opens the player choice from the menu.
std::string OpenPlayerChoice() {
    REQUIRE(Click(Screen::MainMenu, "change_profile_button"), "no profile button");
    REQUIRE(Until([] { return Current(Screen::ChoosePlayer); }), "the player choice did not open");
    return "";
}

/// Clicks the slot button on which the player's name shows.
std::string ClickPlayer(int number) {
    const std::string id = "nickname_" + std::to_string(number) + "_text";
    RefPtr<CoreUI::Element> name = Element(Screen::ChoosePlayer, id.c_str());
    REQUIRE(name && name->GetVisibleFlag(), "no name text " + id);
    const float2 p = name->GetPosition();
    ClickAt(p.x(), p.y());
    return "";
}

std::string Walk(const std::string& data, const std::string& recording, const std::string& scratch) {
    const std::string root = data + "/Tamblix/QuarvelWorld";

    // First start: the splash, then the player choice over the menu, entering player 1.
    REQUIRE(Until([] { return splashSeen; }), "no splash");
    REQUIRE(Until([] { return LevelReady("menu_final") && !Startup::Instance()->IsActive() && Current(Screen::ChoosePlayer); }),
            "no player choice after the splash");
    REQUIRE(ReadBytes(ProfileFile(data, 1)).find("nickname") == std::string::npos, "a player before the first name");
    REQUIRE(CoreGraphics::DisplayDevice::Instance()->IsFullscreen(), "a first start not in full screen");
    const String defaultName = TextOf(Screen::ChoosePlayer, "nickname_1_text");
    REQUIRE(!defaultName.IsEmpty(), "no default name on the first slot");
    TypeText("Alice");
    REQUIRE(TextOf(Screen::ChoosePlayer, "nickname_1_text") == "Alice", "typed name shows as " +
            std::string(TextOf(Screen::ChoosePlayer, "nickname_1_text").AsCharPtr()));
    TypeKey(SDLK_RETURN);
    REQUIRE(Until([] { return Current(Screen::MainMenu) && !Screens()->GetView(Screen::ChoosePlayer)->IsShown(); }),
            "Return did not lead to the menu");
    REQUIRE(PlayerIndex() == 1, "player 1 not current");
    REQUIRE(ReadBytes(ProfileFile(data, 1)).find("Alice") != std::string::npos, "player 1's profile holds no name");
    REQUIRE(Greets("Alice"), "greeting: " + std::string(TextOf(Screen::MainMenu, "welcome_player").AsCharPtr()));
    REQUIRE(Visible(Screen::MainMenu, "play") && !Visible(Screen::MainMenu, "resume"), "a new player sees no 'play'");

    // "play": through the loading screen into the hall and its play screen.
    loadScreenSeen = false;
    REQUIRE(Click(Screen::MainMenu, "play"), "no 'play'");
    REQUIRE(Until([] { return LevelReady("demo_hall") && Current(Screen::PlayScreen); }), "the hall did not come");
    REQUIRE(loadScreenSeen, "no loading screen over the switch");

    // Escape: the escape screen over the dimmed, paused scene; the play screen takes no input.
    TypeKey(SDLK_ESCAPE);
    REQUIRE(Until([] { return Screens()->IsEscapeShown(); }), "Escape opened nothing");
    RefPtr<BaseEscapeView> escape = Screens()->GetView(Screen::Escape).Cast<BaseEscapeView>();
    REQUIRE(escape->IsShown() && escape->GetDimQuad()->IsAttached(), "the escape screen is not shown over a dimmed scene");
    REQUIRE(GameTimeSource::Instance()->IsPaused(), "the game time runs under the escape screen");
    REQUIRE(Screens()->GetView(Screen::PlayScreen)->FindWindow("buttons")->IsInputBlocked(), "the play screen's buttons take input");

    // Its "options": the escape screen goes, the options come.
    REQUIRE(Click(Screen::Escape, "options"), "no 'options' on the escape screen");
    REQUIRE(Until([] { return Screens()->IsOptionsShown() && !Screens()->IsEscapeShown(); }), "the options did not open");
    RefPtr<BaseOptionsView> options = Screens()->GetView(Screen::Options).Cast<BaseOptionsView>();
    // The layout's texts come from the texts table (found while the screens are made).
    REQUIRE(TextOf(Screen::Options, "title") == "Options" && TextOf(Screen::Options, "music_label") == "Music",
            "options texts: '" + std::string(TextOf(Screen::Options, "title").AsCharPtr()) + "'");
    REQUIRE(GameTimeSource::Instance()->IsPaused(), "the game time runs under the options");

    // The music knob dragged from its place to a fifth of the track. What the mixer plays
    // before and after: whole tremolo periods (2/3 s) of the left channel's 261.63 Hz tone.
    const size_t window = 14700;
    const float levelBefore = options->GetLevel(BaseOptionsView::Music);
    REQUIRE(Until([&] { return RecordedBytes(recording) > 2 * window * kFrameBytes; }), "nothing recorded");
    const uintmax_t before = RecordedBytes(recording) - window * kFrameBytes;
    RefPtr<CoreUI::Element> knob = Element(Screen::Options, "music_round");
    RefPtr<CoreUI::Element> track = Element(Screen::Options, "music_rect");
    REQUIRE(knob && track, "no music slider");
    const float2 from = knob->GetPosition();
    const float to = track->GetPosition().x() - track->GetSize().x() * 0.3f;
    PushMove(from.x(), from.y());
    PushButton(true, from.x(), from.y());
    const float2 seen = CoreUI::UIManager::Instance()->GetMousePixelPosition();
    REQUIRE(options->IsDragging(), "pressing the knob at " + std::to_string(from.x()) + "," + std::to_string(from.y()) +
                                       " (seen at " + std::to_string(seen.x()) + "," + std::to_string(seen.y()) +
                                       ") started no drag; the mouse goes to window '" +
                                       std::string(CoreUI::UIManager::Instance()->TopWindowAt().IsValid() ? CoreUI::UIManager::Instance()->TopWindowAt()->GetTitle().AsCharPtr() : "-") + "'");
    for (int step = 1; step <= 4; step++) PushMove(from.x() + (to - from.x()) * float(step) / 4.0f, from.y());
    PushButton(false, to, from.y());
    REQUIRE(!options->IsDragging(), "the drag did not end");
    const uintmax_t changed = RecordedBytes(recording);
    UserProfile* profile = LoaderServer::Instance()->GetCurrentProfile().Get();
    REQUIRE(profile->HasAttr("music_slide"), "the music level is not in the profile");
    const float levelAfter = profile->GetAttr("music_slide").GetFloat();
    REQUIRE(levelAfter > 0.1f && levelAfter < 0.3f, "music level " + std::to_string(levelAfter));
    REQUIRE(std::fabs(Element(Screen::Options, "music_round")->GetPosition().x() - to) < 2.0f, "the knob did not follow");
    // A quarter of a second for the change to pass the sound thread and the device's buffers.
    const uintmax_t after = changed + uintmax_t(kRate / 4) * kFrameBytes;
    REQUIRE(Until([&] { return RecordedBytes(recording) >= after + window * kFrameBytes; }), "the recording stopped");
    const double loud = ToneAmplitude(recording, before, window, 261.63);
    const double quiet = ToneAmplitude(recording, after, window, 261.63);
    // The category volume is (1 - level) x -30 dB.
    const double expected = std::pow(10.0, 3000.0 * double(levelAfter - levelBefore) / 2000.0);
    std::fprintf(stderr, "[screens path] music tone %.1f at level %.3f, %.1f at level %.3f (ratio %.3f, expected %.3f)\n", loud,
                double(levelBefore), quiet, double(levelAfter), quiet / loud, expected);
    REQUIRE(loud > 200.0, "no music before the change: " + std::to_string(loud));
    REQUIRE(quiet / loud > expected * 0.75 && quiet / loud < expected * 1.33,
            "the music changed by " + std::to_string(quiet / loud) + ", not " + std::to_string(expected));

    // Full screen: the X server lists no mode but its own screen, which is no larger than
    // the game's picture, so the display allows no window: the toggle is greyed, the mouse
    // over it shows the resolution hint, and pressing it changes nothing. "ok" keeps the
    // choice in the profile file.
    REQUIRE(options->IsFullScreen() && Visible(Screen::Options, "fullscreen_ok"), "full screen not ticked");
    REQUIRE(Element(Screen::Options, "fullscreen_ok")->GetColor().x() == 0.5f, "the refused toggle is not greyed");
    REQUIRE(!Visible(Screen::Options, "resolution_error_background"), "the resolution hint shows too early");
    REQUIRE(Click(Screen::Options, "fullscreen_rect"), "no full-screen toggle");
    REQUIRE(Visible(Screen::Options, "resolution_error_background") &&
                Visible(Screen::Options, "resolution_error_text_background"),
            "no resolution hint over the refused toggle");
    REQUIRE(options->IsFullScreen() && Visible(Screen::Options, "fullscreen_ok"), "the refused toggle lost its tick");
    REQUIRE(Click(Screen::Options, "ok"), "no 'ok'");
    REQUIRE(Until([] { return !Screens()->IsOptionsShown(); }), "'ok' did not close the options");
    REQUIRE(!Visible(Screen::Options, "resolution_error_background"), "the resolution hint stayed");
    REQUIRE(CoreGraphics::DisplayDevice::Instance()->IsFullscreen(), "the display left full screen");
    int32_t w = 0, h = 0;
    REQUIRE(Platform::GetWindowSystem()->GetClientSize(w, h) && w == 1024 && h == 768,
            "window " + std::to_string(w) + " by " + std::to_string(h));
    REQUIRE(!GameTimeSource::Instance()->IsPaused(), "the game time stays paused after the options");
    REQUIRE(!Screens()->GetView(Screen::PlayScreen)->FindWindow("buttons")->IsInputBlocked(), "the play screen stays blocked");
    const std::string saved = ReadBytes(ProfileFile(data, 1));
    REQUIRE(saved.find("options_fullscreen") != std::string::npos && saved.find("music_slide") != std::string::npos,
            "the profile file lacks the options: " + saved);
    std::fprintf(stderr, "[screens path] the profile after the options:\n%s\n", saved.c_str());

    // Escape, "quit": back to the menu, which now offers to resume.
    TypeKey(SDLK_ESCAPE);
    REQUIRE(Until([] { return Screens()->IsEscapeShown(); }), "Escape opened nothing after the options");
    loadScreenSeen = false;
    REQUIRE(Click(Screen::Escape, "quit"), "no 'quit'");
    REQUIRE(Until([] { return LevelReady("menu_final") && Current(Screen::MainMenu); }), "'quit' did not lead to the menu");
    REQUIRE(loadScreenSeen && !Screens()->IsEscapeShown(), "the escape screen stayed or no loading screen");
    REQUIRE(Visible(Screen::MainMenu, "resume") && !Visible(Screen::MainMenu, "play"), "the menu offers no 'resume'");
    REQUIRE(fs::exists(root + "/player_1/world.db4"), "player 1 has no saved world");

    // The menu's panel (the spinning star at its corner left out), the options' and the
    // player choice's, with the pointer in the top left corner.
    PushMove(4.0f, 4.0f);
    std::string failed = CompareScreen("menu", {662, 236, 263, 418}, scratch);
    REQUIRE(failed.empty(), failed);
    REQUIRE(Click(Screen::MainMenu, "options"), "no 'options' in the menu");
    REQUIRE(Until([] { return Screens()->IsOptionsShown(); }), "the options did not open over the menu");
    REQUIRE(options->IsFullScreen() && Visible(Screen::Options, "fullscreen_ok"), "full screen not shown as chosen");
    PushMove(4.0f, 4.0f);
    failed = CompareScreen("options", {202, 124, 620, 520}, scratch);
    REQUIRE(failed.empty(), failed);
    REQUIRE(Click(Screen::Options, "cancel"), "no 'cancel'");
    REQUIRE(Until([] { return !Screens()->IsOptionsShown() && Current(Screen::MainMenu); }), "'cancel' did not close");
    failed = OpenPlayerChoice();
    REQUIRE(failed.empty(), failed);
    PushMove(4.0f, 4.0f);
    failed = CompareScreen("choose_player", {202, 84, 620, 600}, scratch);
    REQUIRE(failed.empty(), failed);

    // A second player: "new" names the entry with the default name and its number.
    REQUIRE(Click(Screen::ChoosePlayer, "new"), "no 'new'");
    REQUIRE(TextOf(Screen::ChoosePlayer, "nickname_2_text") == defaultName + "2",
            "new entry: " + std::string(TextOf(Screen::ChoosePlayer, "nickname_2_text").AsCharPtr()));
    TypeText("Bob");
    TypeKey(SDLK_RETURN);
    REQUIRE(Until([] { return PlayerIndex() == 2 && LevelReady("menu_final") && Current(Screen::MainMenu); }),
            "player 2 was not made");
    REQUIRE(Greets("Bob"), "greeting: " + std::string(TextOf(Screen::MainMenu, "welcome_player").AsCharPtr()));
    REQUIRE(Visible(Screen::MainMenu, "play") && !Visible(Screen::MainMenu, "resume"), "player 2 can resume");
    REQUIRE(ReadBytes(ProfileFile(data, 2)).find("Bob") != std::string::npos, "player 2's profile holds no name");
    REQUIRE(fs::exists(root + "/player_2/world.db4"), "player 2 has no world");

    // Back to player 1: the menu greets Alice and offers her saved game.
    failed = OpenPlayerChoice();
    REQUIRE(failed.empty(), failed);
    failed = ClickPlayer(1);
    REQUIRE(failed.empty(), failed);
    REQUIRE(Click(Screen::ChoosePlayer, "ok"), "no 'ok' in the player choice");
    REQUIRE(Until([] { return PlayerIndex() == 1 && LevelReady("menu_final") && Current(Screen::MainMenu); }),
            "player 1 was not selected");
    REQUIRE(Greets("Alice"), "greeting: " + std::string(TextOf(Screen::MainMenu, "welcome_player").AsCharPtr()));
    REQUIRE(Visible(Screen::MainMenu, "resume") && !Visible(Screen::MainMenu, "play"), "player 1 cannot resume");

    // Deleting player 2 (after the question) removes its folder and nothing else.
    failed = OpenPlayerChoice();
    REQUIRE(failed.empty(), failed);
    failed = ClickPlayer(2);
    REQUIRE(failed.empty(), failed);
    REQUIRE(Click(Screen::ChoosePlayer, "delete"), "no 'delete'");
    REQUIRE(Visible(Screen::ChoosePlayer, "delete_yes"), "no question before deleting");
    // The question shows its text and both buttons inside its frame, over the shaded screen.
    PushMove(4.0f, 4.0f);
    failed = CompareScreen("delete_question", {282, 254, 460, 260}, scratch);
    REQUIRE(failed.empty(), failed);
    // "no" leaves it and deletes nothing; asked again, "yes" deletes.
    REQUIRE(Click(Screen::ChoosePlayer, "delete_no"), "no 'no' to the question");
    REQUIRE(!Visible(Screen::ChoosePlayer, "delete_yes") && !Visible(Screen::ChoosePlayer, "frame_are_you_sure"),
            "'no' left the question open");
    REQUIRE(fs::exists(root + "/player_2") && TextOf(Screen::ChoosePlayer, "nickname_2_text") == "Bob",
            "'no' deleted player 2");
    REQUIRE(Click(Screen::ChoosePlayer, "delete"), "no 'delete' after 'no'");
    REQUIRE(Visible(Screen::ChoosePlayer, "delete_yes"), "no question the second time");
    REQUIRE(Click(Screen::ChoosePlayer, "delete_yes"), "no 'yes' to the question");
    REQUIRE(!fs::exists(root + "/player_2"), "player 2's folder is still there");
    REQUIRE(fs::exists(ProfileFile(data, 1)) && fs::exists(root + "/player_1/world.db4"), "player 1's files went too");
    REQUIRE(TextOf(Screen::ChoosePlayer, "nickname_2_text").IsEmpty(), "player 2 still listed");
    // The current player is refused at once, and the notice takes the presses on the
    // buttons beside it.
    REQUIRE(Click(Screen::ChoosePlayer, "delete"), "no 'delete' on the current player");
    REQUIRE(Visible(Screen::ChoosePlayer, "cant_delete") && !Visible(Screen::ChoosePlayer, "delete_yes"),
            "the current player was not refused at once");
    REQUIRE(Click(Screen::ChoosePlayer, "new") && Click(Screen::ChoosePlayer, "delete"), "no 'new' or 'delete'");
    REQUIRE(TextOf(Screen::ChoosePlayer, "nickname_2_text").IsEmpty(), "'new' under the notice made an entry");
    REQUIRE(!Visible(Screen::ChoosePlayer, "delete_yes"), "'delete' under the notice asked");
    REQUIRE(Click(Screen::ChoosePlayer, "cant_delete_ok"), "no 'ok' on the notice");
    REQUIRE(!Visible(Screen::ChoosePlayer, "cant_delete"), "the notice stayed");
    REQUIRE(Click(Screen::ChoosePlayer, "cancel"), "no 'cancel' in the player choice");
    REQUIRE(Until([] { return Current(Screen::MainMenu) && !Screens()->GetView(Screen::ChoosePlayer)->IsShown(); }),
            "'cancel' did not lead to the menu");
    REQUIRE(PlayerIndex() == 1 && Greets("Alice"), "the current player changed");

    // "exit" asks; "yes" ends the main loop.
    REQUIRE(Click(Screen::MainMenu, "exit"), "no 'exit'");
    RefPtr<ViewContainer> menu = Screens()->GetView(Screen::MainMenu);
    REQUIRE(!menu->FindWindow("exit")->IsHidden() && menu->FindWindow("menu")->IsHidden(), "'exit' did not ask");
    REQUIRE(Click(Screen::MainMenu, "yes", "exit"), "no 'yes'");
    REQUIRE(Until([] { return loopEnded; }), "'yes' did not end the game");
    return "";
}

int Play(const std::string& display, const std::string& data, const std::string& recording, const std::string& scratch) {
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("VANTRIS_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    GameApp app;
    game = &app;
    app.SetCmdLineArgs(CmdLine(String("")));
    if (!app.Open()) {
        std::fprintf(stderr, "[screens path] the game did not open\n");
        return 1;
    }
    const std::string failed = Walk(data, recording, scratch);
    if (!failed.empty()) std::fprintf(stderr, "[screens path] %s\n", failed.c_str());
    app.Close();
    return failed.empty() ? 0 : 1;
}

TEST(ScreensPathTest, FromTheFirstStartThroughTheMenuTheHallTheOptionsAndThePlayersToTheExit) {
    const std::string home = InProcessGame::DemoHome();
    ASSERT_TRUE(fs::exists(home + "/export/ui/choose_player.xml")) << "no demo content in " << home;
    ASSERT_NE(std::getenv("VANTRIS_TEST_DATA"), nullptr);
    const TestSupport::XServer x;
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    TestSupport::TempDir temp;
    const std::string data = temp.File("data");
    const std::string recording = temp.File("mix.raw");
    const std::string display = x.Display();
    const std::string scratch = temp.Path().string();
    const InProcessGame::ChildRun run =
        InProcessGame::RunInChild(home, [&] { return Play(display, data, recording, scratch); });
    ASSERT_TRUE(run.exited) << run.output;
    ASSERT_EQ(run.code, 0) << run.output.substr(run.output.size() > 12000 ? run.output.size() - 12000 : 0);

    // What the exit left in the user data folder: player 1's profile with its options, its
    // world saved on the menu after the hall, and no trace of player 2.
    const std::string root = data + "/Tamblix/QuarvelWorld";
    const std::string profile = ReadBytes(ProfileFile(data, 1));
    EXPECT_NE(profile.find("Alice"), std::string::npos) << profile;
    EXPECT_NE(profile.find("options_fullscreen"), std::string::npos) << profile;
    EXPECT_FALSE(fs::exists(root + "/player_2"));
    std::vector<std::string> players;
    for (const auto& entry : fs::directory_iterator(root)) {
        if (entry.is_directory()) players.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(players, std::vector<std::string>{"player_1"});
    // Saved on the way out: the menu, after the hall.
    EXPECT_EQ(DbTest::Sqlite(root + "/player_1/world.db4", "SELECT CurrentLevel, PreviousLevel FROM _Globals;"),
              "menu_final|demo_hall");
}

}  // namespace
