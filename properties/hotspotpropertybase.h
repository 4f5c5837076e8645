// HotSpotPropertyBase: the logic of a hotspot, a scene entity that wants items. An item
// dropped on it (from the inventory or a dragged scene object) is accepted when it or its
// container is wanted and not yet placed, and refused otherwise with a sound and a message.
// It answers clicks with a text message, shows a particle while the mouse is over it, plays
// a hint particle on Q2DGameFeature::HighLight and, with a Link, is active and visible only
// while the linked entity (a drawer) is away from its start position.
//
// Partners of later libraries are reached by name through Script::Partners and skipped
// when absent: "ConfigManager", "SoundManager", "InventoryManager", "MessageManager"
// (Script::MessageWindowPartner) and "MiniGamesManager" (Script::MiniGamesPartner); a used
// item leaves the pointer through the scene's partners. Not registered: the registered hotspot is
// Q2DGameFeature::Q2DHotSpotProperty.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/util/array.h"
#include "foundation/util/guid.h"
#include "foundation/util/string.h"
#include "game/property.h"
#include "scene2d/q2dparticleentity.h"
#include "scene2d/q2dtext.h"

namespace Q2DGameFeature {
class HotSpotFeeded;
}
namespace Q2DInputFeature {
class Drop;
}

class HotSpotPropertyBase : public Game::Property {
public:
    HotSpotPropertyBase();
    ~HotSpotPropertyBase() override;

    void RegisterAcceptedMessages() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    /// Q2DTargetScreen and HotSpotFeeded.
    void DeclareAttributes() override;
    /// The begin-frame list.
    void RegisterFrameCallbacks() override;
    /// Hides the hotspot's picture, builds the particles and reads the wanted and placed items.
    void OnActivate() override;
    void OnDeactivate() override;
    /// Replays the placed items (without sound) to the inventory and the entity.
    void OnLoad() override;
    /// Ends finished particles, follows the hotspot with the mouse-in particle and attaches
    /// to the linked entity once it exists.
    void OnBeginFrame() override;

    virtual void PlayPlacedRightEffect(Q2DGameFeature::HotSpotFeeded& msg);
    virtual void OnMouseIn();
    virtual void OnMouseOut();
    virtual void SetEntityVisible(bool visible);
    virtual void OnSetEnable(bool state);
    virtual void OnSetVisible();
    virtual void OnItemDropped(Q2DInputFeature::Drop& msg);
    virtual void ShowClickMessage();
    virtual void RejectDroppedItem(const Q2DInputFeature::Drop& msg);
    virtual void ShowWrongPlacedMessage(const Messaging::Message& msg);
    virtual void OnHighLight(Messaging::Message& msg);
    /// Creates and places a fresh mouse-in particle (not attached).
    virtual void StartMouseInParticle();
    /// Creates and places a fresh hint particle (not attached).
    virtual void StartHintParticle();
    virtual void ShowMouseInParticle(bool show);
    virtual void ShowHintParticle(bool show);

    void CreateItemPlacedParticle();
    void ShowItemPlacedParticle(bool show);
    /// GUID texts separated by ";" as Guids (a text that is no GUID gives the nil Guid).
    static Array<Guid> ParseGuidList(const String& text);
    /// GUID texts joined by ";".
    static String JoinGuidList(const Array<Guid>& list);
    void AnswerFindItemsHotspot(Messaging::Message& msg);
    /// Enables and shows (or disables and hides) the hotspot, unless the level has mini-games.
    void ApplyLinkedState(bool state);

    const Array<Guid>& GetItemsToBeFed() const { return itemsToBeFed; }
    const Array<Guid>& GetItemsAlreadyFed() const { return itemsAlreadyFed; }
    bool IsFed() const { return isFed; }
    bool IsLinkAttached() const { return isLinkAttached; }
    float GetMouseInState() const { return mouseInState; }
    const RefPtr<Q2D::Q2DParticleEntity>& GetItemPlacedParticle() const { return itemPlacedParticle; }
    const RefPtr<Q2D::Q2DParticleEntity>& GetMouseInParticle() const { return mouseInParticle; }
    const RefPtr<Q2D::Q2DParticleEntity>& GetHintParticle() const { return hintParticle; }
    const RefPtr<Q2D::Q2DText>& GetPopupTextEntity() const { return popupTextEntity; }

protected:
    /// A fresh play-once particle of the effect at the centre of the hotspot's input area,
    /// `lift` in front of the hotspot.
    RefPtr<Q2D::Q2DParticleEntity> MakeParticle(const String& effect, float lift) const;
    /// Places the particle at the centre of the hotspot's input area.
    void PlaceAtCentre(Q2D::Q2DParticleEntity* particle, float lift) const;
    static void Attach(const RefPtr<Q2D::Q2DParticleEntity>& particle);
    static void Detach(const RefPtr<Q2D::Q2DParticleEntity>& particle);
    /// The configuration's value of the key, or the default when the key is absent.
    static String ConfigString(const char* section, const char* key, const char* fallback);
    static void PlaySound(const String& name);
    bool IsEnabled() const;
    String EntityName() const;

    float popupFadeTime;
    Array<Guid> itemsToBeFed;
    Array<Guid> itemsAlreadyFed;
    bool isFed;
    RefPtr<Q2D::Q2DParticleEntity> itemPlacedParticle;
    RefPtr<Q2D::Q2DParticleEntity> mouseInParticle;
    RefPtr<Q2D::Q2DParticleEntity> hintParticle;
    RefPtr<Q2D::Q2DText> popupTextEntity;
    float mouseInState;
    bool useMouseInParticle;
    String popupText;
    bool hasLink;
    Guid linkGuid;
    bool isLinkAttached;
    Guid ownGuid;
    bool isDraggingInInterface;
};
