/*
 * Groups the member entities listed in Entities and relays the container's show, enable and shift
 * requests to them. Activation reads the remembered visible and enabled flag of each member into
 * two Guid-keyed maps, then applies the container's own Q2DVisible and Q2DEnabled through the same
 * paths that messages use, then pushes the container's depth into the members once. A member
 * reports its own changes with a message carrying its Guid, which only updates the maps. Saving
 * writes the maps back beside the list of members that still exist, and CheckEntityState queries
 * read a member's remembered flags.
 */
#include "properties/q2dcontainerproperty.h"

#include "db/attr/attributes.h"
#include "game/entity.h"
#include "game/entitymanager.h"
#include "game/messages/basegamefeature/updatetransform.h"
#include "game/messages/q2dgamefeature/checkentitystate.h"
#include "game/messages/q2dgraphicsfeature/pridemovexy.h"
#include "game/messages/q2dgraphicsfeature/setvisibilitymsg.h"
#include "script/actions/setenable.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::Q2DContainerProperty, "CONT", Game::Property)

namespace Q2DGameFeature {

namespace {

// On these levels the stored member lists are kept as they were loaded.
const char* const KeepListsLevelMark = "dress_room_";

// Without an entity manager, or without an entity of that Guid, the result is null and callers
// skip the member.
RefPtr<Game::Entity> FindEntity(const Guid& guid) {
    if (!EntityManager::HasInstance()) return nullptr;
    return EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, guid));
}

/// Fills the map from the member Guids and their "1"/"0" flags; a missing flag or any other
/// text records nothing for that member.
void ReadStates(const Array<String>& members, const String& flagText, SortedMap<Guid, bool>& states) {
    // An empty flag list leaves this map empty, so no member is relayed this state and saving
    // writes 0 for every member.
    if (flagText.IsEmpty()) return;
    const Array<String> flags = flagText.Tokenize(";", ' ');
    for (int32_t i = 0; i < members.Size() && i < flags.Size(); i++) {
        // Example: members A;B;C with flags 1;x record A as true, skip B, and leave C absent.
        if (flags[i] != "1" && flags[i] != "0") continue;
        const Guid member = Guid::FromString(members[i].AsCharPtr());
        const bool state = flags[i] == "1";
        // A Guid listed twice keeps its later flag.
        if (states.Contains(member)) {
            states[member] = state;
        } else {
            states.Add(member, state);
        }
    }
}

bool Remembered(const SortedMap<Guid, bool>& states, const Guid& member) {
    return states.Contains(member) && states[member];
}

}  // namespace

Q2DContainerProperty::Q2DContainerProperty() : containerDepth(0.0f), depthApplied(false) {}

Q2DContainerProperty::~Q2DContainerProperty() = default;

void Q2DContainerProperty::RegisterAcceptedMessages() {
    RegisterMessage(Q2DGraphicsFeature::SetVisibilityMsg::Id);
    RegisterMessage(Actions::SetEnable::Id);
    RegisterMessage(Q2DGraphicsFeature::PrideMoveXY::Id);
    RegisterMessage(Q2DGameFeature::CheckEntityState::Id);
    Game::Property::RegisterAcceptedMessages();
}

void Q2DContainerProperty::DeclareAttributes() { Game::Property::DeclareAttributes(); }

void Q2DContainerProperty::OnActivate() {
    Game::Property::OnActivate();
    Game::Entity* entity = GetEntity().Get();
    const String memberText = entity->GetString(Attr::Entities);
    if (!memberText.IsEmpty()) {
        // Entities holds the member Guids as text separated by ';'.
        const Array<String> members = memberText.Tokenize(";", ' ');
        ReadStates(members, entity->GetString(Attr::EntityStateVisible), visibleStates);
        ReadStates(members, entity->GetString(Attr::EntityStateEnabled), enabledStates);
    }
    const Guid own = entity->GetGuid(Attr::Guid);

    // The container's own state goes through the message handlers, so at activation each member
    // gets its stored flag combined with the container's state by AND.
    RefPtr<Q2DGraphicsFeature::SetVisibilityMsg> visibility = Q2DGraphicsFeature::SetVisibilityMsg::Create();
    visibility->guid = own;
    visibility->visible = entity->GetBool(Attr::Q2DVisible);
    ApplyVisibility(*visibility);

    RefPtr<Actions::SetEnable> enable = Actions::SetEnable::Create();
    enable->SetTarget(own);
    enable->state = entity->GetBool(Attr::Q2DEnabled);
    ApplyEnabled(*enable);

    // This runs after the maps are filled, since only members keyed in visibleStates are moved.
    PushDepthIntoMembers();
}

