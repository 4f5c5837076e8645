// Q2DGameFeature::Q2DContainerProperty: groups scene entities (a shelf with its objects, a
// close-up with its contents) so that they are shown, hidden, enabled and disabled together.
// The container remembers each member's own visibility and enabled state; showing (enabling)
// the container gives every member its own state back, hiding (disabling) it hides (disables)
// them all without losing that state. Members report their own changes through their
// ContainedProperty. The states are stored in Entities, EntityStateVisible and
// EntityStateEnabled at every save. At the first activation with a positive depth the
// container adds its depth to its members' depth and keeps 0 itself.
//
// Only members that are already attached when the container activates get their state
// then: the container's category must come after its members' categories.
#pragma once

#include "foundation/util/guid.h"
#include "foundation/util/sortedmap.h"
#include "game/property.h"

namespace Q2DGraphicsFeature {
class SetVisibilityMsg;
}
namespace Actions {
class SetEnable;
}
namespace Q2DGameFeature {
class CheckEntityState;

class Q2DContainerProperty : public Game::Property {
    VANTRIS_DECLARE_CLASS(Q2DContainerProperty)

    Q2DContainerProperty();
    ~Q2DContainerProperty() override;

    void RegisterAcceptedMessages() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    void DeclareAttributes() override;
    /// Reads the members' states and applies the container's own visibility and enabled state.
    void OnActivate() override;
    void OnDeactivate() override;
    /// Writes the member lists back (not on the dress-room levels).
    void OnSave() override;

    /// A member's own change is remembered; the container's own change is applied to all.
    void ApplyVisibility(const Q2DGraphicsFeature::SetVisibilityMsg& msg);
    void ApplyEnabled(const Actions::SetEnable& msg);
    /// Answers the remembered state of a member and marks the query handled.
    virtual void AnswerEntityState(Q2DGameFeature::CheckEntityState& msg) const;

    const SortedMap<Guid, bool>& GetVisibleStates() const { return visibleStates; }
    const SortedMap<Guid, bool>& GetEnabledStates() const { return enabledStates; }

private:
    /// Adds the container's depth to every member once per world.
    void PushDepthIntoMembers();

    SortedMap<Guid, bool> visibleStates;
    SortedMap<Guid, bool> enabledStates;
    float containerDepth;
    bool depthApplied;
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::Q2DContainerProperty);
