/*
 * Owns the play screen as a singleton view container with up to three child views created by class
 * name, each bound to a window of the container's layout. Messages it does not handle itself go to
 * every child. MiniGameFinished and SetInventory switch which child is shown by comparing child
 * names with "Quest" or "Secondary", and SetPunish fades the mouse cursor and plays particle
 * effects on the world stage. It registers itself as a script partner under two names, letting
 * scripts find elements in a child's windows and start particle effects whose end they poll
 * through integer handles.
 */
#include "screens/views/quarvelworldplayscreenview.h"

#include "coreui/uimanager.h"
#include "foundation/core/debug.h"
#include "game/messages/q2dgamefeature/minigamefinished.h"
#include "game/messages/q2dgamefeature/minigamestarted.h"
#include "game/messages/q2dgamefeature/setinventory.h"
#include "game/messages/q2dgamefeature/setmap.h"
#include "game/messages/q2dgamefeature/setpunish.h"
#include "game/messages/q2dgamefeature/starteffect.h"
#include "game/messages/q2dgraphicsfeature/setvisibilitymsg.h"
#include "managers/cursormanager.h"
#include "scene2d/q2dgraphicsfeatureunit.h"
#include "scene2d/q2dstage.h"
#include "screens/interfacemanagerbase.h"
#include "screens/views/screenelementadapter.h"
#include "script/partners.h"

VANTRIS_IMPLEMENT_CLASS(QuarvelWorldPlayScreenView, "WOPI", ViewContainer)
VANTRIS_IMPLEMENT_SINGLETON(QuarvelWorldPlayScreenView)

const QuarvelWorldPlayScreenView::ChildSpec QuarvelWorldPlayScreenView::Children[3] = {
    {"QuarvelWorldPlayScreenButtons", "buttons", "buttons"},
    {"QuarvelWorldPartsInventoryView", "Quest", "parts"},
    {"QuarvelWorldInventoryView", "Inventory", "inventory"},
};

namespace {

// Partner names registered in OnActivate and removed in OnDeactivate only while they still point
// at this instance.
const char* const PartnerName = "QuarvelWorldPlayScreenView";
const char* const ContainerPartnerName = "ViewContainer";

}  // namespace

// Starting at NoInventory means the first SetInventoryType with a real type is never skipped, and
// handles start at 1 so AddParticleEffect can return 0 for failure.
QuarvelWorldPlayScreenView::QuarvelWorldPlayScreenView() : inventoryType_(NoInventory), nextEffectHandle_(1) {
    VANTRIS_CONSTRUCT_SINGLETON
}

QuarvelWorldPlayScreenView::~QuarvelWorldPlayScreenView() {
    // Only the registered instance clears the singleton slot, so destroying a second instance
    // leaves the first one's registration alone.
    if (singleton_ == this) {
        VANTRIS_DESTRUCT_SINGLETON
    }
}

String QuarvelWorldPlayScreenView::InventoryTypeToString(int32_t type) {
    // Only Quest and Secondary have names; any other value, NoInventory included, reports an
    // error.
    if (type == Quest) return String("Quest");
    if (type == Secondary) return String("Secondary");
    Error("Unknown inventory type!");
}

int32_t QuarvelWorldPlayScreenView::InventoryTypeFromString(const String& text) {
    if (text == "Quest") return Quest;
    if (text == "Secondary") return Secondary;
    Error("Unknown inventory type!");
}

// --- messages -----------------------------------------------------------------------------

void QuarvelWorldPlayScreenView::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (!msg.IsValid()) return;
    // These two are swallowed: they reach no child view.
    if (msg->CheckId(Q2DGameFeature::MiniGameStarted::Id) || msg->CheckId(Q2DGameFeature::SetMap::Id)) return;
    if (msg->CheckId(Q2DGameFeature::MiniGameFinished::Id)) {
        // The end of a mini-game always returns to the Quest views.
        SetInventoryType(Quest);
    } else if (msg->CheckId(Q2DGameFeature::SetInventory::Id)) {
        SetInventoryType(InventoryTypeFromString(static_cast<Q2DGameFeature::SetInventory*>(msg.Get())->inventoryName));
    } else if (msg->CheckId(Q2DGameFeature::SetPunish::Id)) {
        OnSetPunish(static_cast<Q2DGameFeature::SetPunish*>(msg.Get())->punish);
    } else {
        // Everything else, SetVisibilityMsg among it, is passed to each child view through
        // childWalk_.
        childWalk_.ForEach(GetChildViews(), [&](const RefPtr<ViewManager>& child) { child->HandleMessage(msg); });
    }
}

