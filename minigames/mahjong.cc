#include "minigames/mahjong.h"

#include <cstring>
#include <type_traits>
#include <utility>

#include "db/attr/attributes.h"
#include "db/database.h"
#include "db/reader.h"
#include "db/valuetable.h"
#include "foundation/core/debug.h"
#include "game/configmanagerbase.h"
#include "game/entitymanager.h"
#include "game/gametimesource.h"
#include "game/messages/q2dgamefeature/skipclicked.h"
#include "game/messages/q2dinputfeature/clicked.h"
#include "properties/worldstage.h"
#include "scene2d/q2dparticleentity.h"
#include "script/actions/setenable.h"
#include "script/actions/sethidden.h"
#include "script/actions/setvisible.h"
#include "script/partners.h"

VANTRIS_IMPLEMENT_CLASS(Mahjong, "MAHJ", MiniGame)

namespace {

/// The pairs: each key's partner. Every tile but 12 occurs once.
constexpr const char* Pairs[Mahjong::PairsToWin][2] = {
    {"13", "7"}, {"3", "22"}, {"14", "2"}, {"10", "17"}, {"20", "11"}, {"16", "8"},
    {"6", "21"}, {"4", "1"},  {"24", "9"}, {"23", "15"}, {"18", "25"}, {"19", "5"},
};

/// The tile whose picture shows when the game ends.
const char* const LoneTile = "12";

void SendToMahjong(Game::Entity* entity, const RefPtr<Messaging::Message>& msg) {
    entity->GetDispatcher()->HandleMessage(msg);
}

/// The first tile's number while none is turned over.
const String NoTile;

String ConfiguredEffect(const char* key, const char* fallback) {
    auto* config = dynamic_cast<ConfigManagerBase*>(Script::Partners::FindManager("ConfigManager"));
    if (config != nullptr && config->HasAttr("mahjong", key)) return config->GetString("mahjong", key);
    return String(fallback);
}

/// The configured click and found effect names. Out of line: read once, at the first
/// effect, it keeps its temporaries out of every later placement.
[[gnu::noinline]] void ReadEffectNames(String& click, String& found) {
    click = ConfiguredEffect("particle_emerald_click", "mahjong_click");
    found = ConfiguredEffect("particle_emerald_found", "mahjong_found");
}

/// Where an effect goes on a tile without a picture.
const matrix44 NoPlace;

}  // namespace

Mahjong::Mahjong()
    : busy(false),
      mismatchPending(false),
      matchPending(false),
      pairsFound(0),
      revealTimer(0.0f),
      firstIndex(-1),
      secondIndex(-1),
      boardIncomplete(false),
      clickEffect(Q2D::Q2DParticleEntity::Create()) {
    stage = Q2DGameFeature::WorldStage();
}

Mahjong::~Mahjong() = default;

// --- the operations the manager drives ------------------------------------------------------

void Mahjong::LoadFromDb(const RefPtr<Db::Reader>& reader) {
    MiniGame::LoadFromDb(reader);
    tiles.Clear();
    tileKeys.Clear();
    for (uint8_t& slot : keySlots) slot = 0;
    KeepTurnedNumbers();
    tileInfo.Clear();
    tileReads++;
    const Array<Guid> listed = ParseGuidList(reader->GetString(Attr::Items));
    for (int32_t i = 0; i < listed.Size(); i++) {
        // A piece that is no GUID text names no tile: reported, and the tile is left out.
        if (!listed[i].IsValid()) {
            Warning("Mahjong '%s' (%s): piece %d of its Items is not a tile's Guid; left out.\n", name.AsCharPtr(),
                    guid.AsString().AsCharPtr(), i + 1);
            continue;
        }
        tiles.Append(listed[i]);
        tileKeys.Append(KeyOf(listed[i]));
        uint8_t& slot = keySlots[KeySlotOf(tileKeys.Back())];
        if (slot == 0 && tileKeys.Size() < 256) slot = uint8_t(tileKeys.Size());
    }
}

void Mahjong::Prepare() {
    ForgetEntities();
    RemoveClickEffect();
    boardIncomplete = !IsBoardComplete();
    if (boardIncomplete) {
        Warning("Mahjong '%s' (%s): its board is incomplete in level '%s'; the game is not started.\n", name.AsCharPtr(),
                guid.AsString().AsCharPtr(), gameLevel.AsCharPtr());
        return;
    }
    ResetBoard();
}

void Mahjong::Start() {
    if (boardIncomplete) return;
    state = Running;
}

