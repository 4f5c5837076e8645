/*
 * Runs a repeat-the-pattern game over the level's crystal entities. Start sorts the row's Items
 * into button, active and light tables by name, and PlaySequence draws a random crystal sequence
 * that OnFrame replays by lighting active entities in turn. Clicks wait until the replay ends, and
 * CheckButton compares each one with the next expected crystal. A finished round lights a pair of
 * lights and draws a longer sequence, a wrong click runs a warning flash and a fresh replay, and
 * reaching WonLength finishes the game.
 */
#include "minigames/sequence.h"

#include "db/attr/attributes.h"
#include "db/database.h"
#include "db/reader.h"
#include "foundation/core/debug.h"
#include "game/entitymanager.h"
#include "game/gametimesource.h"
#include "game/messages/q2dgamefeature/minigamefinished.h"
#include "game/messages/q2dgamefeature/skipclicked.h"
#include "game/messages/q2dgamefeature/starteffect.h"
#include "game/messages/q2dgraphicsfeature/setvisibilitymsg.h"
#include "game/messages/q2dinputfeature/clicked.h"
#include "minigames/minigamerandom.h"
#include "script/partners.h"

VANTRIS_IMPLEMENT_CLASS(Sequence, "SEQU", MiniGame)

namespace {

/// Seconds from the start of a sequence to its lead-in.
constexpr double LeadIn = 1.0;
/// A crystal of the replay is lit this long, then dark until ReplayStep.
constexpr double ReplayLit = 1.0;
// PlaySequence sets replayTime to now plus LeadIn with index -1, so the first crystal lights 1.0 +
// 1.3 = 2.3 s after the start.
constexpr double ReplayStep = 1.3;
/// A clicked crystal stays lit this long.
constexpr double ClickLight = 0.2;
/// The warning flash: how long each phase 1 to 4 lasts.
constexpr double WarningPhases[4] = {0.6, 0.2, 0.6, 0.5};

// Appends n in decimal to the prefix, e.g. ("light_", 7) gives "light_7"; every entity name the
// game looks up is built this way.
String SequenceNumbered(const char* prefix, int32_t n) {
    String text(prefix);
    text.AppendInt(n);
    return text;
}

}  // namespace

Sequence::Sequence()
    : replaying(false),
      sequenceLength(1),
      replayIndex(0),
      replayTime(0.0),
      litTime(0.0),
      entitiesSorted(false),
      restartPending(false),
      wrongTime(0.0),
      wrongPhase(0) {}

Sequence::~Sequence() = default;

// Without a GameTimeSource every time reads 0.0, the same value the click and warning timers use
// for idle.
double Sequence::Now() { return GameTimeSource::HasInstance() ? GameTimeSource::Instance()->GetTime() : 0.0; }

void Sequence::PlaySound(const char* sound) {
    RefPtr<Q2DGameFeature::StartEffect> effect = Q2DGameFeature::StartEffect::Create();
    effect->name = sound;
    Script::Partners::Send("SoundManager", effect.Cast<Messaging::Message>());
}

// --- the operations the manager drives ------------------------------------------------------

void Sequence::LoadFromDb(const RefPtr<Db::Reader>& reader) {
    // The Items text becomes the GUID list that SortItems later resolves against the level.
    guid = reader->GetGuid(Attr::Guid);
    name = reader->GetString(Attr::Name);
    state = StringToState(reader->GetString(Attr::GameStatus));
    itemGuids = ParseGuidList(reader->GetString(Attr::Items));
    gameLevel = reader->GetString(Attr::GameLevel);
    isLoaded = true;
}

// Setting restartPending makes the next OnLevelLoaded replay a freshly drawn sequence of the
// current length.
void Sequence::LeaveLevel() {
    HideAll();
    litCrystal = "";
    replayIndex = 0;
    litTime = 0.0;
    replayTime = 0.0;
    replaying = false;
    restartPending = true;
}

void Sequence::Prepare() {}

void Sequence::Skip() {
    state = Completed;
    Finish();
}

// The entitiesSorted flag keeps SortItems to the first start after creation or Reset; the sequence
// is drawn and replayed on every start.
void Sequence::Start() {
    state = Running;
    entities.Clear();
    if (!entitiesSorted) SortItems();
    PlaySequence();
    entitiesSorted = true;
}

// Dropping entitiesSorted makes the next Start call SortItems again; sequenceLength keeps its
// value.
void Sequence::Reset() {
    MiniGame::Reset();
    HideAll();
    entities.Clear();
    activeEntities.Clear();
    buttonEntities.Clear();
    lightEntities.Clear();
    itemGuids.Clear();
    entitiesSorted = false;
    replayIndex = 0;
    litCrystal = "";
    replayTime = 0.0;
    litTime = 0.0;
    replaying = false;
    restartPending = false;
}