// --- life cycle ---------------------------------------------------------------------------

void QuarvelWorldPlayScreenView::OnActivate() {
    ViewContainer::OnActivate();
    // The children must exist before their windows are bound; BindChildWindows also activates each
    // child, and Hide then hides them all along with the container.
    CreateChildViews();
    BindChildWindows();
    Hide();
    RegisterMessage(Q2DGameFeature::MiniGameFinished::Id);
    RegisterMessage(Q2DGraphicsFeature::SetVisibilityMsg::Id);
    RegisterMessage(Q2DGameFeature::MiniGameStarted::Id);
    RegisterMessage(Q2DGameFeature::SetPunish::Id);
    Script::Partners::RegisterService(PartnerName, this);
    Script::Partners::RegisterService(ContainerPartnerName, this);
}

void QuarvelWorldPlayScreenView::OnDeactivate() {
    // A name that another service has registered since is left untouched.
    if (Script::Partners::Find(PartnerName) == this) Script::Partners::UnregisterService(PartnerName);
    if (Script::Partners::Find(ContainerPartnerName) == this) Script::Partners::UnregisterService(ContainerPartnerName);
    // Dropping the effect handles makes IsEffectFinished report every earlier handle as finished.
    effects_.Clear();
    ViewContainer::OnDeactivate();
    partsInventoryView_ = nullptr;
    inventoryView_ = nullptr;
}

void QuarvelWorldPlayScreenView::CreateChildViews() {
    // Pointers are reset first, so a class that is missing leaves its member null rather than
    // pointing at a view from an earlier activation.
    buttonsView_ = nullptr;
    partsInventoryView_ = nullptr;
    inventoryView_ = nullptr;
    Factory* factory = Factory::Instance();
    for (int32_t i = 0; i < 3; i++) {
        const ChildSpec& spec = Children[i];
        // The child views are optional: a build without one has a play screen without it.
        if (!factory->ClassExists(spec.className) || !factory->FindRtti(spec.className)->IsDerivedFrom(ViewManager::RTTI)) {
            continue;
        }
        RefPtr<ViewManager> child(static_cast<ViewManager*>(factory->Create(spec.className)));
        if (!child.IsValid()) continue;
        child->AddWindowName(spec.windowTitle);
        child->SetName(spec.viewName);
        if (i == 0) buttonsView_ = child;
        if (i == 1) partsInventoryView_ = child;
        if (i == 2) inventoryView_ = child;
        AddChildView(child);
    }
}

void QuarvelWorldPlayScreenView::BindChildWindows() {
    // A layout that gave no windows at all was reported by its reader: one message is enough.
    const bool layoutGaveWindows = !ownWindows_.IsEmpty();
    const Array<RefPtr<ViewManager>> children = GetChildViews();
    for (const RefPtr<ViewManager>& child : children) {
        // Each child gets the next window name given to it in CreateChildViews; an empty name or a
        // missing window leaves it windowless, but it is still activated.
        const String title = child->NextWindowName();
        RefPtr<CoreUI::Window> window = title.IsEmpty() ? RefPtr<CoreUI::Window>() : FindWindow(title);
        if (window.IsValid()) {
            child->AddWindow(window);
        } else if (layoutGaveWindows) {
            Warning("playscreen: the layout '%s' has no window '%s' for the view '%s'.\n", GetLayoutFile().AsCharPtr(),
                    title.AsCharPtr(), child->GetName().AsCharPtr());
        }
        child->OnActivate();
        if (window.IsValid()) {
            const int32_t index = ownWindows_.FindIndex(window);
            // A bound window is taken out of the container's own list so it belongs to the child
            // alone.
            if (index != -1) ownWindows_.EraseIndex(index);
        }
    }
}

void QuarvelWorldPlayScreenView::OnLoad() {
    // The type is set directly, without hiding the previous type's views, and the Quest views are
    // shown before the children load.
    inventoryType_ = Quest;
    ShowViewsOfType(Quest);
    const Array<RefPtr<ViewManager>> children = GetChildViews();
    for (const RefPtr<ViewManager>& child : children) child->OnLoad();
}

void QuarvelWorldPlayScreenView::OnSave() {
    for (const RefPtr<ViewManager>& child : GetChildViews()) child->OnSave();
}

void QuarvelWorldPlayScreenView::OnResetGame() {
    for (const RefPtr<ViewManager>& child : GetChildViews()) child->OnResetGame();
    Hide();
}

