/*
 * Keeps a record per level (visit count, texture list, Q2DEnabled flag), reading it from the game
 * database's levels table and writing it back. It also announces each level's start, tracks mouse
 * activity every frame and routes spot queries to the level's entities. OnLoad preloads the
 * entered level's textures, releases the previous level's, reads the table and sends the start
 * messages. OnFrame then counts the visit once, advances the idle, no-click, empty-click and
 * missed-click timers, and runs a punishment while one is pending. The Take methods read and clear
 * the flags that the frame updates set.
 */
#include "managers/levelsmanager.h"

#include "coreui/render/uirenderer.h"
#include "db/attr/attributes.h"
#include "db/database.h"
#include "db/dbserver.h"
#include "db/reader.h"
#include "db/valuetable.h"
#include "db/writer.h"
#include "game/basegamefeatureunit.h"
#include "game/entitymanager.h"
#include "game/gametimesource.h"
#include "game/messages/q2dgamefeature/finditemshotspot.h"
#include "game/messages/q2dgamefeature/findzoomcontainer.h"
#include "game/messages/q2dgamefeature/highlight.h"
#include "game/messages/q2dgamefeature/highlightminigameswitchspots.h"
#include "game/messages/q2dgamefeature/levelstarted.h"
#include "game/messages/q2dgamefeature/levelstartedatonce.h"
#include "game/messages/q2dgamefeature/setpunish.h"
#include "game/messages/q2dgamefeature/startdragininterface.h"
#include "game/messages/q2dgamefeature/stopdragininterface.h"
#include "render/input/inputserver.h"
#include "scene2d/q2dinputmanager.h"
#include "scene2d/scenepartners.h"
#include "script/actions/leveltexturenames.h"
#include "script/partners.h"
#include "script/partners/cursorpartner.h"
#include "script/partners/interfacepartner.h"
#include "script/partners/messagewindowpartner.h"
#include "script/partners/widgetpartner.h"

VANTRIS_IMPLEMENT_CLASS(LevelsManager, "LSMA", Game::Manager)
VANTRIS_IMPLEMENT_SINGLETON(LevelsManager)

namespace {

// GetLevelTextures returns this for a level without a record or with an empty list, so callers
// never get an empty string.
const char* const NoTextures = "no textures";

// Without a BaseGameFeatureUnit this is an empty name: CountLevelEnter then skips, and
// IsUnpunishedLevel answers true.
String CurrentLevel() {
    return BaseGameFeatureUnit::HasInstance() ? BaseGameFeatureUnit::Instance()->GetCurrentLevel() : String();
}

// Zero without a time source, so every timer stands still.
float FrameTime() {
    return GameTimeSource::HasInstance() ? float(GameTimeSource::Instance()->GetFrameTime()) : 0.0f;
}

// Null when there is no database server or no game database; LoadLevels and SaveLevels then return
// at once.
const RefPtr<Db::Database>* LevelsWorldDatabase() {
    if (!Db::DbServer::HasInstance() || !Db::DbServer::Instance()->HasGameDatabase()) return nullptr;
    return &Db::DbServer::Instance()->GetGameDatabase();
}

// Levels whose clicks on empty space are never punished: menus, credits, intros, comics.
bool IsUnpunishedLevel(const String& level) {
    // An empty name also matches, so no missed clicks are counted before a level is up.
    return level.IsEmpty() || level == "menu_final" || level == "credits" || level == "intro" || level == "start_2" ||
           level.FindStringIndex("comix", 0) != -1;
}

// Each partner helper answers false, or does nothing, when the named partner is not registered.
bool PointerOverInterface() {
    auto* cursor = Script::Partners::FindAs<Script::CursorPartner>("CursorManager");
    return cursor && cursor->IsPointerOverInterface();
}

bool MessageWindowOpen() {
    auto* messages = Script::Partners::FindAs<Script::MessageWindowPartner>("MessageManager");
    // A valid current text id is taken to mean a message window is open.
    return messages && messages->GetCurrentTextId().IsValid();
}

bool LoadScreenShown() {
    auto* screens = Script::Partners::FindAs<Script::InterfacePartner>("InterfaceManager");
    return screens && screens->IsLoadScreenShown();
}

void SetWidgetInput(bool on) {
    if (auto* widgets = Script::Partners::FindAs<Script::WidgetPartner>("UIManager")) widgets->SetInputOn(on);
}

void SetSceneInput(bool on) {
    if (Q2DInputManager::HasInstance()) Q2DInputManager::Instance()->SetInputEnabled(on);
}

}  // namespace

