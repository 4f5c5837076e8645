/*
 * Runs a mini-game with no board. On start it shows the entity among the Items GUIDs whose name is
 * "drag_item" and keeps it out of input. Each frame it moves that entity to the mouse while it is
 * visible. All entity, input and panel access goes through ShakeGameSupport; a skip click or a
 * script's finish hides the item and ends the game.
 */
#include "minigames/drag.h"

#include "db/attr/attributes.h"
#include "db/database.h"
#include "db/reader.h"
#include "foundation/core/debug.h"
#include "game/messages/q2dgamefeature/skipclicked.h"
#include "minigames/shakegamesupport.h"

VANTRIS_IMPLEMENT_CLASS(Drag, "DRAG", MiniGame)

using Support = ShakeGameSupport;

Drag::Drag() = default;

Drag::~Drag() = default;

// Every GUID is checked, so if several entities are named "drag_item" each is shown and the last
// becomes the item; GUIDs with no entity are passed over.
void Drag::FindItem(bool show) {
    for (int32_t i = 0; i < itemGuids.Size(); i++) {
        RefPtr<Game::Entity> entity = Support::FindByGuid(itemGuids[i]);
        if (!entity.IsValid() || Support::NameOf(entity.Get()) != "drag_item") continue;
        if (show) Support::SetVisibility(entity.Get(), true);
        itemEntity = entity;
    }
}

void Drag::Start() {
    MiniGame::Start();
    FindItem(true);
    Support::ExcludeFromInput(itemEntity);
    Support::SetInfo(false);
    Support::ClearCursorItem();
}

void Drag::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (msg->CheckId(Q2DGameFeature::SkipClicked::Id)) Finish();
}

void Drag::OnFrame() {
    if (!Support::IsVisible(itemEntity.Get())) return;
    Support::FollowMouse(itemEntity.Get(), Support::MousePosition(), true);
}

void Drag::OnLevelLoaded() {
    // A level load finds the item without showing it, and whether a start was pending is handed on
    // to SetSkip.
    const bool pending = TakeStartPending();
    FindItem(false);
    Support::ExcludeFromInput(itemEntity);
    Support::SetSkip(true, false, pending);
}

void Drag::Reset() {
    MiniGame::Reset();
    itemEntity = nullptr;
}

void Drag::LoadFromDb(const RefPtr<Db::Reader>& reader) {
    MiniGame::LoadFromDb(reader);
    const Array<Guid> guids = ParseGuidList(reader->GetString(Attr::Items));
    for (int32_t i = 0; i < guids.Size(); i++) {
        if (!guids[i].IsValid()) {
            Warning("Drag '%s': an entry of its Items is not a GUID; skipped.\n", name.AsCharPtr());
            continue;
        }
        itemGuids.Append(guids[i]);
    }
}

void Drag::Finish() {
    if (itemEntity.IsValid()) {
        Support::SetVisibility(itemEntity.Get(), false);
        itemEntity = nullptr;
    }
    MiniGame::Finish();
}