void QuarvelWorldPlayScreenView::Show() {
    // Children are shown explicitly, before the container's own Show.
    if (buttonsView_.IsValid()) buttonsView_->Show();
    if (partsInventoryView_.IsValid()) partsInventoryView_->Show();
    if (inventoryView_.IsValid()) inventoryView_->Show();
    ViewContainer::Show();
}

void QuarvelWorldPlayScreenView::Hide() {
    for (const RefPtr<ViewManager>& child : GetChildViews()) child->Hide();
    if (buttonsView_.IsValid() && !buttonsView_->GetWindows().IsEmpty()) {
        RefPtr<CoreUI::Window> window = buttonsView_->NextWindow();
        if (window.IsValid() && window->GetCanvas().IsValid()) {
            // Besides hiding every child, the switchlevel_tooltip in the buttons view's next
            // window is hidden.
            RefPtr<CoreUI::Element> tooltip = window->GetCanvas()->FindChildById("switchlevel_tooltip");
            if (tooltip.IsValid()) tooltip->SetVisible(false);
        }
    }
    ViewContainer::Hide();
}

void QuarvelWorldPlayScreenView::EnableInput() {
    for (const RefPtr<ViewManager>& child : GetChildViews()) child->EnableInput();
}

void QuarvelWorldPlayScreenView::DisableInput() {
    for (const RefPtr<ViewManager>& child : GetChildViews()) child->DisableInput();
}

// --- inventory type -----------------------------------------------------------------------

void QuarvelWorldPlayScreenView::SetInventoryType(int32_t type) {
    // Example: going from Quest to Secondary hides children named Quest and shows those named
    // Secondary; asking for the current type changes nothing.
    if (type == inventoryType_) return;
    HideViewsOfType(inventoryType_);
    ShowViewsOfType(type);
    inventoryType_ = type;
}

void QuarvelWorldPlayScreenView::ShowViewsOfType(int32_t type) {
    const String name = InventoryTypeToString(type);
    for (const RefPtr<ViewManager>& child : GetChildViews()) {
        if (child->GetName() == name) child->Show();
    }
}

void QuarvelWorldPlayScreenView::HideViewsOfType(int32_t type) {
    // NoInventory has no name to match, so a switch away from it hides nothing.
    if (type == NoInventory) return;
    const String name = InventoryTypeToString(type);
    for (const RefPtr<ViewManager>& child : GetChildViews()) {
        if (child->GetName() == name) child->Hide();
    }
}

// --- punishment ---------------------------------------------------------------------------

RefPtr<Q2D::Q2DParticleEntity> QuarvelWorldPlayScreenView::CreateCursorEffect(const char* name) {
    RefPtr<Q2D::Q2DParticleEntity> effect = Q2D::Q2DParticleEntity::Create();
    float2 mouse(0.0f, 0.0f);
    if (CoreUI::UIManager::HasInstance()) mouse = CoreUI::UIManager::Instance()->GetMousePixelPosition();
    matrix44 transform;
    // The effect sits 20 pixels right of and below the mouse at a fixed depth; without a UI
    // manager it is placed at (20, 20).
    transform.set_position(float4(mouse.x() + 20.0f, mouse.y() + 20.0f, 4001000.0f, 1.0f));
    effect->SetTransform(transform);
    effect->SetEffectName(name);
    effect->repeat = false;
    effect->positionMode = true;
    effect->dirty = true;
    // Attached only when a world stage exists, but returned either way so the caller keeps a
    // reference.
    if (Q2DGraphicsFeatureUnit::HasInstance() && Q2DGraphicsFeatureUnit::Instance()->GetWorldStage().IsValid()) {
        Q2DGraphicsFeatureUnit::Instance()->GetWorldStage()->AttachEntity(effect.Cast<Q2D::Q2DEntity>());
    }
    return effect;
}