void Sequence::Finish() {
    state = Completed;
    RefPtr<Q2DGameFeature::MiniGameFinished> finished = Q2DGameFeature::MiniGameFinished::Create();
    finished->name = name;
    finished->gameType = gameType;
    Script::Partners::Send("MiniGamesManager", finished.Cast<Messaging::Message>());
    HideAll();
    // A win is kept with the world like every other game's: saved from now on.
    isFinished = true;
    isPlaying = false;
    needsSave = true;
}

void Sequence::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (msg->CheckId(Q2DInputFeature::Clicked::Id)) {
        // Dropping clicks while the replay runs stops the player from answering before the whole
        // sequence has been shown.
        if (replaying) return;
        const Guid& clicked = static_cast<const Q2DInputFeature::Clicked*>(msg.Get())->guid;
        const int32_t at = buttonEntities.FindIndex(clicked);
        if (at == -1) return;
        // The button of crystal n names the lit crystal "active_<n>".
        const String& buttonName = buttonEntities.ValueAtIndex(at);
        // A button name without an underscore yields just "active", which lights nothing unless
        // that exact name was listed.
        const int32_t underscore = buttonName.FindCharIndex('_', 0);
        litCrystal = String("active") + (underscore >= 0 ? buttonName.ExtractToEnd(underscore) : String());
        SetTableEntityVisible(activeEntities, litCrystal, true);
        litTime = Now();
        CheckButton(clicked);
        PlaySound("mg2_crystal_activated");
        // CheckButton raises sequenceLength after a finished round, so equality here means this
        // click completed the last round.
        if (sequenceLength == WonLength) Finish();
    } else if (msg->CheckId(Q2DGameFeature::SkipClicked::Id)) {
        Finish();
    }
}

void Sequence::OnFrame() {
    const double now = Now();
    UpdateClickLight(now);
    if (replaying) UpdateReplay(now);
    UpdateWarning(now);
}

void Sequence::OnLevelLoaded() {
    entities.Clear();
    // After LeaveLevel a new sequence is drawn. In every case the light pairs of the rounds
    // already won show again, e.g. sequenceLength 3 shows pairs 1 and 2.
    if (restartPending) {
        HideAll();
        PlaySequence();
        restartPending = false;
    }
    for (int32_t k = 1; k <= sequenceLength - 1; k++) ShowLightPair(k);
}

// --- the sequence ---------------------------------------------------------------------------

void Sequence::SortItems() {
    // Each entity is sorted by the first of "button", "active" or "light" found in its name,
    // checked in that order. Other names are ignored, and a repeated entry is stored once. Buttons
    // are keyed by GUID so a click can be matched; the other tables are keyed by name so a crystal
    // can be lit by its number.
    for (int32_t i = 0; i < itemGuids.Size(); i++) {
        Game::Entity* entity = entities.ByGuid(itemGuids[i]);
        if (entity == nullptr) {
            Warning("Sequence '%s' (%s): no entity %s of its Items in the level; left out.\n", name.AsCharPtr(),
                    guid.AsString().AsCharPtr(), itemGuids[i].AsString().AsCharPtr());
            continue;
        }
        const String& entityName = entity->GetString(Attr::Name);
        if (entityName.FindStringIndex("button", 0) >= 0) {
            if (!buttonEntities.Contains(itemGuids[i])) buttonEntities.Add(itemGuids[i], entityName);
        } else if (entityName.FindStringIndex("active", 0) >= 0) {
            if (!activeEntities.Contains(entityName)) activeEntities.Add(entityName, itemGuids[i]);
        } else if (entityName.FindStringIndex("light", 0) >= 0) {
            if (!lightEntities.Contains(entityName)) lightEntities.Add(entityName, itemGuids[i]);
        }
    }
}

void Sequence::NewSequence() {
    sequence.Clear();
    Print("\nnew sequence is: ");
    for (int32_t i = 0; i < sequenceLength; i++) {
        const float r = float(MiniGameRandom::Next());
        // For r between 0 and Max this gives 1 to NumCrystals + 1, and only r equal to Max reaches
        // the clamp. For example, with four crystals and r at half of Max, the result is 1 + 2 =
        // 3.
        int32_t crystal = 1 + int32_t(r / float(MiniGameRandom::Max) * float(NumCrystals));
        if (crystal > NumCrystals) crystal = NumCrystals;
        sequence.Append(crystal);
        Print("%d ", crystal);
    }
}

void Sequence::PlaySequence() {
    NewSequence();
    replaying = true;
    replayIndex = -1;
    replayTime = Now() + LeadIn;
    PlaySound("minigame_win");
}

void Sequence::UpdateReplay(double now) {
    const double t = now - replayTime;
    // Between ReplayLit and ReplayStep the current crystal is hidden. Once ReplayStep has passed,
    // either the next crystal lights and the clock restarts, or after the last one replaying ends.
    // At exactly 1.3 s the hide branch wins, so the step happens on a later frame.
    if (t >= ReplayLit && t <= ReplayStep && replayIndex >= 0) {
        SetTableEntityVisible(activeEntities, SequenceNumbered("active_", sequence[replayIndex]), false);
    } else if (t >= ReplayStep) {
        if (replayIndex >= sequence.Size() - 1) {
            replaying = false;
            replayTime = 0.0;
        } else {
            replayIndex++;
            SetTableEntityVisible(activeEntities, SequenceNumbered("active_", sequence[replayIndex]), true);
            replayTime = now;
            PlaySound("mg2_crystal_activated");
        }
    }
}