// Five seconds of a still mouse set idle, and seven seconds of a held empty press set emptyClick.
// lastMousePosition starts at (-1,-1), so the first real position restarts the idle time.
LevelsManager::LevelsManager()
    : enterCounted(false), punishShown(false), idle(false), punishPending(false), dontClick(false), emptyClick(false),
      emptyClickTime(0.0f), emptyClickTimeout(7.0f), idleTime(0.0f), idleTimeout(5.0f), clickWindowTime(0.0f),
      missedClickCount(0.0f), punishTime(0.0f), lastMousePosition(-1.0f, -1.0f), dontClickTime(0.0f) {
    VANTRIS_CONSTRUCT_SINGLETON
}

LevelsManager::~LevelsManager() { VANTRIS_DESTRUCT_SINGLETON }

// --- life cycle ---------------------------------------------------------------------------

void LevelsManager::OnActivate() {
    Game::Manager::OnActivate();
    RegisterMessage(Q2DGameFeature::LevelStarted::Id);
    RegisterMessage(Q2DGameFeature::LevelStartedAtOnce::Id);
    RegisterMessage(Q2DGameFeature::HighLightMinigameSwitchSpots::Id);
    RegisterMessage(Q2DGameFeature::FindZoomContainer::Id);
    RegisterMessage(Q2DGameFeature::StartDragInInterface::Id);
    RegisterMessage(Q2DGameFeature::StopDragInInterface::Id);
}

void LevelsManager::OnDeactivate() {
    // Records are cleared before the base deactivation; OnResetGame clears them after its base
    // call.
    ClearRecords();
    Game::Manager::OnDeactivate();
}

void LevelsManager::OnResetGame() {
    Game::Manager::OnResetGame();
    ClearRecords();
}

// Forgets counts, textures, flags and the cached spot entities, so the next LoadLevels and queries
// rebuild them from scratch.
void LevelsManager::ClearRecords() {
    enterCounts.Clear();
    levelTextures.Clear();
    levelQ2DEnabled.Clear();
    hotSpots.Clear();
    switchSpots.Clear();
    zoomSpots.Clear();
}

void LevelsManager::OnLoad() {
    // The texture list is taken before the table is read: the first level after a reset
    // asks for its "no textures".
    LoadLevelTextures();
    // Runs after the load, so a texture used by both levels has been asked for again before the
    // previous level's names are released.
    UnloadPreviousLevelTextures();
    LoadLevels();
    // Sent after LoadLevels, so the count just read decides between a first visit and a return.
    SendLevelStarted();
    ResetEmptyClick();
    // Lets the next frame's CountLevelEnter count this visit once.
    enterCounted = false;
}

// Only the level records are saved; the activity flags and timers are not stored.
void LevelsManager::OnSave() { SaveLevels(); }

// --- level records ------------------------------------------------------------------------

String LevelsManager::GetLevelTextures(const String& levelName) const {
    const int32_t index = levelTextures.FindIndex(levelName);
    if (index == -1 || levelTextures.ValueAtIndex(index).IsEmpty()) return String(NoTextures);
    return levelTextures.ValueAtIndex(index);
}

int32_t LevelsManager::GetEnterCount(const String& levelName) const {
    const int32_t index = enterCounts.FindIndex(levelName);
    return index == -1 ? -1 : enterCounts.ValueAtIndex(index);
}

// Without a renderer nothing is loaded; each name is passed with true as the second argument.
void LevelsManager::LoadLevelTextures() {
    if (!CoreUI::UIRenderer::HasInstance()) return;
    const String level = CurrentLevel();
    const Array<String> names = Actions::LevelTextureNames(*this, level);
    for (int32_t i = 0; i < names.Size(); i++) CoreUI::UIRenderer::Instance()->LoadTexture(names[i], true);
}

