/*
 * Runs the magic-dust catching game: motes named magic_dust_0 onward drift inside an area entity,
 * and while the item entity is shown it follows the mouse and, with the left button held, catches
 * the motes beneath it. Start finds the item, checks the scene, lets ScatterDust pair each visible
 * mote entity with a movement record, and has BuildBar put a progress frame, fill and goal text on
 * the "buttons" window. OnFrame then moves the motes, tracks the item, turns catches into progress
 * and animates the fill. At full progress, or on a skip click, Finish hides everything and marks
 * the game for saving; OnLevelLoaded collects the mote entities again but keeps their records, so
 * caught motes stay caught.
 */
#include "minigames/magicdust.h"

#include <cmath>

#include "coreui/uianimator.h"
#include "coreui/uimanager.h"
#include "coreui/window.h"
#include "db/attr/attributes.h"
#include "db/database.h"
#include "db/reader.h"
#include "db/valuetable.h"
#include "foundation/core/debug.h"
#include "game/entitymanager.h"
#include "game/gametimesource.h"
#include "game/messages/basegamefeature/updatetransform.h"
#include "game/messages/q2dgamefeature/setcursor.h"
#include "game/messages/q2dgamefeature/setemitterpositionmode.h"
#include "game/messages/q2dgamefeature/setinfo.h"
#include "game/messages/q2dgamefeature/setskip.h"
#include "game/messages/q2dgamefeature/settask.h"
#include "game/messages/q2dgamefeature/skipclicked.h"
#include "game/messages/q2dgraphicsfeature/setvisibilitymsg.h"
#include "minigames/minigamerandom.h"
#include "properties/gameframetime.h"
#include "scene2d/q2dinputmanager.h"
#include "scene2d/scenepartners.h"
#include "script/partners.h"
#include "script/partners/textspartner.h"

VANTRIS_IMPLEMENT_CLASS(MagicDust, "MAGD", MiniGame)

namespace {

// These are matched against each entity's Name attribute; motes are DustPrefix plus their index,
// so DustName(3) gives "magic_dust_3".
const char* const ItemName = "magicdust_item";
const char* const AreaName = "magicdust_area";
const char* const ProgressName = "magicdust_progress";
const char* const GoalName = "magicdust_goal";
const char* const DustPrefix = "magic_dust_";

// The bar and goal defaults, and how the fill sits in the frame.
const float2 DustBarCentre(800.0f, 200.0f);
// These centres and sizes are used only when the progress or goal entity is missing, since
// EntityBox leaves its outputs alone for a null entity.
const float2 DustBarSize(300.0f, 30.0f);
const float2 DustGoalCentre(200.0f, 200.0f);
const float2 DustGoalSize(200.0f, 200.0f);
// The frame is drawn half transparent, while the fill takes the same colour fully opaque.
constexpr float FrameAlpha = 0.5f;
// The fill sits DustFillInset inside each edge of the frame: the default 300 by 30 frame gives a
// full fill of 292 by 22.
constexpr float DustFillInset = 4.0f;
constexpr int32_t CentredBothWays = 10;

String DustName(int32_t i) {
    String text;
    text.Format("%s%d", DustPrefix, i);
    return text;
}

RefPtr<Game::Entity> Named(const char* entityName) {
    // Without an entity manager every lookup gives null, which HasSceneEntities reports as a
    // missing entity.
    if (!EntityManager::HasInstance()) return RefPtr<Game::Entity>();
    return EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Name, String(entityName)));
}

// False both when the attribute is absent and when it holds false.
bool DustBoolAttr(const Game::Entity* entity, const Attr::AttrId& id) { return entity->HasAttr(id) && entity->GetBool(id); }

// One read of the scene mouse gives the position and, when asked, the left button, so both come
// from the same sample.
float2 Mouse(bool* leftDown = nullptr) {
    Q2D::ScenePartners::Mouse mouse;
    Q2D::ScenePartners::Get()->GetMouse(mouse);
    if (leftDown != nullptr) *leftDown = mouse.leftDown;
    return float2(mouse.x, mouse.y);
}

// Without a time source the time reads 0, which the swerve timing in MoveDust then compares
// against.
double GameTime() { return GameTimeSource::HasInstance() ? GameTimeSource::Instance()->GetTime() : 0.0; }

