#include "minigames/invisibleitems.h"

#include <cmath>

#include "coreui/uimanager.h"
#include "db/attr/attributes.h"
#include "db/column.h"
#include "db/database.h"
#include "db/dbserver.h"
#include "db/reader.h"
#include "db/valuetable.h"
#include "db/writer.h"
#include "foundation/core/debug.h"
#include "game/basegamefeatureunit.h"
#include "game/configmanagerbase.h"
#include "game/entitymanager.h"
#include "game/messages/q2dgamefeature/debugshow.h"
#include "game/messages/q2dgamefeature/hint.h"
#include "game/messages/q2dgamefeature/setcursor.h"
#include "game/messages/q2dgamefeature/setinventory.h"
#include "game/messages/q2dgamefeature/skipclicked.h"
#include "game/messages/q2dgamefeature/starteffect.h"
#include "game/messages/q2dgraphicsfeature/setcolour.h"
#include "game/messages/q2dgraphicsfeature/setvisibilitymsg.h"
#include "game/messages/q2dinputfeature/clicked.h"
#include "minigames/hominigame.h"
#include "properties/worldstage.h"
#include "render/input/inputserver.h"
#include "render/input/keyboard.h"
#include "scene2d/q2dinputmanager.h"
#include "scene2d/q2dparticleentity.h"
#include "scene2d/q2dstage.h"
#include "scene2d/scenepartners.h"
#include "script/actions/setenable.h"
#include "script/partners.h"
#include "script/partners/cursorpartner.h"
#include "script/partners/interfacepartner.h"

VANTRIS_IMPLEMENT_CLASS(InvisibleItems, "CLEV", MiniGame)

namespace {

constexpr float DefaultRange = 200.0f;
constexpr float RadarDepth = 200000.0f;  // in front of everything

ConfigManagerBase* Config() { return dynamic_cast<ConfigManagerBase*>(Script::Partners::FindManager("ConfigManager")); }

bool HasKey(const char* key) {
    ConfigManagerBase* config = Config();
    return config != nullptr && config->HasAttr(InvisibleItems::ConfigSection, key);
}

RefPtr<Db::Database> World() {
    Db::DbServer* server = Db::DbServer::Instance();
    return server != nullptr && server->HasGameDatabase() ? server->GetGameDatabase() : RefPtr<Db::Database>();
}

String CurrentLevel() {
    return BaseGameFeatureUnit::HasInstance() ? BaseGameFeatureUnit::Instance()->GetCurrentLevel() : String();
}

void SendTo(Game::Entity* entity, const RefPtr<Messaging::Message>& msg) { entity->GetDispatcher()->HandleMessage(msg); }

}  // namespace

InvisibleItems::InvisibleItems()
    : cursorOffset(0.0f, 0.0f, 0.0f, 0.0f), shownParticles(0), particleCount(10) {}

InvisibleItems::~InvisibleItems() { ClearRadarParticles(); }

// --- the stored state -----------------------------------------------------------------------

int32_t InvisibleItems::CountFound() const {
    int32_t found = 0;
    for (int32_t i = 0; i < foundItems.Size(); i++) found += foundItems.ValueAtIndex(i) ? 1 : 0;
    return found;
}

String InvisibleItems::FoundItemsToString() const {
    String text;
    for (int32_t i = 0; i < foundItems.Size(); i++) {
        if (i > 0) text.Append(";");
        text.Append(foundItems.KeyAtIndex(i).AsString());
        text.Append(foundItems.ValueAtIndex(i) ? ";1" : ";0");
    }
    // The entities hidden at the start follow, so a game saved while running still puts
    // them back when it ends after a reload.
    const String hidden = HiddenItemsToString();
    if (!hidden.IsEmpty()) text.Append(text.IsEmpty() ? hidden : ";" + hidden);
    return text;
}