void LevelsManager::UnloadPreviousLevelTextures() {
    if (!CoreUI::UIRenderer::HasInstance() || !BaseGameFeatureUnit::HasInstance()) return;
    const String previous = BaseGameFeatureUnit::Instance()->GetPreviousLevel();
    // The menu and the credits are not recorded as the previous level: after a visit to
    // the menu it names the level being entered, whose textures were just asked for.
    if (previous.IsEmpty() || previous == CurrentLevel()) return;
    const Array<String> names = Actions::LevelTextureNames(*this, previous);
    // Released without being discarded at once: the next level may use them again.
    for (int32_t i = 0; i < names.Size(); i++) CoreUI::UIRenderer::Instance()->ReleaseTexture(names[i]);
}

// Only the visit counts are cleared before reading; texture lists and flags persist across reads.
// That is why existing texture entries are overwritten and a flag can only go from false to true.
void LevelsManager::LoadLevels() {
    const RefPtr<Db::Database>* world = LevelsWorldDatabase();
    if (!world) return;
    RefPtr<Db::Reader> reader = Db::Reader::Create();
    reader->SetDatabase(*world);
    reader->SetTableName(LevelsTable);
    // A world without the table is the reader's fatal error.
    if (!reader->Open()) return;
    enterCounts.Clear();
    // Checked once per read: without Textures no list changes, and without Q2DEnabled new names
    // keep their default of false.
    const bool hasTextures = reader->HasAttr(Attr::Textures);
    const bool hasEnabled = reader->HasAttr(Attr::Q2DEnabled);
    for (int32_t row = 0; row < reader->GetNumRows(); row++) {
        reader->SetCurrentRow(row);
        String name = reader->GetString(Attr::Name);
        if (name.IsEmpty()) name = reader->GetString(Attr::Id);
        // The first row of a name gives the level's count and textures; later rows of the
        // same name can only raise its flag.
        const bool firstRow = !enterCounts.Contains(name);
        if (firstRow) enterCounts.Add(name, reader->GetInt(Attr::EnterCount));
        // Every name read gets a flag entry, so enabledIndex is valid for the update at the end of
        // the row.
        int32_t enabledIndex = levelQ2DEnabled.FindIndex(name);
        if (enabledIndex == -1) {
            levelQ2DEnabled.Add(name, false);
            enabledIndex = levelQ2DEnabled.FindIndex(name);
        }
        if (hasTextures && firstRow) {
            const int32_t texturesIndex = levelTextures.FindIndex(name);
            if (texturesIndex == -1) {
                levelTextures.Add(name, reader->GetString(Attr::Textures));
            } else {
                levelTextures.ValueAtIndex(texturesIndex) = reader->GetString(Attr::Textures);
            }
        }
        // A flag once true is never turned back by a later read.
        if (hasEnabled && !levelQ2DEnabled.ValueAtIndex(enabledIndex)) {
            levelQ2DEnabled.ValueAtIndex(enabledIndex) = reader->GetBool(Attr::Q2DEnabled);
        }
    }
    reader->Close();
}

