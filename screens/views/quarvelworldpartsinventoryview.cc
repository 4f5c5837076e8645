/*
 * Shows the current level's parts bar and moves parts into it. Pictograms come from the world's
 * _Instance_Picto rows. Complete items come from _Instance_Item rows whose names contain
 * "_complete" and wait until every pictogram of their base name is hidden. The view listens to the
 * inventory manager. A part's arrival becomes a PartFlight that flies to its pictogram, and
 * OnFrame lands it through StepFlight and OnPartCollected, which finally hands the complete item
 * to the item bar (QuarvelWorldInventoryView). pictograms_, flights_,
 * completeItems_/completeTexts_, slotBases_, partCounts_ and partTexts_ are shared by all steps.
 * OnLoad must load pictograms before items and build the slot table before the indicators and
 * restore use it.
 */
#include "screens/views/quarvelworldpartsinventoryview.h"

#include "coreui/canvas.h"
#include "coreui/elements/item.h"
#include "coreui/elements/particleelement.h"
#include "coreui/render/uirenderer.h"
#include "coreui/uianimator.h"
#include "coreui/uimanager.h"
#include "db/attr/attributes.h"
#include "db/database.h"
#include "db/dbserver.h"
#include "db/reader.h"
#include "game/entity.h"
#include "game/entitymanager.h"
#include "game/globalattrsmanager.h"
#include "game/messages/q2dgamefeature/hint.h"
#include "game/messages/q2dgamefeature/hotspotfeeded.h"
#include "game/messages/q2dgamefeature/inventorysaving.h"
#include "game/messages/q2dgamefeature/removingitemfrominventory.h"
#include "game/messages/q2dgamefeature/returnitem.h"
#include "game/messages/q2dgamefeature/startaddingitemtoinventorymsg.h"
#include "game/messages/q2dgamefeature/wrongitemplaced.h"
#include "game/messages/q2dgraphicsfeature/setvisibilitymsg.h"
#include "managers/configmanager.h"
#include "managers/inventorymanagerbase.h"
#include "managers/textsmanager.h"
#include "scene2d/q2dmodel.h"
#include "scene2d/q2dmodelloader.h"
#include "screens/interfacemanagerbase.h"
#include "screens/views/inventorytooltip.h"
#include "screens/views/quarvelworldinventoryview.h"
#include "screens/views/quarvelworldplayscreenview.h"
#include "script/actions/setenable.h"

VANTRIS_IMPLEMENT_CLASS(QuarvelWorldPartsInventoryView, "2PAR", ViewManager)

namespace {

// A name containing this mark is a complete item, and the text before it is the base name its
// parts share; for example "gear_complete" gives "gear", matching parts "gear_1" and "gear_2".
const char* const CompleteMark = "_complete";
// One draw order shared by pictograms, their light variants and complete item elements.
const int32_t PictogramDrawOrder = 1100000;

// Empty when there is no global attribute manager or it has no CurrentLevel; LevelRows and AddPart
// compare against this value.
String PartsViewLevel() {
    if (!GlobalAttrsManager::HasInstance() || !GlobalAttrsManager::Instance()->HasAttr(Attr::CurrentLevel)) return String();
    return GlobalAttrsManager::Instance()->GetString(Attr::CurrentLevel);
}

// A substring match anywhere in the text, not a prefix test; an empty part never matches, so an
// empty base name cannot select every element.
bool Contains(const String& text, const String& part) { return !part.IsEmpty() && text.FindStringIndex(part) != -1; }

/// The text before the first occurrence of `mark` (the whole text without one).
String CutAt(const String& text, const char* mark) {
    const int32_t at = text.FindStringIndex(mark);
    return at == -1 ? text : text.ExtractRange(0, at);
}

// Works on its own copy of the text and returns that copy.
String Capitalised(String text) {
    text.FirstCharToUpper();
    return text;
}

// The id is parsed as a Guid and looked up in the texts manager; an empty id or a missing texts
// manager gives an empty text.
String TextOf(const String& textId) {
    if (textId.IsEmpty() || !TextsManager::HasInstance()) return String();
    return TextsManager::Instance()->GetText(Guid::FromString(textId));
}

/// A reader over the level's rows of a world table; null when the world lacks the table.
RefPtr<Db::Reader> LevelRows(const char* table) {
    if (!Db::DbServer::HasInstance() || !Db::DbServer::Instance()->HasGameDatabase()) return RefPtr<Db::Reader>();
    const RefPtr<Db::Database>& world = Db::DbServer::Instance()->GetGameDatabase();
    if (!world->HasTable(table)) return RefPtr<Db::Reader>();
    RefPtr<Db::Reader> reader = Db::Reader::Create();
    reader->SetDatabase(world);
    reader->SetTableName(table);
    // Only rows whose Level_ equals PartsViewLevel() are read.
    reader->AddFilterAttr(Attr::Attribute(Attr::Level_, PartsViewLevel()));
    // A reader that fails to open is dropped, so callers see the same null as for a missing table.
    if (!reader->Open()) return RefPtr<Db::Reader>();
    return reader;
}

// Marked dirty so the renderer picks up the new effect name and loop setting.
RefPtr<CoreUI::ParticleElement> Effect(const char* name, bool loop) {
    RefPtr<CoreUI::ParticleElement> effect = CoreUI::ParticleElement::Create();
    effect->SetEffectName(name);
    effect->SetLoop(loop);
    effect->dirty = true;
    return effect;
}

// Only CoreUI::Item elements carry a guid; any other element is left as it is, without notice.
void SetGuid(const RefPtr<CoreUI::Element>& element, const Guid& guid) {
    if (element.IsValid() && element->IsA(CoreUI::Item::RTTI)) static_cast<CoreUI::Item*>(element.Get())->guid = guid;
}

// Records the element's current position as its return position, so it must run after SetPosition,
// as AddPart does.
void SetReturnHere(const RefPtr<CoreUI::Element>& element) {
    if (element.IsValid() && element->IsA(CoreUI::Item::RTTI))
        static_cast<CoreUI::Item*>(element.Get())->SetReturnPosition(element->GetPosition());
}

// Null without an inventory manager; every caller checks before use.
InventoryManagerBase* Inventory() { return InventoryManagerBase::HasInstance() ? InventoryManagerBase::Instance() : nullptr; }

}  // namespace