void Mahjong::Close() {
    ForgetEntities();
    RemoveClickEffect();
    clickEffect = nullptr;
    clickEffectOffStage = nullptr;
    stage = nullptr;
}

void Mahjong::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (msg->CheckId(Q2DInputFeature::Clicked::Id)) {
        if (busy) return;
        const Guid& clicked = static_cast<const Q2DInputFeature::Clicked*>(msg.Get())->guid;
        const int32_t index = TileIndex(clicked);
        if (index != -1) OnTileClicked(index);
    } else if (msg->CheckId(Q2DGameFeature::SkipClicked::Id)) {
        Finish();
    }
}

void Mahjong::OnFrame() {
    // Every frame of a turned-over pair comes here: the pause's end is kept out of line.
    // The game is busy exactly while a pair's outcome is pending.
    if (!busy) return;
    const GameTimeSource* time = GameTimeSource::Instance();
    revealTimer += time != nullptr ? float(time->GetFrameTime()) : 0.0f;
    if (revealTimer > RevealTime) EndReveal();
}

void Mahjong::EndReveal() {
    revealTimer = 0.0f;
    const bool matched = !mismatchPending;
    (matched ? matchPending : mismatchPending) = false;
    busy = false;
    if (matched) {
        CommitPair();
    } else {
        RevertPair();
    }
}

void Mahjong::OnLevelLoaded() {
    ForgetEntities();
    // The stage let go of the level's entities: the click effect is placed anew.
    RemoveClickEffect();
    ResetBoard();
}

void Mahjong::Finish() {
    ShowPictogram(LoneTile, true);
    MiniGame::Finish();
}

// --- the board ------------------------------------------------------------------------------

// The tiles are shown, hidden, enabled and disabled again and again: each kind of message is
// kept and sent again while no receiver holds on to it.
void Mahjong::Show(Game::Entity* entity, bool visible) {
    if (visible) {
        Messaging::ReuseAs<Actions::SetVisible>(showMessage);
        SendToMahjong(entity, showMessage);
    } else {
        Messaging::ReuseAs<Actions::SetHidden>(hideMessage);
        SendToMahjong(entity, hideMessage);
    }
}

void Mahjong::Enable(Game::Entity* entity, bool enabled) { Enable(entity, entity->GetGuid(Attr::Guid), enabled); }

void Mahjong::Enable(Game::Entity* entity, const Guid& entityGuid, bool enabled) {
    Actions::SetEnable* enable = Messaging::ReuseAs<Actions::SetEnable>(enableMessage);
    enable->SetTarget(entityGuid);
    enable->state = enabled;
    SendToMahjong(entity, enableMessage);
}

Mahjong::GuidKey Mahjong::KeyOf(const Guid& guid) {
    // A Guid is nothing but its binary form (what AsBinary points at): its bytes are read in
    // place, with no call on every click.
    static_assert(sizeof(Guid) == Guid::BinarySize && std::is_standard_layout_v<Guid>);
    GuidKey key;
    std::memcpy(key.half, &guid, sizeof key.half);
    return key;
}

int32_t Mahjong::KeySlotOf(const GuidKey& key) {
    return int32_t(((key.half[0] ^ key.half[1]) * 0x9E3779B97F4A7C15ull) >> (64 - KeySlotBits));
}

int32_t Mahjong::TileIndex(const Guid& guid) const {
    const GuidKey key = KeyOf(guid);
    // The tile that owns the key's slot; any other key of the slot is looked for in order.
    const int32_t slotted = int32_t(keySlots[KeySlotOf(key)]) - 1;
    if (slotted >= 0 && tileKeys[slotted].half[0] == key.half[0] && tileKeys[slotted].half[1] == key.half[1]) {
        return slotted;
    }
    for (int32_t i = 0; i < tileKeys.Size(); i++) {
        if (tileKeys[i].half[0] == key.half[0] && tileKeys[i].half[1] == key.half[1]) return i;
    }
    return -1;
}

String Mahjong::TileNumber(const String& entityName) {
    const int32_t at = entityName.FindStringIndex("normal", 0);
    return at < 0 ? entityName : entityName.ExtractRange(0, at);
}

String Mahjong::PartnerOf(const String& number) {
    for (const auto& pair : Pairs) {
        if (number == pair[0]) return String(pair[1]);
        if (number == pair[1]) return String(pair[0]);
    }
    return String();
}

Mahjong::TileInfo* Mahjong::TileAt(int32_t index) {
    // A tile clicked before is found in its place; the first click reads it.
    if (index >= 0 && index < tileInfo.Size() && tileInfo[index].known) return &tileInfo[index];
    return ReadTile(index);
}