void LevelsManager::SaveLevels() {
    const RefPtr<Db::Database>* world = LevelsWorldDatabase();
    if (!world) return;
    RefPtr<Db::Writer> writer = Db::Writer::Create();
    writer->SetDatabase(*world);
    writer->SetTableName(LevelsTable);
    writer->SetReplaceTable(false);
    writer->AddColumn(Db::Column(Attr::Id, Db::Column::Primary));
    writer->AddColumn(Db::Column(Attr::Name, Db::Column::Default));
    writer->AddColumn(Db::Column(Attr::EnterCount, Db::Column::Default));
    writer->AddColumn(Db::Column(Attr::Q2DEnabled, Db::Column::Default));
    // If the writer cannot open, nothing is written and no error is raised here.
    if (!writer->Open()) return;
    // The table has more columns than these (_Layers, Textures): the writer then updates
    // the rows by Id and leaves those columns as they are.
    const RefPtr<Db::ValueTable>& values = writer->GetValueTable();
    // One row per visit-count key, so a level present only in the flag map is not written.
    // Example: counts {a:2} and flags {a:true, b:true} write one row, a, with EnterCount 2 and
    // Q2DEnabled true.
    for (int32_t i = 0; i < enterCounts.Size(); i++) {
        const String& name = enterCounts.KeyAtIndex(i);
        const int32_t enabledIndex = levelQ2DEnabled.FindIndex(name);
        writer->BeginRow();
        const int32_t row = writer->GetCurrentRow();
        // The name goes into both Id and Name, so LoadLevels finds it under the same key whichever
        // column it reads.
        values->SetString(Attr::Id, row, name);
        values->SetString(Attr::Name, row, name);
        values->SetInt(Attr::EnterCount, row, enterCounts.ValueAtIndex(i));
        // A level with no flag entry is written as false.
        values->SetBool(Attr::Q2DEnabled, row, enabledIndex != -1 && levelQ2DEnabled.ValueAtIndex(enabledIndex));
        writer->EndRow();
    }
    writer->Close();
}

// --- announcements ------------------------------------------------------------------------

void LevelsManager::SendLevelStarted() {
    const String level = CurrentLevel();
    // A level without a record has never been counted: its start is a first visit. A
    // negative stored count announces nothing.
    const int32_t index = enterCounts.FindIndex(level);
    // Example: count 0 or no record sends LevelStartedAtOnce and then LevelStarted; count 3 sends
    // only LevelStarted; count -2 sends neither.
    const int32_t count = index == -1 ? 0 : enterCounts.ValueAtIndex(index);
    if (count == 0) {
        RefPtr<Q2DGameFeature::LevelStartedAtOnce> once = Q2DGameFeature::LevelStartedAtOnce::Create();
        once->name = level;
        // Goes through this manager's own HandleMessage, which matches no spot branch for these
        // messages and hands them to the base handler.
        HandleMessage(once.Cast<Messaging::Message>());
    }
    if (count >= 0) {
        RefPtr<Q2DGameFeature::LevelStarted> started = Q2DGameFeature::LevelStarted::Create();
        started->name = level;
        HandleMessage(started.Cast<Messaging::Message>());
    }
}

// Counts at most once per load, because only OnLoad clears enterCounted. While a loading screen is
// shown the count waits, and a level without a record starts at 1.
void LevelsManager::CountLevelEnter() {
    if (enterCounted || LoadScreenShown()) return;
    const String level = CurrentLevel();
    // No level is up (no world yet): nothing to count.
    if (level.IsEmpty()) return;
    const int32_t index = enterCounts.FindIndex(level);
    if (index == -1) {
        enterCounts.Add(level, 1);
    } else {
        enterCounts.ValueAtIndex(index)++;
    }
    enterCounted = true;
}

// --- activity -----------------------------------------------------------------------------

void LevelsManager::OnFrame() {
    // The visit is counted first. The left-button release is read once and shared by the
    // missed-click and no-click updates. The punishment is advanced last, so a punishment made
    // pending by this frame's clicks already runs this frame.
    Game::Manager::OnFrame();
    CountLevelEnter();
    const float frameTime = FrameTime();
    bool leftReleased = false;
    // Without an input server or default mouse, leftReleased stays false.
    if (Input::InputServer::HasInstance() && Input::InputServer::Instance()->GetDefaultMouse().IsValid()) {
        leftReleased = Input::InputServer::Instance()->GetDefaultMouse()->ButtonWentUp(Input::MouseButton::LeftButton);
    }
    UpdateIdle(frameTime);
    UpdateMissedClicks(frameTime, leftReleased);
    UpdateDontClick(frameTime, leftReleased);
    UpdateEmptyClick(frameTime);
    if (punishPending) UpdatePunish(frameTime);
}

void LevelsManager::ResetEmptyClick() {
    emptyClick = false;
    emptyClickTime = 0.0f;
}