// Delivers any message straight to the given entity's own dispatcher; it is used for the item as
// well as the motes.
void SendToDust(Game::Entity* entity, const RefPtr<Messaging::Message>& msg) { entity->GetDispatcher()->HandleMessage(msg); }

void SendInfo(bool visible) {
    RefPtr<Q2DGameFeature::SetInfo> info = Q2DGameFeature::SetInfo::Create();
    info->visible = visible;
    Script::Partners::Send("InterfaceManager", info.Cast<Messaging::Message>());
}

void SendSkip(bool visible, bool pending) {
    RefPtr<Q2DGameFeature::SetSkip> skip = Q2DGameFeature::SetSkip::Create();
    skip->visible = visible;
    skip->skipPending = pending;
    Script::Partners::Send("InterfaceManager", skip.Cast<Messaging::Message>());
}

// Shows or hides the "default" cursor with no offset; OnFrame hides it on each frame the item is
// shown and Finish shows it again.
void SendCursor(bool visible) {
    RefPtr<Q2DGameFeature::SetCursor> cursor = Q2DGameFeature::SetCursor::Create();
    cursor->visible = visible;
    cursor->name = "default";
    cursor->offsetX = 0;
    cursor->offsetY = 0;
    Script::Partners::Send("CursorManager", cursor.Cast<Messaging::Message>());
}

/// Moves an entity to the point at the depth (its transform attribute is left alone).
void MoveTo(Game::Entity* entity, float x, float y, float depth) {
    // Only the position is set on a fresh matrix44, and the message carries it to the entity's
    // dispatcher.
    matrix44 transform;
    transform.set_position(float4(x, y, depth, 1.0f));
    RefPtr<BaseGameFeature::UpdateTransform> update = BaseGameFeature::UpdateTransform::Create();
    update->SetMatrix(transform);
    SendToDust(entity, update.Cast<Messaging::Message>());
}

/// An entity's rectangle as centre and size, when it exists.
bool EntityBox(const Game::Entity* entity, float2& centre, float2& size) {
    if (entity == nullptr) return false;
    // The transform position is taken as the top-left corner: t (100, 50) with Q2DInputSize (300,
    // 30) gives centre (250, 65) and size (300, 30); without Q2DInputSize the centre is the corner
    // itself and the size 0.
    const float4 t = entity->GetMatrix44(Attr::Transform).get_position();
    const float4 s = entity->HasAttr(Attr::Q2DInputSize) ? entity->GetFloat4(Attr::Q2DInputSize) : float4(0.0f, 0.0f, 0.0f, 0.0f);
    centre = float2(t.x() + s.x() / 2.0f, t.y() + s.y() / 2.0f);
    size = float2(s.x(), s.y());
    return true;
}

/// The play screen's "buttons" view has this one window: the window that view's NextWindow
/// gives. Found among the widget manager's windows, so the games need not know the screens.
RefPtr<CoreUI::Window> ButtonsWindow() {
    // Gives the first attached window titled "buttons", or null when there is no UI manager or no
    // such window.
    if (!CoreUI::UIManager::HasInstance()) return RefPtr<CoreUI::Window>();
    const Array<RefPtr<CoreUI::Window>>& windows = CoreUI::UIManager::Instance()->GetAttachedWindows();
    for (int32_t i = 0; i < windows.Size(); i++) {
        if (windows[i]->GetTitle() == "buttons") return windows[i];
    }
    return RefPtr<CoreUI::Window>();
}

void Detach(const RefPtr<CoreUI::Element>& element) {
    // An element without a parent is left as it is.
    if (!element.IsValid()) return;
    RefPtr<CoreUI::Element> parent = element->GetParent();
    if (parent.IsValid()) parent->DetachChild(element);
}

}  // namespace

MagicDust::MagicDust()
    : barCentre(0.0f, 0.0f),
      fillFullSize(0.0f, 0.0f),
      progress(0.0f),
      itemSize(0.0f, 0.0f, 0.0f, 0.0f),
      infoHiddenSent(false),
      infoShownSent(false) {}

MagicDust::~MagicDust() = default;