QuarvelWorldPartsInventoryView::QuarvelWorldPartsInventoryView() : attachedToInventory_(false) {}

QuarvelWorldPartsInventoryView::~QuarvelWorldPartsInventoryView() = default;

// The canvas of the first window; null while the view has no window, which makes most canvas work
// below a no-op.
RefPtr<CoreUI::Canvas> QuarvelWorldPartsInventoryView::GetCanvas() const {
    if (GetWindows().IsEmpty()) return RefPtr<CoreUI::Canvas>();
    return GetWindows()[0]->GetCanvas();
}

RefPtr<CoreUI::Element> QuarvelWorldPartsInventoryView::FindElement(const String& id) const {
    RefPtr<CoreUI::Canvas> canvas = GetCanvas();
    return canvas.IsValid() ? canvas->FindChildById(id) : RefPtr<CoreUI::Element>();
}

// The item bar is taken from the play screen and is null unless it is a QuarvelWorldInventoryView.
QuarvelWorldInventoryView* QuarvelWorldPartsInventoryView::InventoryView() const {
    if (!QuarvelWorldPlayScreenView::HasInstance()) return nullptr;
    const RefPtr<ViewManager>& view = QuarvelWorldPlayScreenView::Instance()->GetInventoryView();
    if (!view.IsValid() || !view->IsA(QuarvelWorldInventoryView::RTTI)) return nullptr;
    return static_cast<QuarvelWorldInventoryView*>(view.Get());
}

// --- life cycle ---------------------------------------------------------------------------

void QuarvelWorldPartsInventoryView::OnActivate() {
    Game::Manager::OnActivate();
    RegisterMessage(Q2DGameFeature::StartAddingItemToInventoryMsg::Id);
    RegisterMessage(Q2DGameFeature::RemovingItemFromInventory::Id);
    RegisterMessage(Q2DGameFeature::HotSpotFeeded::Id);
    RegisterMessage(Q2DGameFeature::WrongItemPlaced::Id);
    RegisterMessage(Q2DGameFeature::ReturnItem::Id);
    RegisterMessage(Q2DGraphicsFeature::SetVisibilityMsg::Id);
    RegisterMessage(Q2DGameFeature::InventorySaving::Id);
    SetupTooltip();
    // Listen to the inventory from the start, not only once the bar is first shown: the
    // items a saved game restores are announced at the first level load, before the play
    // screen shows, and the complete ones reach the item bar only through this view.
    AttachToInventory();
}

void QuarvelWorldPartsInventoryView::OnDeactivate() {
    InventoryManagerBase* inventory = Inventory();
    // The port is removed only if it is attached, so deactivating twice or without a prior attach
    // is harmless.
    if (inventory && inventory->HasPort(RefPtr<Messaging::Port>(this))) {
        inventory->RemovePort(RefPtr<Messaging::Port>(this));
        attachedToInventory_ = false;
    }
    // ClearBar reads pictograms_ and flights_, so it must run before flights_ is cleared.
    ClearBar();
    flights_.Clear();
    completeItems_.Clear();
    ViewManager::OnDeactivate();
}

// The HasPort check keeps this idempotent; OnActivate and Show both call it, and the port is
// attached at most once.
void QuarvelWorldPartsInventoryView::AttachToInventory() {
    InventoryManagerBase* inventory = Inventory();
    if (!inventory || inventory->HasPort(RefPtr<Messaging::Port>(this))) return;
    inventory->AttachPort(RefPtr<Messaging::Port>(this));
    attachedToInventory_ = true;
}

void QuarvelWorldPartsInventoryView::Show() {
    ViewManager::Show();
    AttachToInventory();
}

void QuarvelWorldPartsInventoryView::OnFrame() {
    // Flights are stepped before the tooltip so that a part landing this frame is already on the
    // canvas and in flights_ when the tooltip looks for it.
    StepFlights();
    UpdateTooltip();
    ViewManager::OnFrame();
}

void QuarvelWorldPartsInventoryView::OnLoad() {
    Game::Manager::OnLoad();
    // Found indicators start hidden; UpdateFoundIndicators shows them again only for slots whose
    // base is fully collected.
    HideFoundIndicators();
    // Removes the previous level's pictograms, flights and "part_" elements before new ones are
    // added.
    ResetBar();
    LoadPictograms();
    // Must follow LoadPictograms, because LoadItems shows "_light" pictograms that it finds in
    // pictograms_.
    LoadItems();
    // A level without pictograms gets no slot table, no indicators and no restored parts.
    if (pictograms_.Size() > 0) {
        BuildSlotTable();
        UpdateFoundIndicators();
        // Runs after BuildSlotTable because it reads slotBases_ and partCounts_.
        RestoreCollectedParts();
    }
}

// Lands every flight still in the air at once, posting it as found and collecting it, so a save
// never records a part halfway through its fly-in.
void QuarvelWorldPartsInventoryView::OnSave() {
    for (int32_t i = 0; i < flights_.Size(); i++) {
        if (flights_[i].done != 0) continue;
        flights_[i].done = 1;
        if (InventoryManagerBase* inventory = Inventory()) inventory->PostItemFound(flights_[i].guid);
        OnPartCollected(String(flights_[i].name));
    }
}