void Q2DContainerProperty::PushDepthIntoMembers() {
    Game::Entity* entity = GetEntity().Get();
    matrix44 transform = entity->GetMatrix44(Attr::Transform);
    float4 position = transform.get_position();
    // Example: a container at z = 5 and a member at z = 2 put the member at z = 7, and the
    // container's stored z then becomes 0.
    containerDepth = position.z();
    // A depth of zero or below moves nothing, and neither does a second call on the same object,
    // because depthApplied is never cleared.
    if (containerDepth <= 0.0f || depthApplied) return;
    for (int32_t i = 0; i < visibleStates.Size(); i++) {
        RefPtr<Game::Entity> member = FindEntity(visibleStates.KeyAtIndex(i));
        if (!member.IsValid()) continue;
        matrix44 memberTransform = member->GetMatrix44(Attr::Transform);
        float4 memberPosition = memberTransform.get_position();
        memberPosition.z() += containerDepth;
        memberTransform.set_position(memberPosition);
        RefPtr<BaseGameFeature::UpdateTransform> update = BaseGameFeature::UpdateTransform::Create();
        update->SetMatrix(memberTransform);
        // The new matrix reaches the member as an UpdateTransform message, so the member's own
        // properties handle it.
        member->GetDispatcher()->HandleMessage(update.Cast<Messaging::Message>());
    }
    depthApplied = true;
    // The stored depth becomes 0, so a later activation of this world pushes nothing more.
    position.z() = 0.0f;
    transform.set_position(position);
    entity->SetMatrix44(Attr::Transform, transform);
}

void Q2DContainerProperty::OnDeactivate() {
    Game::Property::OnDeactivate();
    // The maps are rebuilt from the attributes on the next activation.
    visibleStates.Clear();
    enabledStates.Clear();
}

void Q2DContainerProperty::OnSave() {
    Game::Property::OnSave();
    Game::Entity* entity = GetEntity().Get();
    if (entity->GetString(Attr::Level_).FindStringIndex(KeepListsLevelMark) != -1) return;
    String members;
    String visible;
    String enabled;
    const Array<String> oldMembers = entity->GetString(Attr::Entities).Tokenize(";", ' ');
    // Each surviving member adds one entry to all three lists, so the lists keep the same length
    // and order.
    for (int32_t i = 0; i < oldMembers.Size(); i++) {
        const Guid guid = Guid::FromString(oldMembers[i].AsCharPtr());
        RefPtr<Game::Entity> member = FindEntity(guid);
        // Members that are gone leave the lists.
        if (!member.IsValid()) continue;
        members.Append(oldMembers[i]);
        members.Append(";");
        // A member is saved as 1 only if it has the column and its remembered flag is true. A
        // member absent from the map writes 0.
        visible.Append(member->HasAttr(Attr::Q2DVisible) && Remembered(visibleStates, guid) ? "1;" : "0;");
        enabled.Append(member->HasAttr(Attr::Q2DEnabled) && Remembered(enabledStates, guid) ? "1;" : "0;");
    }
    entity->SetString(Attr::EntityStateVisible, visible);
    entity->SetString(Attr::EntityStateEnabled, enabled);
    entity->SetString(Attr::Entities, members);
}