// The base reads the shared fields and the Items Guids are appended to itemGuids for FindItem. The
// buttons window is cached now and may be null, in which case NextWindow looks again; clearing the
// two info flags lets OnFrame send each info state once more.
void MagicDust::LoadFromDb(const RefPtr<Db::Reader>& reader) {
    MiniGame::LoadFromDb(reader);
    const Array<Guid> items = ParseGuidList(reader->GetString(Attr::Items));
    for (int32_t i = 0; i < items.Size(); i++) itemGuids.Append(items[i]);
    buttonsView = ButtonsWindow();
    infoHiddenSent = false;
    infoShownSent = false;
}

// --- the scene ------------------------------------------------------------------------------

void MagicDust::FindItem() {
    // Each listed Guid is looked up and the last one whose entity is named magicdust_item wins; if
    // none matches, itemEntity keeps whatever it held. A found item is then excluded through the
    // input manager.
    if (!EntityManager::HasInstance()) return;
    for (int32_t i = 0; i < itemGuids.Size(); i++) {
        RefPtr<Game::Entity> entity = EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, itemGuids[i]));
        if (entity.IsValid() && entity->GetString(Attr::Name) == ItemName) itemEntity = entity;
    }
    if (itemEntity.IsValid() && Q2DInputManager::HasInstance()) Q2DInputManager::Instance()->ExcludeEntity(itemEntity);
}

bool MagicDust::IsShown(const Game::Entity* entity) const {
    // An entity without a value table counts as not shown.
    const RefPtr<Db::ValueTable>& table = entity->GetValueTable();
    if (!table.IsValid()) return false;
    // The motes and the item share their category's table: its column is found once.
    if (table != visibleTable) {
        visibleTable = table;
        // visibleTable and visibleColumn are a one-entry cache written from this const method; a
        // table lacking Q2DVisible caches -1, and every entity in it counts as hidden.
        visibleColumn = table->HasColumn(Attr::Q2DVisible) ? table->GetColumnIndex(Attr::Q2DVisible) : -1;
    }
    return visibleColumn != -1 && table->GetBool(visibleColumn, entity->GetRow());
}

// Also false once Reset or Finish has cleared itemEntity.
bool MagicDust::ItemVisible() const { return itemEntity.IsValid() && IsShown(itemEntity.Get()); }

bool MagicDust::HasSceneEntities() const {
    // The checks run in the order area, motes 0 to DustCount - 1, item, and only the first missing
    // one is named; itemEntity must already be set by FindItem.
    String missing;
    if (!Named(AreaName).IsValid()) missing = AreaName;
    for (int32_t i = 0; missing.IsEmpty() && i < DustCount; i++) {
        if (!Named(DustName(i).AsCharPtr()).IsValid()) missing = DustName(i);
    }
    if (missing.IsEmpty() && !itemEntity.IsValid()) missing = ItemName;
    if (missing.IsEmpty()) return true;
    Warning("MagicDust '%s' (%s): no entity '%s' on level '%s'; the game is not started.\n", name.AsCharPtr(),
            guid.AsString().AsCharPtr(), missing.AsCharPtr(), gameLevel.AsCharPtr());
    return false;
}

void MagicDust::ScatterDust() {
    // The records are made by the first scatter only: later ones (every level load) just
    // collect the entities again, so caught motes stay caught and fewer shown motes at the
    // start mean fewer records for good.
    const bool makeRecords = dustRecords.Size() == 0;
    for (int32_t i = 0; i < DustCount; i++) {
        RefPtr<Game::Entity> entity = Named(DustName(i).AsCharPtr());
        // Absent motes and those whose Q2DVisible attribute is false are skipped, so dustEntities
        // holds only the visible ones in index order, and dustEntities[k] is paired with
        // dustRecords[k] by that order.
        if (!entity.IsValid() || !DustBoolAttr(entity.Get(), Attr::Q2DVisible)) continue;
        DustRecord record;
        const float4 t = entity->GetMatrix44(Attr::Transform).get_position();
        record.position = float2(t.x(), t.y());
        // Speed grows with the index: mote 0 gets each component in 10 to 30, mote 2 in 20 to 50
        // (low 20, spread 30). Each component's sign then flips when its own random value lands
        // above one half.
        const float low = 5.0f * float(i) + 10.0f;
        const float spread = 5.0f * float(i) + 20.0f;
        const float r1 = float(MiniGameRandom::Next()) / 32767.0f;
        const float r2 = float(MiniGameRandom::Next()) / 32767.0f;
        const float r3 = float(MiniGameRandom::Next()) / 32767.0f;
        const float r4 = float(MiniGameRandom::Next()) / 32767.0f;
        record.velocity = float2(low + r1 * spread, low + r2 * spread);
        if (r3 * 100.0f > 50.0f) record.velocity.x() = -record.velocity.x();
        if (r4 * 100.0f > 50.0f) record.velocity.y() = -record.velocity.y();
        // On later scatters the record built here is discarded, its four random numbers drawn all
        // the same; the first scatter keeps at most DustCount records.
        if (makeRecords && dustRecords.Size() < DustCount) dustRecords.Append(record);
        dustEntities.Append(entity);
    }
}