void QuarvelWorldPartsInventoryView::LandBeforeInventorySave() {
    // A part landed here may complete its item, which the item bar then takes and records
    // at once with its other items in flight.
    OnSave();
    // The item bar then records the complete items that landing these parts may have handed over.
    if (QuarvelWorldInventoryView* view = InventoryView()) view->CommitPendingItems();
}

void QuarvelWorldPartsInventoryView::OnResetGame() {
    // ClearBar runs first because it needs pictograms_ and flights_ to find the canvas elements to
    // take away.
    ClearBar();
    flights_.Clear();
    partTexts_.Clear();
    completeItems_.Clear();
    pictograms_.Clear();
    SetWantsEntityEnable(false);
    completeTexts_.Clear();
    slotBases_.Clear();
    partCounts_.Clear();
}

void QuarvelWorldPartsInventoryView::HideFoundIndicators() {
    // The bar has four slots, with indicators named found_1 to found_4.
    for (int32_t j = 1; j <= 4; j++) {
        RefPtr<CoreUI::Element> found = FindElement("found_" + String::FromInt(j));
        if (found.IsValid()) found->SetVisible(false);
    }
}

// Used on load: pictograms are removed with RemoveChild, and so is every canvas child whose id
// contains "part_". ClearBar uses DetachChild for pictograms and leaves "part_" elements in place.
void QuarvelWorldPartsInventoryView::ResetBar() {
    RefPtr<CoreUI::Canvas> canvas = GetCanvas();
    if (canvas.IsValid()) {
        for (int32_t i = 0; i < pictograms_.Size(); i++) {
            if (canvas->HasChild(pictograms_.ValueAtIndex(i))) canvas->RemoveChild(pictograms_.ValueAtIndex(i));
        }
        for (const PartFlight& flight : flights_) {
            // Each flight owns up to three elements: the big flying picture, the item that lands,
            // and the trail effect; any of them may be null.
            for (const RefPtr<CoreUI::Element>& e : {flight.bigPicture, flight.item, flight.trail}) {
                if (e.IsValid() && canvas->HasChild(e)) canvas->RemoveChild(e);
            }
        }
        // Iterates a copy of the children because RemoveChild changes the canvas's own list.
        const Array<RefPtr<CoreUI::Element>> children = canvas->GetChildren();
        for (const RefPtr<CoreUI::Element>& child : children) {
            if (Contains(child->GetId(), "part_")) canvas->RemoveChild(child);
        }
    }
    pictograms_.Clear();
    SetWantsEntityEnable(false);
    flights_.Clear();
}

void QuarvelWorldPartsInventoryView::ClearBar() {
    RefPtr<CoreUI::Canvas> canvas = GetCanvas();
    if (canvas.IsValid()) {
        for (int32_t i = 0; i < pictograms_.Size(); i++) {
            if (canvas->HasChild(pictograms_.ValueAtIndex(i))) canvas->DetachChild(pictograms_.ValueAtIndex(i));
        }
        for (const PartFlight& flight : flights_) {
            for (const RefPtr<CoreUI::Element>& e : {flight.bigPicture, flight.item, flight.trail}) {
                if (e.IsValid() && canvas->HasChild(e)) canvas->RemoveChild(e);
            }
        }
    }
    pictograms_.Clear();
    SetWantsEntityEnable(false);
    flights_.Clear();
}

// --- pictures -----------------------------------------------------------------------------

RefPtr<CoreUI::Element> QuarvelWorldPartsInventoryView::CreateItemElement(const String& graphics) {
    // Builds a non-draggable, fully white item. Empty graphics give an item with no texture or
    // size.
    RefPtr<CoreUI::Item> item = CoreUI::Item::Create();
    item->draggable = false;
    item->SetColor(float4(1.0f, 1.0f, 1.0f, 1.0f));
    if (graphics.IsEmpty()) return item.Cast<CoreUI::Element>();
    RefPtr<Q2D::Q2DModel> model = Q2D::Q2DModel::Create();
    // The model is loaded synchronously only to read its texture, UVs and bounds, and is unloaded
    // again before returning.
    model->SetResourceId("qmdl:" + graphics + ".qmdl");
    model->SetLoader(Q2D::Q2DModelLoader::Create());
    model->SetAsyncEnabled(false);
    model->Load();
    model->SetLoader(nullptr);
    const String texture = model->GetTextureName();
    const Q2D::Q2DModel::BoundingBox& box = model->GetBoundingBox();
    const float2 uv0 = model->GetTextureCoord(0);
    const float2 uv2 = model->GetTextureCoord(2);
    if (!texture.IsEmpty() && CoreUI::UIRenderer::HasInstance()) CoreUI::UIRenderer::Instance()->LoadTexture(texture, false);
    item->texture = texture;
    // Texture coordinates 0 and 2 become the UV rectangle's first and second corner.
    item->SetUV(float4(uv0.x(), uv0.y(), uv2.x(), uv2.y()));
    item->dirty = true;
    // Size is the bounding box extent; pmin (-10,-5) and pmax (10,5) give a 20 by 10 item.
    item->SetSize(float2(box.pmax.x() - box.pmin.x(), box.pmax.y() - box.pmin.y()));
    model->Unload();
    return item.Cast<CoreUI::Element>();
}

// Returns false and leaves position untouched when no pictogram has this key.
bool QuarvelWorldPartsInventoryView::GetPictogramPosition(const String& key, float2& position) const {
    const int32_t index = pictograms_.FindIndex(key);
    if (index == -1) return false;
    position = pictograms_.ValueAtIndex(index)->GetPosition();
    return true;
}