void InvisibleItems::ParseFoundItems(const String& text) {
    const Array<String> pieces = text.Tokenize(";", ' ');
    if (pieces.Size() % 2 != 0) {
        Warning("InvisibleItems '%s': ItemsState has a piece without its flag; it is ignored.\n", name.AsCharPtr());
    }
    for (int32_t i = 0; i + 1 < pieces.Size(); i += 2) {
        const Guid id = Guid::FromString(pieces[i]);
        const bool flag = pieces[i + 1] == "1";
        const int32_t index = foundItems.FindIndex(id);
        if (index != -1) {
            foundItems.ValueAtIndex(index) = flag;
        } else if (id.IsValid()) {
            if (!hiddenItems.Contains(id)) hiddenItems.Add(id, flag);
        } else {
            Warning("InvisibleItems '%s': ItemsState piece '%s' is not a GUID; skipped.\n", name.AsCharPtr(),
                    pieces[i].AsCharPtr());
        }
    }
}

void InvisibleItems::Save() {
    ClearRadarParticles();
    SaveWithItemsState(FoundItemsToString());
}

void InvisibleItems::LoadFromDb(const RefPtr<Db::Reader>& reader) {
    MiniGame::LoadFromDb(reader);
    const Array<Guid> items = ParseGuidList(reader->GetString(Attr::Items));
    for (int32_t i = 0; i < items.Size(); i++) {
        if (!items[i].IsValid()) {
            Warning("InvisibleItems '%s': an entry of Items is not a GUID; skipped.\n", name.AsCharPtr());
            continue;
        }
        // Every item has its flag, also when a stored text lacks it, so the win counts it.
        if (!foundItems.Contains(items[i])) foundItems.Add(items[i], false);
    }
    const Array<String> pieces = gameLevel.Tokenize(";", ' ');
    for (int32_t i = 0; i < pieces.Size(); i++) itemLevels.Append(pieces[i]);
    ParseFoundItems(reader->GetString(Attr::ItemsState));
    // Items found before the save have left the world; only the others are looked for.
    for (int32_t i = 0; i < items.Size(); i++) {
        const int32_t index = foundItems.FindIndex(items[i]);
        if (index != -1 && !foundItems.ValueAtIndex(index) && remainingItems.FindIndex(items[i]) == -1) {
            remainingItems.Append(items[i]);
        }
    }
    isLoaded = true;
}

// --- the operations the manager drives ------------------------------------------------------

bool InvisibleItems::IsOnLevel(const String& levelName) const { return itemLevels.FindIndex(levelName) != -1; }

void InvisibleItems::Prepare() {
    if (ConfigManagerBase* config = Config()) {
        if (HasKey("particlesnum")) particleCount = config->GetInt(ConfigSection, "particlesnum");
        if (HasKey("cursorname")) cursorName = config->GetString(ConfigSection, "cursorname");
        if (HasKey("cursoroffset")) cursorOffset = config->GetFloat4(ConfigSection, "cursoroffset");
        if (HasKey("itemfound_effect")) itemFoundEffect = config->GetString(ConfigSection, "itemfound_effect");
    }
    if (particleCount < 0) particleCount = 0;
    CreateRadarParticles();
}

void InvisibleItems::Close() {
    ClearRadarParticles();
    remainingItems.Clear();
    if (!cursorName.IsEmpty()) SendCursor("default", 0, 0);
    Save();
}

void InvisibleItems::Start() {
    state = Running;
    if (CoreUI::UIManager::HasInstance() && CoreUI::UIManager::Instance()->GetCursorItem().IsValid()) {
        CoreUI::UIManager::Instance()->ClearCursorItem();
    }
    if (!cursorName.IsEmpty()) SendCursor(cursorName, int(cursorOffset.x()), int(cursorOffset.y()));
    for (int32_t i = 0; i < remainingItems.Size(); i++) {
        RefPtr<Game::Entity> entity = EntityOf(remainingItems[i]);
        if (!entity.IsValid()) continue;
        RefPtr<Q2DGraphicsFeature::SetVisibilityMsg> show = Q2DGraphicsFeature::SetVisibilityMsg::Create();
        show->visible = true;
        show->guid = remainingItems[i];
        SendTo(entity.Get(), show.Cast<Messaging::Message>());
        RefPtr<Actions::SetEnable> enable = Actions::SetEnable::Create();
        enable->SetTarget(remainingItems[i]);
        enable->state = true;
        SendTo(entity.Get(), enable.Cast<Messaging::Message>());
        RefPtr<Q2DGraphicsFeature::SetColour> colour = Q2DGraphicsFeature::SetColour::Create();
        colour->colour = float4(1.0f, 1.0f, 1.0f, 0.0f);
        SendTo(entity.Get(), colour.Cast<Messaging::Message>());
    }
    SendInventory("Secondary");
    // A game started again keeps its level list as it was split the first time.
    if (levels.Size() == 0) SplitLevels();
    HideCategoryItems("Item");
    HideCategoryItems("HotSpot");
}