Mahjong::TileInfo* Mahjong::ReadTile(int32_t index) {
    if (index < 0 || index >= tiles.Size()) return nullptr;
    while (tileInfo.Size() < tiles.Size()) tileInfo.Append(TileInfo());
    TileInfo& info = tileInfo[index];
    if (!info.known) {
        RefPtr<Game::Entity> tile = entities.ByGuid(tiles[index]);
        if (!tile.IsValid()) return nullptr;
        info.number = TileNumber(tile->GetString(Attr::Name));
        info.partner = PartnerOf(info.number);
        info.known = true;
    }
    return &info;
}

Game::Entity* Mahjong::NormalOf(TileInfo& tile) {
    // An entity that has left the scene since is looked up again, as the cache does.
    Game::Entity* normal = tile.normal.Get();
    return normal != nullptr && normal->IsActive() ? normal : FindNormal(tile);
}

Game::Entity* Mahjong::FindNormal(TileInfo& tile) {
    tile.normal = PartEntity(tile.number, "normal", &tile.normalGuid);
    return tile.normal.Get();
}

Game::Entity* Mahjong::PictureOf(TileInfo& tile) {
    Game::Entity* picture = tile.picture.Get();
    return picture != nullptr && picture->IsActive() ? picture : FindPicture(tile);
}

Game::Entity* Mahjong::FindPicture(TileInfo& tile) {
    tile.picture = PartEntity(tile.number, "pictogram");
    return tile.picture.Get();
}

void Mahjong::ForgetEntities() {
    KeepTurnedNumbers();
    entities.Clear();
    tileInfo.Clear();
    tileReads++;
    for (RecentPart& recent : recentParts) recent = RecentPart();
}

RefPtr<Game::Entity> Mahjong::PartEntity(const String& tile, const char* part, Guid* partGuid) const {
    // An entity that has left the scene since is looked up again, as the cache does.
    for (const RecentPart& recent : recentParts) {
        // The parts are this file's literals: the same part is the same pointer.
        if (recent.part == part && recent.tile == tile &&
            recent.entity->IsActive()) {
            if (partGuid != nullptr) *partGuid = recent.guid;
            return recent.entity;
        }
    }
    const String partName = tile + part;
    RefPtr<Game::Entity> entity = entities.ByName(partName);
    if (entity.IsValid()) {
        RecentPart& slot = recentParts[nextRecentPart];
        nextRecentPart = (nextRecentPart + 1) % RecentParts;
        slot.tile = tile;
        slot.part = part;
        slot.entity = entity;
        slot.guid = entity->GetGuid(Attr::Guid);
        if (partGuid != nullptr) *partGuid = slot.guid;
    }
    if (!entity.IsValid()) {
        Warning("Mahjong '%s' (%s): no entity '%s' in the level.\n", name.AsCharPtr(), guid.AsString().AsCharPtr(),
                partName.AsCharPtr());
    }
    return entity;
}

bool Mahjong::IsBoardComplete() const {
    bool complete = tiles.Size() > 0;
    if (!complete) Warning("Mahjong '%s' (%s): its Items list no tile.\n", name.AsCharPtr(), guid.AsString().AsCharPtr());
    for (int32_t i = 0; i < tiles.Size(); i++) {
        RefPtr<Game::Entity> tile = entities.ByGuid(tiles[i]);
        if (!tile.IsValid()) {
            Warning("Mahjong '%s' (%s): no tile entity %s in the level.\n", name.AsCharPtr(), guid.AsString().AsCharPtr(),
                    tiles[i].AsString().AsCharPtr());
            complete = false;
        } else if (!PartEntity(TileNumber(tile->GetString(Attr::Name)), "pictogram").IsValid()) {
            complete = false;
        }
    }
    if (!PartEntity(LoneTile, "pictogram").IsValid()) complete = false;
    return complete;
}

void Mahjong::ResetBoard() {
    for (int32_t i = 0; i < tiles.Size(); i++) {
        RefPtr<Game::Entity> tile = entities.ByGuid(tiles[i]);
        if (!tile.IsValid()) continue;  // reported when the game was prepared
        const String& tileName = tile->GetString(Attr::Name);
        if (tileName.FindStringIndex("normal", 0) >= 0) {
            Show(tile.Get(), true);
            Enable(tile.Get(), true);
            if (RefPtr<Game::Entity> picture = PartEntity(TileNumber(tileName), "pictogram")) Show(picture.Get(), false);
        }
        Enable(tile.Get(), true);
    }
    pairsFound = 0;
}