void QuarvelWorldPlayScreenView::OnSetPunish(bool punish) {
    RefPtr<CoreUI::Element> cursor;
    if (CursorManager::HasInstance()) cursor = CursorManager::Instance()->GetCursorElement();
    if (punish) {
        if (cursor.IsValid()) {
            const float4 colour = cursor->GetColor();
            RefPtr<CoreUI::UIAnimator> fade = CoreUI::UIAnimator::Create();
            // The cursor's alpha fades to 0 over one second while its colour stays, and the
            // cursor_destroy effect plays at the mouse.
            fade->SetColor(colour, float4(colour.x(), colour.y(), colour.z(), 0.0f), 1.0f);
            fade->SetAlphaFade(true);
            cursor->animator = fade;
        }
        punishEffect_ = CreateCursorEffect("cursor_destroy");
        if (CursorManager::HasInstance()) CursorManager::Instance()->SetPunishFlag(true);
        RefPtr<Q2DGameFeature::StartEffect> sound = Q2DGameFeature::StartEffect::Create();
        sound->name = "punish_user";
        sound->loop = false;
        Script::Partners::Send("SoundManager", sound.Cast<Messaging::Message>());
        return;
    }
    // The destroy effect is removed from the stage only while it is still attached.
    if (punishEffect_.IsValid() && punishEffect_->IsAttached()) {
        if (Q2DGraphicsFeatureUnit::HasInstance() && Q2DGraphicsFeatureUnit::Instance()->GetWorldStage().IsValid()) {
            Q2DGraphicsFeatureUnit::Instance()->GetWorldStage()->RemoveEntity(punishEffect_.Cast<Q2D::Q2DEntity>());
        }
    }
    if (cursor.IsValid()) {
        const float4 colour = cursor->GetColor();
        // The cursor's alpha is set back to 1 at once, and restoreEffect_ keeps the cursor_create
        // effect referenced.
        cursor->SetColor(float4(colour.x(), colour.y(), colour.z(), 1.0f));
    }
    restoreEffect_ = CreateCursorEffect("cursor_create");
    punishEffect_ = nullptr;
    if (CursorManager::HasInstance()) CursorManager::Instance()->SetPunishFlag(false);
}

// --- partners -----------------------------------------------------------------------------

RefPtr<Script::ScreenElement> QuarvelWorldPlayScreenView::FindViewElement(const String& viewName, const String& id) {
    // Searches the named child's windows in order and wraps the first element with the id in a
    // ScreenElementAdapter; null when the view or the id is missing.
    RefPtr<ViewManager> view = FindChildView(viewName);
    if (!view.IsValid()) return RefPtr<Script::ScreenElement>();
    for (const RefPtr<CoreUI::Window>& window : view->GetWindows()) {
        if (!window->GetCanvas().IsValid()) continue;
        RefPtr<CoreUI::Element> element = window->GetCanvas()->FindChildById(id);
        if (element.IsValid()) return RefPtr<Script::ScreenElement>(new ScreenElementAdapter(element));
    }
    return RefPtr<Script::ScreenElement>();
}

RefPtr<Core::RefCounted> QuarvelWorldPlayScreenView::NextViewWindow(const String& viewName) {
    RefPtr<ViewManager> view = FindChildView(viewName);
    if (!view.IsValid()) return RefPtr<Core::RefCounted>();
    // Null when the view is missing; otherwise whatever NextWindow gives, passed on as a
    // RefCounted.
    RefPtr<CoreUI::Window> window = view->NextWindow();
    return RefPtr<Core::RefCounted>(window.Get());
}

bool QuarvelWorldPlayScreenView::HasWindow(const String& windowId) const { return FindWindow(windowId).IsValid(); }

int32_t QuarvelWorldPlayScreenView::AddParticleEffect(const String& windowId, const String& effectName,
                                                      const float2& position) {
    RefPtr<CoreUI::Window> window = FindWindow(windowId);
    // Returns 0, never a valid handle, when the window or its canvas is missing.
    if (!window.IsValid() || !window->GetCanvas().IsValid()) return 0;
    RefPtr<CoreUI::ParticleElement> effect = CoreUI::ParticleElement::Create();
    effect->SetEffectName(effectName);
    effect->SetLoop(false);
    effect->SetPosition(position);
    window->GetCanvas()->AddChild(effect.Cast<CoreUI::Element>());
    // Handles increase by one per effect and are never reset, so within the container's lifetime a
    // handle is not reused.
    const int32_t handle = nextEffectHandle_++;
    effects_.Add(handle, effect);
    return handle;
}

bool QuarvelWorldPlayScreenView::IsEffectFinished(int32_t handle) const {
    const int32_t index = effects_.FindIndex(handle);
    // An unknown handle, including 0 and those dropped at deactivation, counts as finished; a
    // known one counts as finished once the effect reports so or is no longer registered.
    if (index == -1) return true;
    const RefPtr<CoreUI::ParticleElement>& effect = effects_.ValueAtIndex(index);
    return effect->IsFinished() || !effect->IsRegistered();
}