void InvisibleItems::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (msg->CheckId(Q2DInputFeature::Clicked::Id)) {
        OnClicked(static_cast<const Q2DInputFeature::Clicked*>(msg.Get())->guid);
    } else if (msg->CheckId(Q2DGameFeature::Hint::Id)) {
        if (state == Running && ShowHint()) msg->SetHandled();
    } else if (msg->CheckId(Q2DGameFeature::SkipClicked::Id)) {
        Finish();
    }
}

void InvisibleItems::OnClicked(const Guid& item) {
    const int32_t index = remainingItems.FindIndex(item);
    if (index == -1) return;
    if (!itemFoundEffect.IsEmpty()) {
        RefPtr<Q2DGameFeature::StartEffect> effect = Q2DGameFeature::StartEffect::Create();
        effect->name = itemFoundEffect;
        Script::Partners::Send("SoundManager", effect.Cast<Messaging::Message>());
    }
    RefPtr<Game::Entity> entity = EntityOf(item);
    if (entity.IsValid()) {
        EntityManager::Instance()->DeleteEntityDelayed(entity);
    } else {
        Warning("InvisibleItems '%s': found item %s has no entity.\n", name.AsCharPtr(), item.AsString().AsCharPtr());
    }
    remainingItems.EraseIndex(index);
    const int32_t found = foundItems.FindIndex(item);
    if (found != -1) foundItems.ValueAtIndex(found) = true;
    if (CountFound() == foundItems.Size()) {
        Close();
        Finish();
    }
}

void InvisibleItems::OnFrame() {
    if (Q2D::ScenePartners::Get()->IsPauseScreenShown()) return;
    DebugShowItems();
    // The remaining items' entities, looked up once for the frame's steps.
    frameEntities.Clear();
    for (int32_t i = 0; i < remainingItems.Size(); i++) frameEntities.Append(EntityOf(remainingItems[i]));
    MeasureDistances();
    UpdateRadar();
    UpdateItemVisibility();
    frameEntities.Clear();
}

void InvisibleItems::OnLevelLoaded() {
    if (CoreUI::UIManager::HasInstance() && CoreUI::UIManager::Instance()->GetCursorItem().IsValid()) {
        CoreUI::UIManager::Instance()->ClearCursorItem();
    }
    if (HasKey("cursorname")) cursorName = Config()->GetString(ConfigSection, "cursorname");
    if (IsOnLevel(CurrentLevel())) {
        CreateRadarParticles();
        if (!cursorName.IsEmpty()) SendCursor(cursorName, int(cursorOffset.x()), int(cursorOffset.y()));
    } else {
        ClearRadarParticles();
    }
    SendInventory("Secondary");
}

void InvisibleItems::Finish() {
    MiniGame::Finish();
    ClearRadarParticles();
    RestoreCategoryItems("Item");
    RestoreCategoryItems("HotSpot");
    SendInventory("Quest");
}

// --- the radar ------------------------------------------------------------------------------

int32_t InvisibleItems::EmittersFor(int32_t count, float nearest, float range) {
    if (range <= 0.0f) return 0;
    int32_t shown = count - int32_t(float(count) * nearest / range);
    if (shown == count) shown = count - 1;
    return shown < 0 ? 0 : shown;
}

float InvisibleItems::AlphaFor(float distance) {
    float t = (distance - 5.0f) / 70.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return 1.0f - t;
}