void Mahjong::OnTileClicked(int32_t index) {
    TileInfo* tile = TileAt(index);
    if (tile == nullptr) return;
    const String& number = tile->number;
    const String& first = GetFirstTile();
    if (number == first) return;
    if (first.IsEmpty()) {
        firstIndex = index;
        firstReads = tileReads;
        ShowClickEffect(*tile);
        TurnTile(*tile, true);
        return;
    }
    // The second tile's number is kept only when the tiles are forgotten (KeepTurnedNumbers).
    secondIndex = index;
    secondReads = tileReads;
    TurnTile(*tile, true);
    // The pairs are symmetric: the second tile's partner is the first one or none is.
    const bool match = !tile->partner.IsEmpty() && tile->partner == first;
    ShowClickEffect(*tile);
    if (match) {
        matchPending = true;
        if (TileInfo* firstInfo = TurnedTile(firstIndex, first, firstReads)) ShowFoundEffect(*firstInfo);
        ShowFoundEffect(*tile);
    } else {
        mismatchPending = true;
    }
    busy = true;
}

Mahjong::TileInfo* Mahjong::TurnedTile(int32_t index, const String& number, uint32_t reads) {
    TileInfo* tile = TileAt(index);
    if (tile == nullptr) return nullptr;
    // Kept since the click: the very tile turned over, no number to compare.
    return reads == tileReads || tile->number == number ? tile : nullptr;
}

bool Mahjong::IsKept(int32_t index, uint32_t reads) const {
    return reads == tileReads && index >= 0 && index < tileInfo.Size() && tileInfo[index].known;
}

const String& Mahjong::TurnedNumber(int32_t index, uint32_t reads, const String& copy) const {
    return IsKept(index, reads) ? tileInfo[index].number : copy;
}

const String& Mahjong::GetFirstTile() const {
    return firstIndex == -1 ? NoTile : TurnedNumber(firstIndex, firstReads, firstTile);
}

const String& Mahjong::SecondTile() const { return TurnedNumber(secondIndex, secondReads, secondTile); }

void Mahjong::KeepTurnedNumbers() {
    if (IsKept(firstIndex, firstReads)) firstTile = tileInfo[firstIndex].number;
    if (IsKept(secondIndex, secondReads)) secondTile = tileInfo[secondIndex].number;
}

void Mahjong::TurnBack(int32_t index, const String& number, uint32_t reads) {
    // Kept since the click: the very tile turned over.
    if (IsKept(index, reads)) {
        TurnTile(tileInfo[index], false);
    } else {
        TurnBackAnew(index, number, reads);
    }
}

void Mahjong::TurnBackAnew(int32_t index, const String& number, uint32_t reads) {
    if (TileInfo* tile = TurnedTile(index, number, reads)) {
        TurnTile(*tile, false);
        return;
    }
    // The tiles were read anew since the click: found by number.
    ShowPictogram(number, false);
    Guid tileGuid;
    if (RefPtr<Game::Entity> entity = PartEntity(number, "normal", &tileGuid)) Enable(entity.Get(), tileGuid, true);
}

void Mahjong::RevertPair() {
    TurnBack(firstIndex, GetFirstTile(), firstReads);
    TurnBack(secondIndex, SecondTile(), secondReads);
    RemoveClickEffect();
    firstIndex = -1;
}

void Mahjong::CommitPair() {
    const String& first = GetFirstTile();
    const String& second = SecondTile();
    ShowPictogram(first, false);
    ShowPictogram(second, false);
    for (const String* tile : {&first, &second}) {
        if (RefPtr<Game::Entity> entity = PartEntity(*tile, "normal")) {
            Enable(entity.Get(), false);
            Show(entity.Get(), false);
        }
    }
    RemoveClickEffect();
    firstIndex = -1;
    pairsFound++;
    if (pairsFound >= PairsToWin) Finish();
}

void Mahjong::ShowPictogram(const String& tile, bool visible) {
    if (RefPtr<Game::Entity> picture = PartEntity(tile, "pictogram")) Show(picture.Get(), visible);
}

void Mahjong::TurnTile(TileInfo& tile, bool faceUp) {
    // Straight to the properties where no other receiver wants the commands.
    Game::Entity* picture = PictureOf(tile);
    if (picture != nullptr && !tile.pictureCommands.Show(picture, faceUp)) Show(picture, faceUp);
    Game::Entity* normal = NormalOf(tile);
    if (normal != nullptr && !tile.normalCommands.Enable(normal, !faceUp)) Enable(normal, tile.normalGuid, !faceUp);
}