// --- the game -------------------------------------------------------------------------------

void MagicDust::Start() {
    // FindItem must run first, because HasSceneEntities checks itemEntity.
    FindItem();
    // A broken scene leaves the game unstarted: no messages, no frames, no save.
    if (!HasSceneEntities()) {
        state = NotStarted;
        return;
    }
    MiniGame::Start();
    // itemSize, the item's NormalSize, is the catch box size IsDustUnderItem uses; it is zero
    // without the attribute.
    itemSize = itemEntity->HasAttr(Attr::NormalSize) ? itemEntity->GetFloat4(Attr::NormalSize) : float4(0.0f, 0.0f, 0.0f, 0.0f);
    // With the item shown the info panel is turned on; otherwise the skip button is hidden.
    if (ItemVisible()) {
        SendInfo(true);
    } else {
        SendSkip(false, false);
    }
    ScatterDust();
    // HasSceneEntities has confirmed the area entity above, so it is used without a check; its
    // transform position becomes the area's top-left corner and Q2DInputSize its width and height.
    RefPtr<Game::Entity> area = Named(AreaName);
    const float4 t = area->GetMatrix44(Attr::Transform).get_position();
    const float4 s = area->HasAttr(Attr::Q2DInputSize) ? area->GetFloat4(Attr::Q2DInputSize) : float4(0.0f, 0.0f, 0.0f, 0.0f);
    dustArea = Area{t.x(), t.y(), s.x(), s.y()};
    BuildBar();
    // Progress restarts at 0 on each start, while records from an earlier scatter are kept.
    progress = 0.0f;
    Q2D::ScenePartners::Get()->ClearCursorItem();
}

RefPtr<CoreUI::Window> MagicDust::NextWindow() const {
    return buttonsView.IsValid() ? buttonsView : ButtonsWindow();
}

void MagicDust::BuildBar() {
    // One window carries all three elements, so they stay together.
    RefPtr<CoreUI::Window> window = NextWindow();
    float2 centre = DustBarCentre;
    float2 size = DustBarSize;
    float4 colour(1.0f, 1.0f, 1.0f, FrameAlpha);
    // The frame, fill and goal text are each made once and reused by later calls; a later call
    // takes the centre and size back from the existing frame.
    if (!progressFrame.IsValid()) {
        RefPtr<Game::Entity> bar = Named(ProgressName);
        if (bar.IsValid() && bar->HasAttr(Attr::Colour)) {
            const Array<String> parts = bar->GetString(Attr::Colour).Tokenize(".");
            if (parts.Size() == 4) {
                colour = float4(float(parts[0].AsInt()) / 255.0f, float(parts[1].AsInt()) / 255.0f,
                                float(parts[2].AsInt()) / 255.0f, FrameAlpha);
            }
        }
        // A missing progress entity leaves the default centre and size in place.
        EntityBox(bar.Get(), centre, size);
        progressFrame = CoreUI::EQuad::Create();
        progressFrame->SetPosition(centre);
        progressFrame->SetSize(size);
        progressFrame->SetColor(colour);
        AddScreenElement(window, progressFrame.Cast<CoreUI::Element>());
    } else {
        centre = progressFrame->GetPosition();
        size = progressFrame->GetSize();
    }
    if (!progressFill.IsValid()) {
        progressFill = CoreUI::EQuad::Create();
        // The fill starts with zero size at the frame's left edge plus the inset, e.g. frame
        // centre x 800 and width 300 give x 654.
        progressFill->SetPosition(float2(centre.x() - size.x() / 2.0f + DustFillInset, centre.y()));
        progressFill->SetSize(float2(0.0f, 0.0f));
        progressFill->SetColor(float4(colour.x(), colour.y(), colour.z(), 1.0f));
        AddScreenElement(window, progressFill.Cast<CoreUI::Element>());
    }
    if (!goalText.IsValid()) {
        float2 goalCentre = DustGoalCentre;
        float2 goalSize = DustGoalSize;
        RefPtr<Game::Entity> goal = Named(GoalName);
        EntityBox(goal.Get(), goalCentre, goalSize);
        auto* texts = Script::Partners::FindAs<Script::TextsPartner>("TextsManager");
        goalText = CoreUI::Text::Create();
        goalText->SetPosition(goalCentre);
        goalText->SetSize(goalSize);
        goalText->SetFontName("default");
        // normalNameId selects the goal text; without the texts partner the text is empty.
        goalText->SetText(texts != nullptr ? texts->GetText(normalNameId) : String());
        goalText->SetAlign(CentredBothWays);
        goalText->SetColor(float4(1.0f, 1.0f, 1.0f, 1.0f));
        goalText->dirty = true;
        AddScreenElement(window, goalText.Cast<CoreUI::Element>());
    }
    // barCentre and fillFullSize are the fixed reference the fill animation in OnFrame is computed
    // from.
    barCentre = centre;
    fillFullSize = float2(size.x() - 2.0f * DustFillInset, size.y() - 2.0f * DustFillInset);
}