void QuarvelWorldPartsInventoryView::AddPictogram(const RefPtr<CoreUI::Element>& pictogram) {
    // An existing pictogram with the same id is erased first, so pictograms_ keeps one element per
    // id.
    const int32_t index = pictograms_.FindIndex(pictogram->GetId());
    if (index != -1) pictograms_.EraseAtIndex(index);
    pictograms_.Add(pictogram->GetId(), pictogram);
    // A shown part's pictogram lights up again when its entity is enabled.
    SetWantsEntityEnable(true);
    RefPtr<CoreUI::Canvas> canvas = GetCanvas();
    if (canvas.IsValid()) canvas->AddChild(pictogram);
}

// Stores the element and its tooltip text under the same base, so HandOverCompleteItem can find
// both.
void QuarvelWorldPartsInventoryView::AddWaitingCompleteItem(const String& base, const RefPtr<CoreUI::Element>& element,
                                                            const String& text) {
    completeItems_.Add(base, element);
    completeTexts_.Add(base, text);
}

// --- loading the bar ----------------------------------------------------------------------

void QuarvelWorldPartsInventoryView::LoadPictograms() {
    // Each row gives a plain pictogram named after the row and, when Q2DGraphicsEnd is set, a
    // "<name>_light" variant at the same spot.
    RefPtr<Db::Reader> reader = LevelRows("_Instance_Picto");
    if (!reader.IsValid()) return;
    for (int32_t row = 0; row < reader->GetNumRows(); row++) {
        reader->SetCurrentRow(row);
        const String name = reader->GetString(Attr::Name);
        matrix44 transform;
        reader->GetMatrix44(Attr::Transform, transform);
        const float4 p = transform.get_position();
        Array<RefPtr<CoreUI::Element>> built;
        RefPtr<CoreUI::Element> first = CreateItemElement(reader->GetString(Attr::Q2DGraphics));
        first->SetId(name);
        const float2 size = first->GetSize();
        // The row's position is moved by half the element size; position (100,200) with size
        // (40,20) gives (120,210).
        const float2 at(p.x() + size.x() / 2.0f, p.y() + size.y() / 2.0f);
        built.Append(first);
        const String lightGraphics = reader->GetString(Attr::Q2DGraphicsEnd);
        if (!lightGraphics.IsEmpty()) built.Append(CreateItemElement(lightGraphics));
        if (built.Size() > 1) built[1]->SetId(name + "_light");
        for (const RefPtr<CoreUI::Element>& e : built) {
            e->SetPosition(at);
            e->drawOrder = PictogramDrawOrder;
            e->dirty = true;
            e->draggable = false;
            e->SetVisible(reader->GetBool(Attr::Q2DVisible));
            Array<Attr::Attribute> match;
            match.Append(Attr::Attribute(Attr::Name, e->GetId()));
            RefPtr<Game::Entity> entity =
                EntityManager::HasInstance() ? EntityManager::Instance()->GetEntityByAttrs(match) : RefPtr<Game::Entity>();
            // Whatever Q2DVisible says, an element stays hidden unless an entity with the
            // element's id exists and has category "Item".
            if (!entity.IsValid() || entity->GetCategory() != "Item") e->SetVisible(false);
            AddPictogram(e);
        }
    }
    reader->Close();
}

// Rows without the complete mark are parts and only adjust pictograms and texts. Rows with it
// become waiting complete items.
void QuarvelWorldPartsInventoryView::LoadItems() {
    RefPtr<Db::Reader> reader = LevelRows("_Instance_Item");
    if (!reader.IsValid()) return;
    for (int32_t row = 0; row < reader->GetNumRows(); row++) {
        reader->SetCurrentRow(row);
        const String name = reader->GetString(Attr::Name);
        if (!Contains(name, CompleteMark)) {
            const int32_t light = pictograms_.FindIndex(name + "_light");
            // A disabled part item with a light pictogram has that light shown; the SetEnable
            // message later switches it back to the plain pictogram.
            if (!reader->GetBool(Attr::Q2DEnabled) && light != -1) pictograms_.ValueAtIndex(light)->SetVisible(true);
            const String normal = reader->GetString(Attr::NormalName);
            // The first text found for a part name is kept; later rows and AddPart do not
            // overwrite it.
            if (!normal.IsEmpty() && !partTexts_.Contains(name)) partTexts_.Add(name, Capitalised(TextOf(normal)));
            continue;
        }
        RefPtr<CoreUI::Element> element = CreateItemElement(reader->GetString(Attr::Q2DItemPictoGraphics));
        matrix44 transform;
        reader->GetMatrix44(Attr::Transform, transform);
        const float4 p = transform.get_position();
        const float2 size = element->GetSize();
        element->SetPosition(float2(p.x() + size.x() / 2.0f, p.y() + size.y() / 2.0f));
        element->drawOrder = PictogramDrawOrder;
        element->draggable = false;
        SetGuid(element, reader->GetGuid(Attr::Guid));
        // The element's id is the base name, e.g. "gear" for "gear_complete", and that id also
        // names it in completeItems_.
        const String base = CutAt(name, CompleteMark);
        element->SetId(base);
        const String normal = reader->GetString(Attr::NormalName);
        AddWaitingCompleteItem(base, element, normal.IsEmpty() ? String() : Capitalised(TextOf(normal)));
    }
    reader->Close();
}