// --- effects --------------------------------------------------------------------------------

// Inline: it runs at every effect placed, and in place it needs no frame of its own.
inline bool Mahjong::TilePlace::IsCurrent(const Game::Entity* entity) const {
    const Db::ValueTable* table = entity->GetValueTable().Get();
    return entity == picture && table != nullptr && table->GetSerial() == serial &&
           table->GetRowChangeCount() == rowChanges && entity->GetRow() == row &&
           (transformColumn == -1 || table->GetColumnWriteCount(transformColumn) == transformWrites) &&
           (sizeColumn == -1 || table->GetColumnWriteCount(sizeColumn) == sizeWrites);
}

void Mahjong::TilePlace::Read(const Game::Entity* entity) {
    const Db::ValueTable* table = entity->GetValueTable().Get();
    const float4 size = entity->HasAttr(Attr::NormalSize) ? entity->GetFloat4(Attr::NormalSize) : float4(0, 0, 0, 0);
    transform = entity->HasAttr(Attr::Transform) ? entity->GetMatrix44(Attr::Transform) : matrix44();
    // The effect sits at the centre of the picture.
    const float4 at = transform.get_position();
    transform.set_position(float4(at.x() + size.x() / 2.0f, at.y() + size.y() / 2.0f, at.z(), at.w()));
    // Without a table nothing tells of a change: read again each time.
    picture = table != nullptr ? entity : nullptr;
    if (table == nullptr) return;
    serial = table->GetSerial();
    rowChanges = table->GetRowChangeCount();
    row = entity->GetRow();
    transformColumn = table->FindColumnIndex(Attr::Transform);
    sizeColumn = table->FindColumnIndex(Attr::NormalSize);
    transformWrites = transformColumn != -1 ? table->GetColumnWriteCount(transformColumn) : 0;
    sizeWrites = sizeColumn != -1 ? table->GetColumnWriteCount(sizeColumn) : 0;
}

void Mahjong::PlaceTileEffect(Q2D::Q2DParticleEntity* effect, TileInfo& tile, bool found) {
    const matrix44* transform = &NoPlace;
    if (Game::Entity* picture = PictureOf(tile)) {
        if (!tile.place.IsCurrent(picture)) tile.place.Read(picture);
        transform = &tile.place.transform;
    }
    effect->repeat = !found;
    // The configuration is read once, at the first effect: it does not change during play.
    if (clickEffectName.IsEmpty()) ReadEffectNames(clickEffectName, foundEffectName);
    // An entity keeps its effect: the click effect is placed again and again.
    if (effect->GetEffectName().IsEmpty()) effect->SetEffectName(found ? foundEffectName : clickEffectName);
    effect->SetTransform(*transform);
    effect->dirty = true;
}

void Mahjong::ShowClickEffect(TileInfo& tile) {
    // After Close the game has let go of the stage and places no effect any more.
    if (!stage.IsValid()) return;
    // One effect serves every click: moved to the tile and played anew from its first
    // particle, as a new effect there would be, in place of the one on the tile before.
    if (!clickEffect.IsValid()) clickEffect = Q2D::Q2DParticleEntity::Create();
    PlaceTileEffect(clickEffect.Get(), tile, false);
    clickEffect->Restart();
    if (clickEffect->IsAttached()) return;
    if (clickEffectOffStage.Get() == clickEffect.Get()) {
        stage->AttachTakenEntity(std::move(clickEffectOffStage));
    } else {
        stage->AttachEntity(clickEffect.Cast<Q2D::Q2DEntity>());
    }
}

void Mahjong::ShowFoundEffect(TileInfo& tile) {
    if (!stage.IsValid()) return;
    // The stage keeps a played-out effect off the screen; the game holds no reference.
    Q2D::Q2DStage* world = Q2DGameFeature::WorldStage();
    if (world == nullptr) return;
    RefPtr<Q2D::Q2DParticleEntity> effect = Q2D::Q2DParticleEntity::Create();
    PlaceTileEffect(effect.Get(), tile, true);
    world->AttachEntity(effect.Cast<Q2D::Q2DEntity>());
}

void Mahjong::RemoveClickEffect() {
    if (clickEffect.IsValid() && clickEffect->IsAttached() && stage.IsValid()) {
        clickEffectOffStage = stage->TakeEntity(clickEffect.Cast<Q2D::Q2DEntity>());
    }
}