void MagicDust::ShowBar(bool visible) {
    if (progressFill.IsValid()) progressFill->SetVisible(visible);
    if (progressFrame.IsValid()) progressFrame->SetVisible(visible);
    if (goalText.IsValid()) goalText->SetVisible(visible);
}

void MagicDust::MoveDust() {
    const float dt = Q2DGameFeature::GameFrameTime();
    const float2 m = Mouse();
    const double now = GameTime();
    const bool itemHidden = !ItemVisible();
    // A scatter that found more entities than records: those without a record stand still.
    const int32_t count = dustEntities.Size() < dustRecords.Size() ? dustEntities.Size() : dustRecords.Size();
    for (int32_t k = 0; k < count; k++) {
        Game::Entity* entity = dustEntities[k].Get();
        // A mote whose Q2DVisible is off in its table is skipped entirely: it is neither moved nor
        // sent a transform.
        if (!IsShown(entity)) continue;
        DustRecord& record = dustRecords[k];
        record.position += record.velocity * dt;
        // While the item is hidden a mote flees the mouse: within SwerveDistance in a straight
        // line (dx 3 and dy 4 give 5), and more than SwervePause after its last turn, its whole
        // velocity reverses.
        if (itemHidden) {
            const float dx = m.x() - record.position.x();
            const float dy = m.y() - record.position.y();
            if (std::sqrt(dx * dx + dy * dy) < SwerveDistance && now - record.lastTurnTime > SwervePause) {
                record.lastTurnTime = now;
                record.velocity = record.velocity * -1.0f;
            }
        }
        // A caught mote's position is an offset from the mouse and c is the item's centre in that
        // frame; the mote turns back when its city-block distance from c exceeds Leash. It is
        // drawn at mouse plus offset, at CaughtDepth, and skips the area bounds.
        if (record.caught) {
            const float4 size = itemEntity.IsValid() && itemEntity->HasAttr(Attr::NormalSize)
                                    ? itemEntity->GetFloat4(Attr::NormalSize)
                                    : float4(0.0f, 0.0f, 0.0f, 0.0f);
            const float2 c(size.x() / 2.0f, size.y() / 2.0f);
            if (std::fabs(record.position.x() - c.x()) + std::fabs(record.position.y() - c.y()) > Leash) {
                record.velocity = record.velocity * -1.0f;
            }
            MoveTo(entity, record.position.x() + m.x(), record.position.y() + m.y(), CaughtDepth);
            continue;
        }
        // A free mote that leaves the area is put back on the edge and its crossing component
        // reversed: with area x 100 and width 400, position 510 moving at +20 becomes 500 moving
        // at -20.
        if (record.position.x() < dustArea.x) {
            record.position.x() = dustArea.x;
            record.velocity.x() = -record.velocity.x();
        }
        if (record.position.y() < dustArea.y) {
            record.position.y() = dustArea.y;
            record.velocity.y() = -record.velocity.y();
        }
        if (record.position.x() > dustArea.x + dustArea.width) {
            record.position.x() = dustArea.x + dustArea.width;
            record.velocity.x() = -record.velocity.x();
        }
        if (record.position.y() > dustArea.y + dustArea.height) {
            record.position.y() = dustArea.y + dustArea.height;
            record.velocity.y() = -record.velocity.y();
        }
        MoveTo(entity, record.position.x(), record.position.y(), FreeDepth);
    }
}