// Returns the first of slot_1 to slot_4 whose rectangle contains the pictogram's position, with
// the slot's position as its centre; for example centre (500,700) and size (100,80) cover x 450 to
// 550 and y 660 to 740. Returns -1 for an unknown key or when no slot matches.
int32_t QuarvelWorldPartsInventoryView::SlotOfPictogram(const String& key) const {
    const int32_t index = pictograms_.FindIndex(key);
    if (index == -1) return -1;
    const float2 p = pictograms_.ValueAtIndex(index)->GetPosition();
    for (int32_t j = 1; j <= 4; j++) {
        RefPtr<CoreUI::Element> slot = FindElement("slot_" + String::FromInt(j));
        if (!slot.IsValid()) continue;
        const float2 c = slot->GetPosition();
        const float2 s = slot->GetSize();
        if (p.x() >= c.x() - s.x() / 2.0f && p.x() <= c.x() + s.x() / 2.0f && p.y() >= c.y() - s.y() / 2.0f &&
            p.y() <= c.y() + s.y() / 2.0f)
            return j;
    }
    return -1;
}

void QuarvelWorldPartsInventoryView::BuildSlotTable() {
    slotBases_.Clear();
    for (int32_t i = 0; i < pictograms_.Size(); i++) {
        const String& key = pictograms_.KeyAtIndex(i);
        // A key containing "_1" is taken as a first part and names its slot by its base name; a
        // key without any underscore is a single-piece item used as its own base.
        if (Contains(key, "_1")) {
            slotBases_.Add(SlotOfPictogram(key), BaseNameOf(key));
        } else if (key.FindCharIndex('_') == -1) {
            slotBases_.Add(SlotOfPictogram(key), key);
        }
    }
    // partCounts_ counts, for each slot's base, every pictogram whose key contains it, light
    // variants included, because indicators compare this total with the hidden count.
    for (int32_t j = 1; j <= 4; j++) {
        const int32_t at = slotBases_.FindIndex(j);
        if (at == -1) continue;
        const String& base = slotBases_.ValueAtIndex(at);
        int32_t count = 0;
        for (int32_t i = 0; i < pictograms_.Size(); i++) {
            if (Contains(pictograms_.KeyAtIndex(i), base)) count++;
        }
        partCounts_.Add(base, count);
    }
}

// Uses the same substring rule as BuildSlotTable, so the two numbers can be compared.
int32_t QuarvelWorldPartsInventoryView::HiddenPictogramsOf(const String& base) const {
    int32_t hidden = 0;
    for (int32_t i = 0; i < pictograms_.Size(); i++) {
        if (Contains(pictograms_.KeyAtIndex(i), base) && !pictograms_.ValueAtIndex(i)->IsVisible()) hidden++;
    }
    return hidden;
}

void QuarvelWorldPartsInventoryView::UpdateFoundIndicators() {
    for (int32_t j = 1; j <= 4; j++) {
        const int32_t at = slotBases_.FindIndex(j);
        if (at == -1) continue;
        const String& base = slotBases_.ValueAtIndex(at);
        RefPtr<CoreUI::Element> found = FindElement("found_" + String::FromInt(j));
        if (!found.IsValid()) continue;
        // A base without a count uses -1, which a hidden count of zero or more never equals, so
        // its indicator stays hidden.
        const int32_t count = partCounts_.Contains(base) ? partCounts_[base] : -1;
        found->SetVisible(HiddenPictogramsOf(base) == count);
    }
}

// Rebuilds the bar from the inventory's records after a load. Each part record with a pictogram
// gets a "part_<name>" element at that pictogram.
void QuarvelWorldPartsInventoryView::RestoreCollectedParts() {
    InventoryManagerBase* inventory = Inventory();
    if (!inventory) return;
    const Array<InventoryItemRecord> records = inventory->GetItems();
    RefPtr<CoreUI::Canvas> canvas = GetCanvas();
    for (const InventoryItemRecord& record : records) {
        if (record.name.IsEmpty() || Contains(record.name, CompleteMark)) continue;
        float2 at;
        if (!GetPictogramPosition(record.name, at)) continue;
        RefPtr<CoreUI::Element> element = CreateItemElement(record.pictoGraphics);
        element->SetId("part_" + record.name);
        SetGuid(element, record.guid);
        element->SetPosition(at);
        if (canvas.IsValid()) canvas->AddChild(element);
    }
    // For each slot whose pictograms are all hidden, one part record of that base is passed to
    // OnPartCollected, which removes the parts or hands over the complete item.
    for (int32_t j = 1; j <= 4; j++) {
        const int32_t at = slotBases_.FindIndex(j);
        if (at == -1) continue;
        const String base = slotBases_.ValueAtIndex(at);
        if (!partCounts_.Contains(base) || HiddenPictogramsOf(base) != partCounts_[base]) continue;
        for (const InventoryItemRecord& record : records) {
            if (Contains(record.name, CompleteMark) || !Contains(record.name, base)) continue;
            OnPartCollected(record.name);
            break;
        }
    }
}

// --- collecting ---------------------------------------------------------------------------

String QuarvelWorldPartsInventoryView::BaseNameOf(const String& part) {
    // Looks for an underscore only among the last three characters: "gear_2" and "gear_12" give
    // "gear", "gear_123" stays whole, and a name of three characters or fewer is searched from its
    // start, so "a_b" gives "a".
    const int32_t start = part.Length() > 3 ? part.Length() - 3 : 0;
    const int32_t at = part.FindCharIndex('_', start);
    return at == -1 ? part : part.ExtractRange(0, at);
}

// False as soon as any pictogram whose key contains the part's base name still has its visible
// flag set.
bool QuarvelWorldPartsInventoryView::AllPartsCollected(const String& part) const {
    const String base = BaseNameOf(part);
    for (int32_t i = 0; i < pictograms_.Size(); i++) {
        if (Contains(pictograms_.KeyAtIndex(i), base) && pictograms_.ValueAtIndex(i)->GetVisibleFlag()) return false;
    }
    return true;
}

