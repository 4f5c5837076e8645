// QuarvelWorldPlayScreenView: the screen shown while a level is played. It loads
// "playscreen.xml" and hands three of its windows to the child views that do the work: the
// buttons ("buttons"), the parts inventory bar ("parts") and the item inventory bar
// ("inventory"). Each child is created by its registered class name and skipped when that
// class is not linked in. It switches which inventory bar shows and runs the punishment
// cursor effect. Scene properties reach it as "QuarvelWorldPlayScreenView" (its children's
// elements) and as "ViewContainer" (particle effects on its windows).
#pragma once

#include <cstdint>

#include "coreui/elements/particleelement.h"
#include "foundation/core/ptr.h"
#include "foundation/core/singleton.h"
#include "foundation/util/array.h"
#include "foundation/util/snapshotwalk.h"
#include "foundation/util/sortedmap.h"
#include "foundation/util/string.h"
#include "scene2d/q2dparticleentity.h"
#include "screens/views/viewcontainer.h"
#include "script/partners/playscreenpartner.h"
#include "script/partners/viewcontainerpartner.h"

class QuarvelWorldPlayScreenView : public ViewContainer,
                                   public Script::PlayScreenPartner,
                                   public Script::ViewContainerPartner {
    VANTRIS_DECLARE_CLASS(QuarvelWorldPlayScreenView)
    VANTRIS_DECLARE_SINGLETON(QuarvelWorldPlayScreenView)
public:
    /// Inventory types: the name of the child views each shows.
    enum InventoryType : int32_t { Quest = 0, Secondary = 1, NoInventory = 2 };

    /// One child view: its registered class, its view name and the title of its window.
    struct ChildSpec {
        const char* className;
        const char* viewName;
        const char* windowTitle;
    };
    static const ChildSpec Children[3];

    QuarvelWorldPlayScreenView();
    ~QuarvelWorldPlayScreenView() override;

    /// "Quest" / "Secondary"; anything else is fatal ("Unknown inventory type!").
    static String InventoryTypeToString(int32_t type);
    static int32_t InventoryTypeFromString(const String& text);

    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    /// Loads the layout, builds the child views, hides.
    void OnActivate() override;
    void OnDeactivate() override;
    /// The "Quest" views show; then every child's OnLoad.
    void OnLoad() override;
    void OnSave() override;
    void OnResetGame() override;
    void Show() override;
    void Hide() override;
    void EnableInput() override;
    void DisableInput() override;
    /// Creates the child views whose classes exist.
    void CreateChildViews() override;
    /// Hands each child its window (taken out of the own windows) and activates it.
    void BindChildWindows() override;

    void SetInventoryType(int32_t type);
    int32_t GetInventoryType() const { return inventoryType_; }
    void ShowViewsOfType(int32_t type);
    void HideViewsOfType(int32_t type);
    /// The punishment on (cursor fades, "cursor_destroy" effect, sound) or off.
    void OnSetPunish(bool punish);

    const RefPtr<ViewManager>& GetButtonsView() const { return buttonsView_; }
    const RefPtr<ViewManager>& GetPartsInventoryView() const { return partsInventoryView_; }
    const RefPtr<ViewManager>& GetInventoryView() const { return inventoryView_; }
    const RefPtr<Q2D::Q2DParticleEntity>& GetPunishEffect() const { return punishEffect_; }
    const RefPtr<Q2D::Q2DParticleEntity>& GetRestoreEffect() const { return restoreEffect_; }

    // Script::PlayScreenPartner.
    RefPtr<Script::ScreenElement> FindViewElement(const String& viewName, const String& id) override;
    RefPtr<Core::RefCounted> NextViewWindow(const String& viewName) override;
    // Script::ViewContainerPartner.
    bool HasWindow(const String& windowId) const override;
    int32_t AddParticleEffect(const String& windowId, const String& effectName, const float2& position) override;
    bool IsEffectFinished(int32_t handle) const override;

private:
    RefPtr<Q2D::Q2DParticleEntity> CreateCursorEffect(const char* name);

    int32_t inventoryType_;
    RefPtr<ViewManager> buttonsView_;
    RefPtr<ViewManager> partsInventoryView_;
    RefPtr<ViewManager> inventoryView_;
    RefPtr<Q2D::Q2DParticleEntity> punishEffect_;
    RefPtr<Q2D::Q2DParticleEntity> restoreEffect_;
    SortedMap<int32_t, RefPtr<CoreUI::ParticleElement>> effects_;
    int32_t nextEffectHandle_;
    SnapshotWalk<RefPtr<ViewManager>> childWalk_;  // messages handed to the child views
};

VANTRIS_REGISTER_CLASS(QuarvelWorldPlayScreenView);