void InvisibleItems::CreateRadarParticles() {
    if (radarParticles.Size() > 0) return;
    String effect("radar");
    if (HasKey("radar")) effect = Config()->GetString(ConfigSection, "radar");
    for (int32_t i = 0; i < particleCount; i++) {
        RefPtr<Q2D::Q2DParticleEntity> particle = Q2D::Q2DParticleEntity::Create();
        particle->repeat = true;
        particle->positionMode = true;
        particle->SetEffectName(effect);
        radarParticles.Append(particle);
    }
}

void InvisibleItems::ClearRadarParticles() {
    Q2D::Q2DStage* stage = Q2DGameFeature::WorldStage();
    for (int32_t i = 0; i < radarParticles.Size(); i++) {
        if (stage != nullptr && radarParticles[i]->IsAttached()) stage->RemoveEntity(radarParticles[i].Cast<Q2D::Q2DEntity>());
    }
    radarParticles.Clear();
}

void InvisibleItems::MeasureDistances() {
    const RefPtr<Game::Entity> under =
        Q2DInputManager::HasInstance() ? Q2DInputManager::Instance()->GetUnderMouse() : RefPtr<Game::Entity>();
    auto* cursor = Script::Partners::FindAs<Script::CursorPartner>("CursorManager");
    if ((under.IsValid() && under->GetCategory() == "SwitchSpot") || (cursor != nullptr && cursor->IsPointerOverInterface())) {
        shownParticles = 0;
        return;
    }
    Q2D::ScenePartners::Mouse mouse;
    Q2D::ScenePartners::Get()->GetMouse(mouse);
    float range = DefaultRange;
    if (HasKey("maxdistance")) range = Config()->GetFloat(ConfigSection, "maxdistance");
    float nearest = range;
    for (int32_t i = 0; i < frameEntities.Size(); i++) {
        const RefPtr<Game::Entity>& entity = frameEntities[i];
        if (!entity.IsValid() || !entity->HasAttr(Attr::Q2DEnabled) || !entity->GetBool(Attr::Q2DEnabled)) continue;
        const float4 at = entity->GetMatrix44(Attr::Transform).get_position();
        const float4 size = entity->HasAttr(Attr::NormalSize) ? entity->GetFloat4(Attr::NormalSize) : float4(0, 0, 0, 0);
        const float d = std::hypot(mouse.x - (at.x() + size.x() / 2.0f), mouse.y - (at.y() + size.y() / 2.0f));
        if (d < nearest) nearest = d;
        RefPtr<Q2DGraphicsFeature::SetColour> colour = Q2DGraphicsFeature::SetColour::Create();
        colour->colour = float4(1.0f, 1.0f, 1.0f, AlphaFor(d));
        SendTo(entity.Get(), colour.Cast<Messaging::Message>());
    }
    shownParticles = EmittersFor(particleCount, nearest, range);
}

void InvisibleItems::UpdateRadar() {
    if (radarParticles.Size() == 0) return;
    Q2D::Q2DStage* stage = Q2DGameFeature::WorldStage();
    Q2D::ScenePartners::Mouse mouse;
    Q2D::ScenePartners::Get()->GetMouse(mouse);
    for (int32_t i = 0; i < radarParticles.Size(); i++) {
        Q2D::Q2DParticleEntity* particle = radarParticles[i].Get();
        if (i < shownParticles) {
            matrix44 transform;
            transform.set_position(float4(mouse.x, mouse.y, RadarDepth, 0.0f));
            particle->SetTransform(transform);
            particle->dirty = true;
            if (!particle->IsAttached() && stage != nullptr) stage->AttachEntity(radarParticles[i].Cast<Q2D::Q2DEntity>());
        } else if (particle->IsAttached() && stage != nullptr) {
            stage->RemoveEntity(radarParticles[i].Cast<Q2D::Q2DEntity>());
        }
    }
}