// Does nothing for a part without a pictogram.
void QuarvelWorldPartsInventoryView::OnPartCollected(const String& part) {
    const int32_t index = pictograms_.FindIndex(part);
    if (index == -1) return;
    const String base = BaseNameOf(part);
    const int32_t complete = completeItems_.FindIndex(base);
    // Without a waiting complete item for the base, every canvas child whose id contains the base
    // is removed, pictograms included, and nothing is handed over.
    if (complete == -1) {
        RefPtr<CoreUI::Canvas> canvas = GetCanvas();
        if (!canvas.IsValid()) return;
        const Array<RefPtr<CoreUI::Element>> children = canvas->GetChildren();
        for (const RefPtr<CoreUI::Element>& child : children) {
            if (Contains(child->GetId(), base)) canvas->RemoveChild(child);
        }
        return;
    }
    pictograms_.ValueAtIndex(index)->SetVisible(false);
    pictograms_.ValueAtIndex(index)->SetEnabled(false);
    InventoryManagerBase* inventory = Inventory();
    // When the inventory already holds the complete item, only the part elements and their
    // inventory entries are taken away.
    if (inventory && inventory->HasItem(completeItems_.ValueAtIndex(complete)->GetItemGuid())) {
        RemovePartItems(base);
        return;
    }
    // Each flight of this part is posted as found again through its item's guid.
    for (const PartFlight& flight : flights_) {
        if (flight.name == part && inventory) inventory->PostItemFound(flight.item->GetItemGuid());
    }
    if (AllPartsCollected(part)) {
        RemovePartItems(base);
        HandOverCompleteItem(base);
    }
}

// Removes every canvas child whose id contains the base, taking each one's item guid out of the
// inventory first.
void QuarvelWorldPartsInventoryView::RemovePartItems(const String& base) {
    RefPtr<CoreUI::Canvas> canvas = GetCanvas();
    if (!canvas.IsValid()) return;
    const Array<RefPtr<CoreUI::Element>> children = canvas->GetChildren();
    for (const RefPtr<CoreUI::Element>& child : children) {
        if (!Contains(child->GetId(), base)) continue;
        if (InventoryManagerBase* inventory = Inventory()) inventory->RemoveItem(child->GetItemGuid());
        canvas->RemoveChild(child);
    }
}

void QuarvelWorldPartsInventoryView::HandOverCompleteItem(const String& base) {
    const int32_t index = completeItems_.FindIndex(base);
    if (index == -1) return;
    const RefPtr<CoreUI::Element> element = completeItems_.ValueAtIndex(index);
    const String text = completeTexts_.Contains(base) ? completeTexts_[base] : String();
    // The entry is erased before the hand-over, so a later call for the same base does nothing;
    // the text is empty when none was stored.
    completeItems_.EraseAtIndex(index);
    if (QuarvelWorldInventoryView* view = InventoryView()) view->AddItem(element, text, false);
}

// --- arrivals -----------------------------------------------------------------------------

void QuarvelWorldPartsInventoryView::AddPart(const Q2DGameFeature::StartAddingItemToInventoryMsg& msg) {
    PartFlight flight;
    flight.guid = msg.itemGuid;
    flight.name = msg.name;
    flight.item = CreateItemElement(msg.pictoGraphics);
    // The text before the first "/" of the graphics path is compared with the current level;
    // "level3/gear_1" gives "level3".
    const String levelName = CutAt(msg.pictoGraphics, "/");
    flight.text = Capitalised(msg.displayName);
    if (!partTexts_.Contains(flight.name)) partTexts_.Add(flight.name, flight.text);
    flight.item->draggable = false;
    // The landing item's id is "<name>_picto"; the tooltip matches a flight by this id.
    flight.item->SetId(flight.name + "_picto");
    SetGuid(flight.item, msg.itemGuid);
    flight.item->SetSize(msg.pictoSize);

    RefPtr<CoreUI::Canvas> canvas = GetCanvas();
    float2 target;
    if (!canvas.IsValid() || !GetPictogramPosition(flight.name, target)) {
        // A part the bar has no pictogram for has no place to go: it counts as found at once,
        // without a fly-in.
        flight.done = 1;
        if (InventoryManagerBase* inventory = Inventory()) inventory->PostItemFound(flight.guid);
        flights_.Append(flight);
        return;
    }
    if (!msg.bigGraphics.IsEmpty()) {
        flight.bigPicture = CreateItemElement(msg.bigGraphics);
        flight.bigPicture->draggable = false;
        flight.done = 0;
        RefPtr<CoreUI::UIAnimator> move = CoreUI::UIAnimator::Create();
        // The big picture moves along a bezier from the message position to the pictogram over
        // FlightSeconds. It shrinks from bigSize to pictoSize during the move.
        move->SetMove(msg.position.x(), msg.position.y(), target.x(), target.y(), FlightSeconds);
        move->SetBezier(true);
        move->SetSize(msg.bigSize.x(), msg.bigSize.y(), msg.pictoSize.x(), msg.pictoSize.y(), 0.0f);
        flight.bigPicture->animator = move;
        canvas->AddChild(flight.bigPicture);
        RefPtr<CoreUI::ParticleElement> trail = Effect("item_fly", true);
        RefPtr<CoreUI::UIAnimator> follow = CoreUI::UIAnimator::Create();
        follow->SetMove(msg.position.x(), msg.position.y(), target.x(), target.y(), FlightSeconds);
        follow->SetBezier(true);
        trail->animator = follow;
        flight.trail = trail.Cast<CoreUI::Element>();
        canvas->AddChild(flight.trail);
        // The item is placed at the target now but is added to the canvas only when StepFlight
        // lands it.
        flight.item->SetPosition(target);
        SetReturnHere(flight.item);
        flights_.Append(flight);
        return;
    }
    // A part whose graphics belong to another level is kept as a finished flight without being
    // shown or collected.
    if (levelName != PartsViewLevel()) {
        flights_.Append(flight);
        flights_.Back().done = 1;
        return;
    }
    flight.done = 1;
    flight.item->SetPosition(target);
    SetReturnHere(flight.item);
    flights_.Append(flight);
    // With toCursor set, the part replaces whatever item the cursor was holding.
    if (msg.toCursor && CoreUI::UIManager::HasInstance()) {
        CoreUI::UIManager::Instance()->ClearCursorItem();
        CoreUI::UIManager::Instance()->SetCursorItem(flight.item);
    }
    canvas->AddChild(flight.item);
    OnPartCollected(flight.name);
}