void Sequence::UpdateClickLight(double now) {
    // A litTime of 0.0 means no crystal is lit by a click; otherwise the lit crystal is hidden
    // once 0.2 s have passed.
    if (litTime == 0.0 || now - litTime < ClickLight) return;
    SetTableEntityVisible(activeEntities, litCrystal, false);
    litTime = 0.0;
}

void Sequence::UpdateWarning(double now) {
    // The flash runs as phase 1 shown for 0.6 s, phase 2 hidden for 0.2 s, phase 3 shown for 0.6 s
    // and phase 4 hidden for 0.5 s. After 1.9 s in all, a new sequence of the same length is drawn
    // and replayed.
    if (wrongTime == 0.0 || wrongPhase < 1 || wrongPhase > 4) return;
    if (now - wrongTime < WarningPhases[wrongPhase - 1]) return;
    switch (wrongPhase) {
        case 1:
        case 3:
            ShowWarning(false);
            wrongTime = now;
            wrongPhase++;
            break;
        case 2:
            ShowWarning(true);
            wrongTime = now;
            wrongPhase = 3;
            break;
        default:
            wrongTime = 0.0;
            wrongPhase = 0;
            PlaySequence();
            break;
    }
}

void Sequence::CheckButton(const Guid& button) {
    const int32_t at = buttonEntities.FindIndex(button);
    // A match erases the first expected crystal. When none remain, the round's light pair shows,
    // the length grows by one and, below WonLength, a whole new sequence is drawn. A mismatch
    // starts the warning flash instead.
    if (at == -1 || sequence.Size() == 0) return;
    if (buttonEntities.ValueAtIndex(at) == SequenceNumbered("button_", sequence[0])) {
        sequence.EraseIndex(0);
        if (sequence.Size() == 0) {
            ShowLightPair(sequenceLength);
            PlaySound("mg2_crystal_global");
            sequenceLength++;
            if (sequenceLength != WonLength) PlaySequence();
        }
    } else {
        wrongTime = Now();
        wrongPhase = 1;
        ShowWarning(true);
        PlaySound("mg2_crystal_wrong");
    }
}

// --- what the scene shows -------------------------------------------------------------------

void Sequence::ShowLightPair(int32_t k) {
    // Pairs mirror around 4: round 1 lights light_1 and light_7, and round 3 lights light_3 and
    // light_5.
    SetTableEntityVisible(lightEntities, SequenceNumbered("light_", k), true);
    SetTableEntityVisible(lightEntities, SequenceNumbered("light_", 8 - k), true);
}

void Sequence::ShowWarning(bool visible) {
    // The wrong_ entities are in no table, so they are looked up by name with a default GUID.
    for (int32_t i = 1; i <= NumCrystals; i++) SetEntityVisible(Guid(), visible, SequenceNumbered("wrong_", i));
}

void Sequence::HideAll() {
    for (int32_t i = 0; i < activeEntities.Size(); i++) {
        SetEntityVisible(activeEntities.ValueAtIndex(i), false, activeEntities.KeyAtIndex(i));
    }
    for (int32_t i = 0; i < lightEntities.Size(); i++) {
        SetEntityVisible(lightEntities.ValueAtIndex(i), false, lightEntities.KeyAtIndex(i));
    }
}

void Sequence::SetTableEntityVisible(const SortedMap<String, Guid>& table, const String& entityName, bool visible) {
    // A name the Items did not list names no entity of the game: nothing to show.
    const int32_t at = table.FindIndex(entityName);
    if (at != -1) SetEntityVisible(table.ValueAtIndex(at), visible, entityName);
}

void Sequence::SetEntityVisible(const Guid& entityGuid, bool visible, const String& entityName) {
    // A valid GUID is looked up directly, otherwise the name is used. An entity found by neither
    // is skipped without a message.
    RefPtr<Game::Entity> entity = entityGuid.IsValid() ? entities.ByGuid(entityGuid) : entities.ByName(entityName);
    if (!entity.IsValid()) return;
    Print("\nSet visibility of entity: %s , value: %d \n", entity->GetString(Attr::Name).AsCharPtr(), visible ? 1 : 0);
    RefPtr<Q2DGraphicsFeature::SetVisibilityMsg> msg = Q2DGraphicsFeature::SetVisibilityMsg::Create();
    msg->faded = false;
    msg->visible = visible;
    msg->guid = entityGuid;
    msg->extra = 0;
    entity->GetDispatcher()->HandleMessage(msg.Cast<Messaging::Message>());
}