// Once idle is set, the timer stops until TakeIdle clears it. Example with the timeout of 5: five
// still one-second frames reach 5.0, which sets idle and restarts idleTime at 0.
void LevelsManager::UpdateIdle(float frameTime) {
    if (idle) return;
    if (!Input::InputServer::HasInstance() || !Input::InputServer::Instance()->GetDefaultMouse().IsValid()) return;
    const float2& position = Input::InputServer::Instance()->GetDefaultMouse()->GetPixelPosition();
    if (position.x() == lastMousePosition.x() && position.y() == lastMousePosition.y()) {
        // An open message window holds the count where it is.
        if (!MessageWindowOpen()) idleTime += frameTime;
        if (idleTime >= idleTimeout) {
            idle = true;
            idleTime = 0.0f;
        }
    } else {
        lastMousePosition = position;
        idleTime = 0.0f;
    }
}

void LevelsManager::UpdateMissedClicks(float frameTime, bool leftReleased) {
    // Nothing accrues on unpunished levels or while the pointer is over the interface.
    if (IsUnpunishedLevel(CurrentLevel()) || PointerOverInterface()) return;
    clickWindowTime += frameTime;
    if (!leftReleased) return;
    const bool missed = Q2DInputManager::HasInstance() && Q2DInputManager::Instance()->emptyPressed;
    clickWindowTime += frameTime;
    // The window restarts once more than ClickWindow seconds have gathered. A release counts as
    // missed when the scene input reports emptyPressed. Example: the sixth missed release within a
    // window lifts the count to 6, above the limit of 5, and makes a punishment pending.
    if (clickWindowTime > ClickWindow) {
        clickWindowTime = 0.0f;
        missedClickCount = 0.0f;
    }
    if (missed) missedClickCount += 1.0f;
    if (missedClickCount > MissedClickLimit) punishPending = true;
}

// The time grows only while the flag is unset, and any release restarts it. After ten seconds
// without a release, dontClick is set and stays set until TakeDontClick, even if a release
// follows.
void LevelsManager::UpdateDontClick(float frameTime, bool leftReleased) {
    if (!dontClick) dontClickTime += frameTime;
    if (leftReleased) dontClickTime = 0.0f;
    if (dontClickTime >= DontClickTimeout) dontClick = true;
}

// The time grows only while emptyPressed stays set frame after frame; any frame without it
// restarts the time. Past seven seconds the flag is set, and the timer stays frozen until
// TakeEmptyClick clears it.
void LevelsManager::UpdateEmptyClick(float frameTime) {
    if (emptyClick) return;
    if (!Q2DInputManager::HasInstance() || !Q2DInputManager::Instance()->emptyPressed) {
        emptyClick = false;
        emptyClickTime = 0.0f;
        return;
    }
    emptyClickTime += frameTime;
    if (emptyClickTime > emptyClickTimeout) {
        emptyClickTime = 0.0f;
        emptyClick = true;
    }
}

void LevelsManager::UpdatePunish(float frameTime) {
    // Repeated every frame: whatever turned input back on meanwhile is overruled.
    SetSceneInput(false);
    SetWidgetInput(false);
    // The item carried by the cursor is dropped on every punished frame.
    Q2D::ScenePartners::Get()->ClearCursorItem();
    // punishShown makes SetPunish(true) go out only on the first punished frame.
    if (!punishShown) {
        punishShown = true;
        SendPunish(true);
    }
    punishTime += frameTime;
    // Example: at 60 frames per second, about 211 frames pass before punishTime exceeds 3.5. Then
    // the end is announced, the state is cleared and both inputs are turned back on.
    if (punishTime > PunishDuration) {
        SendPunish(false);
        punishShown = false;
        punishPending = false;
        punishTime = 0.0f;
        SetSceneInput(true);
        SetWidgetInput(true);
    }
}

void LevelsManager::SendPunish(bool on) {
    RefPtr<Q2DGameFeature::SetPunish> msg = Q2DGameFeature::SetPunish::Create();
    msg->punish = on;
    // Sent to the interface partner by name, not through this manager's dispatcher.
    Script::Partners::Send("InterfaceManager", msg.Cast<Messaging::Message>());
}