bool MagicDust::IsDustUnderItem(int32_t k) const {
    // The catch box is the item's rectangle with its top-left at the mouse, widened by CatchMargin
    // on every side; left and top edges count, right and bottom do not. With the mouse at (200,
    // 100) and a 64 by 64 item, x must lie in [200 - CatchMargin, 264 + CatchMargin).
    const float2& p = dustRecords[k].position;
    const float2 m = Mouse();
    return m.x() - CatchMargin <= p.x() && p.x() < m.x() + itemSize.x() + CatchMargin && m.y() - CatchMargin <= p.y() &&
           p.y() < m.y() + itemSize.y() + CatchMargin;
}

void MagicDust::OnFrame() {
    if (state != Running) return;
    MoveDust();
    const bool shown = ItemVisible();
    // Each info state is sent at most once until LoadFromDb clears the flags, not on every frame.
    if (!infoHiddenSent && !shown) {
        infoHiddenSent = true;
        SendInfo(false);
    }
    if (!infoShownSent && shown) {
        infoShownSent = true;
        SendInfo(true);
    }
    // While the item is hidden the bar is hidden and nothing can be caught; the motes have still
    // moved above.
    if (!shown) {
        ShowBar(false);
        return;
    }
    SendCursor(false);
    ShowBar(true);
    bool leftDown = false;
    const float2 m = Mouse(&leftDown);
    // The item's transform keeps everything but its position, which goes to the mouse at
    // CaughtDepth; the attribute is written as well as sent, so later reads of Transform see the
    // new position.
    matrix44 transform = itemEntity->GetMatrix44(Attr::Transform);
    transform.set_position(float4(m.x(), m.y(), CaughtDepth, 1.0f));
    RefPtr<BaseGameFeature::UpdateTransform> update = BaseGameFeature::UpdateTransform::Create();
    update->SetMatrix(transform);
    SendToDust(itemEntity.Get(), update.Cast<Messaging::Message>());
    itemEntity->SetMatrix44(Attr::Transform, transform);

    const float old = progress;
    if (leftDown) {
        const float4 size = itemEntity->HasAttr(Attr::NormalSize) ? itemEntity->GetFloat4(Attr::NormalSize) : float4(0.0f, 0.0f, 0.0f, 0.0f);
        // A record without an entity (a later scatter found fewer) cannot be caught.
        const int32_t count = dustEntities.Size() < dustRecords.Size() ? dustEntities.Size() : dustRecords.Size();
        for (int32_t k = 0; k < count; k++) {
            DustRecord& record = dustRecords[k];
            // Caught motes are skipped, so each mote counts once. A catch adds ProgressStep, moves
            // the mote's offset to the item's centre, scales its speed by CaughtSpeedFactor and
            // switches its emitter to position mode.
            if (record.caught || !IsDustUnderItem(k)) continue;
            progress += ProgressStep;
            record.position = float2(size.x() / 2.0f, size.y() / 2.0f);
            record.caught = true;
            record.velocity = record.velocity * CaughtSpeedFactor;
            RefPtr<Q2DGameFeature::SetEmitterPositionMode> mode = Q2DGameFeature::SetEmitterPositionMode::Create();
            mode->positionMode = true;
            SendToDust(dustEntities[k].Get(), mode.Cast<Messaging::Message>());
        }
    }
    // The fill's left edge stays at barCentre.x minus half the full width while it grows: with
    // full width 292, centre x 800 and progress 25, it goes to width 73 centred at 690.5, left
    // edge 654. The animation starts from wherever the fill is now.
    if (progress != old && progressFill.IsValid()) {
        const float2 p0 = progressFill->GetPosition();
        const float2 s0 = progressFill->GetSize();
        const float share = progress / 100.0f;
        const float2 p1(barCentre.x() - (fillFullSize.x() / 2.0f) * (1.0f - share), barCentre.y());
        const float2 s1(fillFullSize.x() * share, fillFullSize.y());
        RefPtr<CoreUI::UIAnimator> animator = CoreUI::UIAnimator::Create();
        animator->SetMove(p0.x(), p0.y(), p1.x(), p1.y(), BarAnimationTime);
        animator->SetSize(s0.x(), s0.y(), s1.x(), s1.y(), BarAnimationTime);
        progressFill->animator = animator;
    }
    // Finish needs progress at exactly 100 and waits while the fill still holds an animator.
    if (progress == 100.0f && (!progressFill.IsValid() || !progressFill->animator.IsValid())) Finish();
}