void QuarvelWorldPartsInventoryView::StepFlights() {
    for (int32_t i = 0; i < flights_.Size(); i++) {
        // Finished flights are kept in the list, both for the tooltip and so OnSave skips them.
        if (flights_[i].done == 0) StepFlight(flights_[i]);
    }
}

void QuarvelWorldPartsInventoryView::StepFlight(PartFlight& flight) {
    // A flight counts as still in the air while its big picture keeps an animator.
    if (flight.bigPicture->animator.IsValid()) return;
    RefPtr<CoreUI::Canvas> canvas = GetCanvas();
    if (!canvas.IsValid()) return;
    if (canvas->HasChild(flight.bigPicture)) canvas->RemoveChild(flight.bigPicture);
    if (flight.trail.IsValid() && canvas->HasChild(flight.trail)) canvas->RemoveChild(flight.trail);
    canvas->AddChild(flight.item);
    flight.done = 1;
    if (InventoryManagerBase* inventory = Inventory()) inventory->PostItemFound(flight.guid);
    RefPtr<CoreUI::ParticleElement> burst = Effect("part_in_inventory", false);
    burst->SetPosition(flight.item->GetPosition());
    canvas->AddChild(burst.Cast<CoreUI::Element>());
    const String name = flight.name;  // OnPartCollected may change the list of flights
    OnPartCollected(name);
    // Run after collecting, since OnPartCollected may just have hidden the last pictogram of a
    // base.
    UpdateFoundIndicators();
}

// A complete item that arrives whole skips the parts bar and goes straight to the item bar at the
// message position, with its base name as id.
void QuarvelWorldPartsInventoryView::AddCompleteItem(const Q2DGameFeature::StartAddingItemToInventoryMsg& msg) {
    RefPtr<CoreUI::Element> element = CreateItemElement(msg.pictoGraphics);
    element->SetId(CutAt(msg.name, CompleteMark));
    element->SetPosition(float2(msg.position.x(), msg.position.y()));
    element->drawOrder = PictogramDrawOrder;
    element->dirty = true;
    element->draggable = false;
    SetGuid(element, msg.itemGuid);
    if (QuarvelWorldInventoryView* view = InventoryView()) view->AddItem(element, Capitalised(msg.displayName), msg.toCursor);
}

// --- messages -----------------------------------------------------------------------------

void QuarvelWorldPartsInventoryView::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (!msg.IsValid()) return;
    if (msg->CheckId(Q2DGameFeature::StartAddingItemToInventoryMsg::Id)) {
        const auto& adding = static_cast<const Q2DGameFeature::StartAddingItemToInventoryMsg&>(*msg);
        if (adding.name.IsEmpty()) return;
        const Array<String> pieces = adding.name.Tokenize("_");
        // Here a complete item is recognised by its last underscore-separated token, e.g.
        // "gear_complete" gives tokens "gear" and "complete"; the loaders use a substring test
        // instead.
        if (!pieces.IsEmpty() && pieces.Back() == "complete") {
            AddCompleteItem(adding);
        } else {
            AddPart(adding);
        }
    } else if (msg->CheckId(Q2DGameFeature::RemovingItemFromInventory::Id)) {
        if (QuarvelWorldInventoryView* view = InventoryView())
            view->RemoveItemByGuid(static_cast<const Q2DGameFeature::RemovingItemFromInventory&>(*msg).itemGuid);
    } else if (msg->CheckId(Q2DGameFeature::HotSpotFeeded::Id)) {
        // A fed hot spot is turned into a RemovingItemFromInventory message for the same guid and
        // handled again, so the item bar drops that item.
        RefPtr<Q2DGameFeature::RemovingItemFromInventory> removing = Q2DGameFeature::RemovingItemFromInventory::Create();
        removing->itemGuid = static_cast<const Q2DGameFeature::HotSpotFeeded&>(*msg).itemGuid;
        HandleMessage(removing.Cast<Messaging::Message>());
    } else if (msg->CheckId(Q2DGameFeature::Hint::Id)) {
        // The parts get the hint first; only if none takes it is the message passed to the item
        // bar.
        if (OfferHintToParts()) {
            msg->SetHandled();
        } else if (QuarvelWorldInventoryView* view = InventoryView()) {
            view->HandleMessage(msg);
        }
    } else if (msg->CheckId(Q2DGameFeature::WrongItemPlaced::Id)) {
        if (CoreUI::UIManager::HasInstance()) CoreUI::UIManager::Instance()->ClearCursorItem();
    } else if (msg->CheckId(Q2DGameFeature::InventorySaving::Id)) {
        LandBeforeInventorySave();
    } else if (msg->CheckId(Q2DGraphicsFeature::SetVisibilityMsg::Id)) {
        // Visibility messages are consumed here and not passed to the base manager.
        return;
    } else if (msg->CheckId(Actions::SetEnable::Id)) {
        const auto& enable = static_cast<const Actions::SetEnable&>(*msg);
        // Every enabled entity of the scene passes here; only a shown part's pictogram
        // changes, so the entity is looked up only while parts are shown.
        if (!enable.state || pictograms_.Size() == 0 || !enable.GetEntityGuid().IsValid() || !EntityManager::HasInstance()) {
            return;
        }
        RefPtr<Game::Entity> entity =
            EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, enable.GetEntityGuid()));
        if (!entity.IsValid()) return;
        const String name = entity->GetString(Attr::Name);
        const int32_t light = pictograms_.FindIndex(name + "_light");
        if (light == -1) return;
        // An enabled part entity switches its pictogram from the light variant back to the plain
        // one.
        pictograms_.ValueAtIndex(light)->SetVisible(false);
        const int32_t plain = pictograms_.FindIndex(name);
        if (plain != -1) pictograms_.ValueAtIndex(plain)->SetVisible(true);
    } else {
        Game::Manager::HandleMessage(msg);
    }
}