void InvisibleItems::UpdateItemVisibility() {
    const RefPtr<Game::Entity> under =
        Q2DInputManager::HasInstance() ? Q2DInputManager::Instance()->GetUnderMouse() : RefPtr<Game::Entity>();
    for (int32_t i = 0; i < frameEntities.Size(); i++) {
        const RefPtr<Game::Entity>& entity = frameEntities[i];
        if (!entity.IsValid()) continue;
        RefPtr<Q2DGraphicsFeature::SetVisibilityMsg> visibility = Q2DGraphicsFeature::SetVisibilityMsg::Create();
        visibility->visible = entity.Get() == under.Get();
        SendTo(entity.Get(), visibility.Cast<Messaging::Message>());
    }
}

// --- hints and the developer key ------------------------------------------------------------

RefPtr<Game::Entity> InvisibleItems::EntityOf(const Guid& id) {
    if (!EntityManager::HasInstance()) return RefPtr<Game::Entity>();
    return EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, id));
}

RefPtr<Game::Entity> InvisibleItems::ItemEntityOnLevel(const Guid& id) {
    RefPtr<Db::Database> world = World();
    if (!world.IsValid() || !world->HasTable(HOMiniGame::ItemTable)) return RefPtr<Game::Entity>();
    RefPtr<Db::Reader> reader = Db::Reader::Create();
    reader->SetDatabase(world);
    reader->SetTableName(HOMiniGame::ItemTable);
    reader->AddFilterAttr(Attr::Attribute(Attr::Guid, id));
    reader->AddFilterAttr(Attr::Attribute(Attr::Level_, CurrentLevel()));
    if (!reader->Open()) return RefPtr<Game::Entity>();
    Guid rowGuid;
    const bool single = reader->GetNumRows() == 1;
    if (single) {
        reader->SetCurrentRow(0);
        rowGuid = reader->GetGuid(Attr::Guid);
    }
    reader->Close();
    return single ? EntityOf(rowGuid) : RefPtr<Game::Entity>();
}

void InvisibleItems::DebugShowItems() {
    auto* ui = Script::Partners::FindAs<Script::InterfacePartner>("InterfaceManager");
    if (ui == nullptr || !ui->IsCheatsEnabled() || !Input::InputServer::HasInstance()) return;
    const RefPtr<Input::Keyboard>& keyboard = Input::InputServer::Instance()->GetDefaultKeyboard();
    if (!keyboard.IsValid() || !keyboard->KeyWentDown(Input::Key::H)) return;
    for (int32_t i = 0; i < remainingItems.Size(); i++) {
        if (RefPtr<Game::Entity> entity = ItemEntityOnLevel(remainingItems[i])) {
            SendTo(entity.Get(), RefPtr<Messaging::Message>(Q2DGameFeature::DebugShow::Create()));
        }
    }
}

bool InvisibleItems::ShowHint() {
    for (int32_t i = 0; i < foundItems.Size(); i++) {
        if (foundItems.ValueAtIndex(i)) continue;
        RefPtr<Game::Entity> entity = ItemEntityOnLevel(foundItems.KeyAtIndex(i));
        if (!entity.IsValid()) continue;
        const float4 at = entity->GetMatrix44(Attr::Transform).get_position();
        // An item at the very origin has not been placed: no hint points there.
        if (at.x() == 0.0f && at.y() == 0.0f && at.z() == 0.0f && at.w() == 1.0f) continue;
        SendTo(entity.Get(), RefPtr<Messaging::Message>(Q2DGameFeature::Hint::Create()));
        return true;
    }
    return false;
}

void InvisibleItems::SendCursor(const String& type, int offsetX, int offsetY) {
    RefPtr<Q2DGameFeature::SetCursor> cursor = Q2DGameFeature::SetCursor::Create();
    cursor->name = type;
    cursor->offsetX = offsetX;
    cursor->offsetY = offsetY;
    cursor->visible = true;
    Script::Partners::Send("CursorManager", cursor.Cast<Messaging::Message>());
}

void InvisibleItems::SendInventory(const char* inventory) {
    RefPtr<Q2DGameFeature::SetInventory> msg = Q2DGameFeature::SetInventory::Create();
    msg->inventoryName = inventory;
    Script::Partners::Send("InterfaceManager", msg.Cast<Messaging::Message>());
}