bool LevelsManager::TakeIdle() {
    const bool result = idle;
    idle = false;
    return result;
}

bool LevelsManager::TakeDontClick() {
    // When the flag was not set, the running no-click time is kept, so a count close to the
    // timeout goes on.
    if (dontClick) dontClickTime = 0.0f;
    const bool result = dontClick;
    dontClick = false;
    return result;
}

bool LevelsManager::TakeEmptyClick() {
    const bool result = emptyClick;
    emptyClick = false;
    return result;
}

// --- queries for the level's spots --------------------------------------------------------

void LevelsManager::CollectSpots(const char* category, Array<RefPtr<Game::Entity>>& spots) {
    // The list only grows until ClearRecords. Without an EntityManager it is left as it is.
    if (!EntityManager::HasInstance()) return;
    const Array<RefPtr<Game::Entity>> entities =
        EntityManager::Instance()->GetEntitiesByAttr(Attr::Attribute(Attr::Level_, CurrentLevel()));
    for (int32_t i = 0; i < entities.Size(); i++) {
        if (entities[i]->GetCategory() == category && spots.FindIndex(entities[i]) == -1) spots.Append(entities[i]);
    }
}

void LevelsManager::PassOn(const Array<RefPtr<Game::Entity>>& spots, const RefPtr<Messaging::Message>& msg,
                           bool enabledOnly) {
    // Entities of earlier levels stay in the lists, inactive, until the lists are emptied.
    for (int32_t i = 0; i < spots.Size(); i++) {
        Game::Entity* spot = spots[i].Get();
        // An entity that is active, and also has Q2DEnabled set when enabledOnly is true, receives
        // the same message object through its own dispatcher.
        if (!spot->IsActive() || (enabledOnly && !spot->GetBool(Attr::Q2DEnabled))) continue;
        spot->GetDispatcher()->HandleMessage(msg);
    }
}

void LevelsManager::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    // Hotspot lookups and drag start/stop go to every active hotspot, HighLight only to enabled
    // switch spots, and zoom lookups to zoom spots. Whichever branch runs, the message then
    // reaches the base handler too.
    if (msg->CheckId(Q2DGameFeature::FindItemsHotspot::Id) || msg->CheckId(Q2DGameFeature::StartDragInInterface::Id) ||
        msg->CheckId(Q2DGameFeature::StopDragInInterface::Id)) {
        CollectSpots("HotSpot", hotSpots);
        PassOn(hotSpots, msg, false);
    } else if (msg->CheckId(Q2DGameFeature::HighLight::Id)) {
        CollectSpots("SwitchSpot", switchSpots);
        PassOn(switchSpots, msg, true);
    } else if (msg->CheckId(Q2DGameFeature::HighLightMinigameSwitchSpots::Id)) {
        CollectSpots("SwitchSpot", switchSpots);
        const Array<String>& screens = static_cast<Q2DGameFeature::HighLightMinigameSwitchSpots*>(msg.Get())->screens;
        // A new HighLight goes to each active, enabled switch spot whose target screen is listed,
        // and the original message is marked handled on each match. Example: screens {A, B} and
        // spots targeting A, C and B highlight the first and the third.
        for (int32_t i = 0; i < switchSpots.Size(); i++) {
            Game::Entity* spot = switchSpots[i].Get();
            if (!spot->IsActive() || !spot->GetBool(Attr::Q2DEnabled)) continue;
            for (int32_t s = 0; s < screens.Size(); s++) {
                if (spot->GetString(Attr::Q2DTargetScreen) != screens[s]) continue;
                msg->SetHandled();
                RefPtr<Q2DGameFeature::HighLight> highlight = Q2DGameFeature::HighLight::Create();
                spot->GetDispatcher()->HandleMessage(highlight.Cast<Messaging::Message>());
            }
        }
    } else if (msg->CheckId(Q2DGameFeature::FindZoomContainer::Id)) {
        CollectSpots("ZoomSpot", zoomSpots);
        PassOn(zoomSpots, msg, false);
    }
    Game::Manager::HandleMessage(msg);
}