void MagicDust::OnLevelLoaded() {
    // Only a running game reacts; the mote entities are collected afresh, while records, catches
    // and progress are kept.
    if (state != Running) return;
    dustEntities.Clear();
    FindItem();
    if (ItemVisible()) {
        // With the item shown the skip button appears disabled, carrying startPending once before
        // it is cleared; otherwise both skip and info are hidden.
        RefPtr<Q2DGameFeature::SetSkip> skip = Q2DGameFeature::SetSkip::Create();
        skip->visible = true;
        skip->enabled = false;
        skip->skipPending = startPending;
        startPending = false;
        Script::Partners::Send("InterfaceManager", skip.Cast<Messaging::Message>());
        SendInfo(true);
    } else {
        SendSkip(false, false);
        SendInfo(false);
    }
    ScatterDust();
}

void MagicDust::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    // Only the skip click is handled, and it finishes the game as a win does.
    if (msg->CheckId(Q2DGameFeature::SkipClicked::Id)) Finish();
}

void MagicDust::Reset() {
    MiniGame::Reset();
    // The bar elements are taken off their parents only when a buttons window was cached; the
    // elements themselves are kept, and clearing itemEntity makes ItemVisible read false.
    if (buttonsView.IsValid()) {
        const RefPtr<CoreUI::Element> elements[] = {progressFrame.Cast<CoreUI::Element>(), progressFill.Cast<CoreUI::Element>(),
                                                     goalText.Cast<CoreUI::Element>()};
        for (const RefPtr<CoreUI::Element>& element : elements) {
            if (!element.IsValid() || !element->IsAttached()) continue;
            RefPtr<CoreUI::Element> parent = element->GetParent();
            if (parent.IsValid()) parent->RemoveChild(element);
        }
    }
    itemEntity = nullptr;
}

void MagicDust::Finish() {
    // The cursor comes back, and the bar elements are hidden and detached. The item and every
    // collected mote get a visibility message hiding them, then the references are dropped. The
    // game is marked for saving and the base finish runs before the task panel is shown enabled
    // and closed.
    SendCursor(true);
    ShowBar(false);
    Detach(progressFrame.Cast<CoreUI::Element>());
    Detach(progressFill.Cast<CoreUI::Element>());
    Detach(goalText.Cast<CoreUI::Element>());
    if (itemEntity.IsValid()) {
        RefPtr<Q2DGraphicsFeature::SetVisibilityMsg> hide = Q2DGraphicsFeature::SetVisibilityMsg::Create();
        hide->visible = false;
        hide->guid = itemEntity->GetGuid(Attr::Guid);
        SendToDust(itemEntity.Get(), hide.Cast<Messaging::Message>());
    }
    for (int32_t i = 0; i < dustEntities.Size(); i++) {
        RefPtr<Q2DGraphicsFeature::SetVisibilityMsg> hide = Q2DGraphicsFeature::SetVisibilityMsg::Create();
        hide->visible = false;
        hide->guid = dustEntities[i]->GetGuid(Attr::Guid);
        SendToDust(dustEntities[i].Get(), hide.Cast<Messaging::Message>());
    }
    // progressFill and progressFrame are dropped, so a later BuildBar creates fresh ones.
    progressFill = nullptr;
    progressFrame = nullptr;
    itemEntity = nullptr;
    buttonsView = nullptr;
    needsSave = true;
    MiniGame::Finish();
    RefPtr<Q2DGameFeature::SetTask> task = Q2DGameFeature::SetTask::Create();
    task->visible = true;
    task->enabled = true;
    task->opened = false;
    Script::Partners::Send("InterfaceManager", task.Cast<Messaging::Message>());
}