void Q2DContainerProperty::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (msg->CheckId(Q2DGraphicsFeature::SetVisibilityMsg::Id)) {
        ApplyVisibility(*static_cast<const Q2DGraphicsFeature::SetVisibilityMsg*>(msg.Get()));
    } else if (msg->CheckId(Actions::SetEnable::Id)) {
        ApplyEnabled(*static_cast<const Actions::SetEnable*>(msg.Get()));
    } else if (msg->CheckId(Q2DGraphicsFeature::PrideMoveXY::Id)) {
        // The shift reaches only members keyed in visibleStates; members found only in
        // enabledStates are not moved.
        for (int32_t i = 0; i < visibleStates.Size(); i++) {
            RefPtr<Game::Entity> member = FindEntity(visibleStates.KeyAtIndex(i));
            if (member.IsValid()) member->GetDispatcher()->HandleMessage(msg);
        }
    } else if (msg->CheckId(Q2DGameFeature::CheckEntityState::Id)) {
        AnswerEntityState(*static_cast<Q2DGameFeature::CheckEntityState*>(msg.Get()));
    } else {
        Game::Property::HandleMessage(msg);
    }
}

void Q2DContainerProperty::ApplyVisibility(const Q2DGraphicsFeature::SetVisibilityMsg& msg) {
    // A message without a valid Guid is ignored.
    if (!msg.guid.IsValid()) return;
    Game::Entity* entity = GetEntity().Get();
    if (msg.guid != entity->GetGuid(Attr::Guid)) {
        // A member reports its own change.
        if (visibleStates.Contains(msg.guid)) visibleStates[msg.guid] = msg.visible;
        return;
    }
    // Members that ask whether their container is shown (texts) must see it shown while
    // they are told to hide: the attribute changes before a show and after a hide.
    if (msg.visible) entity->SetBool(Attr::Q2DVisible, true);
    for (int32_t i = 0; i < visibleStates.Size(); i++) {
        RefPtr<Q2DGraphicsFeature::SetVisibilityMsg> toMember = Q2DGraphicsFeature::SetVisibilityMsg::Create();
        // A member is shown only when the container is shown and its flag is true. A hide hides
        // every member, but the flags stay, so the next show restores them.
        toMember->visible = msg.visible && visibleStates.ValueAtIndex(i);
        toMember->extra = 1;
        RefPtr<Game::Entity> member = FindEntity(visibleStates.KeyAtIndex(i));
        if (member.IsValid()) member->GetDispatcher()->HandleMessage(toMember.Cast<Messaging::Message>());
    }
    if (!msg.visible) entity->SetBool(Attr::Q2DVisible, false);
}

void Q2DContainerProperty::ApplyEnabled(const Actions::SetEnable& msg) {
    const Guid& target = msg.GetEntityGuid();
    if (!target.IsValid()) return;
    Game::Entity* entity = GetEntity().Get();
    if (target != entity->GetGuid(Attr::Guid)) {
        if (enabledStates.Contains(target)) enabledStates[target] = msg.state;
        return;
    }
    // Unlike visibility, Q2DEnabled is written before the members are told, both when enabling and
    // when disabling.
    entity->SetBool(Attr::Q2DEnabled, msg.state);
    for (int32_t i = 0; i < enabledStates.Size(); i++) {
        RefPtr<Actions::SetEnable> toMember = Actions::SetEnable::Create();
        toMember->SetTarget(enabledStates.KeyAtIndex(i));
        // The same AND as for visibility: a disabled container disables every member, and its
        // flags decide again on the next enable.
        toMember->state = msg.state && enabledStates.ValueAtIndex(i);
        toMember->isInternal = true;
        RefPtr<Game::Entity> member = FindEntity(enabledStates.KeyAtIndex(i));
        if (member.IsValid()) member->GetDispatcher()->HandleMessage(toMember.Cast<Messaging::Message>());
    }
}

void Q2DContainerProperty::AnswerEntityState(Q2DGameFeature::CheckEntityState& msg) const {
    const bool knowsVisible = visibleStates.Contains(msg.entityGuid);
    const bool knowsEnabled = enabledStates.Contains(msg.entityGuid);
    // An unknown member leaves the message unhandled and its fields untouched.
    if (!knowsVisible && !knowsEnabled) return;
    // Only the fields this container knows are filled; the other keeps the value the sender set.
    if (knowsVisible) msg.visible = visibleStates[msg.entityGuid];
    if (knowsEnabled) msg.enabled = enabledStates[msg.entityGuid];
    msg.SetHandled();
}

}  // namespace Q2DGameFeature