// Sends a hint to the first enabled part entity whose transform position is not (0,0,0,1), and
// reports whether that entity handled it. No other entity is tried after it.
bool QuarvelWorldPartsInventoryView::OfferHintToParts() {
    RefPtr<Db::Reader> reader = LevelRows("_Instance_Item");
    if (!reader.IsValid() || !EntityManager::HasInstance()) return false;
    bool handled = false;
    for (int32_t row = 0; row < reader->GetNumRows(); row++) {
        reader->SetCurrentRow(row);
        RefPtr<Game::Entity> entity =
            EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, reader->GetGuid(Attr::Guid)));
        if (!entity.IsValid() || Contains(entity->GetString(Attr::Name), CompleteMark)) continue;
        if (!entity->GetBool(Attr::Q2DEnabled)) continue;
        const float4 at = entity->GetMatrix44(Attr::Transform).get_position();
        if (at.x() == 0.0f && at.y() == 0.0f && at.z() == 0.0f && at.w() == 1.0f) continue;
        RefPtr<Q2DGameFeature::Hint> hint = Q2DGameFeature::Hint::Create();
        entity->GetDispatcher()->HandleMessage(hint.Cast<Messaging::Message>());
        handled = hint->Handled();
        break;
    }
    reader->Close();
    return handled;
}

// --- tooltip ------------------------------------------------------------------------------

void QuarvelWorldPartsInventoryView::SetupTooltip() {
    // Without a "tooltipParts" element the view has no tooltip, and UpdateTooltip returns at once.
    tooltipBackground_ = FindElement("tooltipParts");
    if (!tooltipBackground_.IsValid()) return;
    tooltipText_ = InventoryTooltip::SetUp(*tooltipBackground_, *GetCanvas());
}

// Each frame it finds the element under the mouse and shows a part name beside the cursor, hiding
// the tooltip when no name is found.
void QuarvelWorldPartsInventoryView::UpdateTooltip() {
    if (!tooltipBackground_.IsValid() || GetWindows().IsEmpty()) return;
    const float2 size = tooltipBackground_->GetSize();
    const float2 mouse =
        CoreUI::UIManager::HasInstance() ? CoreUI::UIManager::Instance()->GetMousePixelPosition() : float2(-1.0f, -1.0f);
    // The mouse pixel position is divided by 1024 and 768 before the window's hit test.
    RefPtr<CoreUI::Element> hit = GetWindows()[0]->ChildAt(float2(mouse.x() / 1024.0f, mouse.y() / 768.0f));
    bool overlay = false;
    if (InterfaceManagerBase::HasInstance()) {
        const InterfaceManagerBase* interface = InterfaceManagerBase::Instance();
        // The tooltip stays hidden while the pause, options or escape screen is shown.
        overlay = interface->IsPauseScreenShown() || interface->IsOptionsShown() || interface->IsEscapeShown();
    }
    String text;
    if (hit.IsValid() && !overlay) {
        for (const PartFlight& flight : flights_) {
            if (flight.item.IsValid() && flight.item->GetId() == hit->GetId()) text = Capitalised(flight.text);
        }
        // An id's text in partTexts_ takes priority over a flight's text.
        String id = hit->GetId();
        if (!id.IsEmpty()) {
            id = CutAt(id, "_light");
            id = CutAt(id, "_closeup");
            // Drops the five characters of "part_", so "part_gear_1" becomes "gear_1", the key
            // used in partTexts_.
            if (Contains(id, "part_")) id = id.ExtractRange(5, id.Length() - 5);
            const int32_t index = partTexts_.FindIndex(id);
            if (index != -1) text = partTexts_.ValueAtIndex(index);
        }
    }
    if (text.IsEmpty()) {
        tooltipBackground_->SetVisible(false);
        tooltipText_->SetVisible(false);
        return;
    }
    // Past x 700 the tooltip opens to the left: mouse x 800 with width 200 gives x 670, while
    // mouse x 300 gives 300 + 100 + 50 = 450.
    const float x = mouse.x() > 700.0f ? mouse.x() - size.x() + 70.0f : mouse.x() + size.x() / 2.0f + 50.0f;
    tooltipBackground_->SetPosition(float2(x, mouse.y() - size.y() / 2.0f + 20.0f));
    tooltipBackground_->SetVisible(true);
    tooltipText_->SetText(text);
    tooltipText_->SetPosition(tooltipBackground_->GetPosition());
    tooltipText_->SetSize(size);
    tooltipText_->SetAlign(10);
    tooltipText_->dirty = true;
    tooltipText_->SetVisible(true);
}
