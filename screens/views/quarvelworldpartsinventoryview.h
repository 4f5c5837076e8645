// QuarvelWorldPartsInventoryView: the play screen's "Quest" bar ("parts" window). It shows,
// for up to four composite items of the level, the pictograms of the parts still to find;
// a found part flies from the scene onto its pictogram, and when every part of an item is
// collected the parts leave and the complete item goes to the item inventory. A tooltip
// names the part under the mouse.
#pragma once

#include <cstdint>

#include "coreui/element.h"
#include "coreui/elements/text.h"
#include "foundation/core/ptr.h"
#include "foundation/util/array.h"
#include "foundation/util/guid.h"
#include "foundation/util/sortedmap.h"
#include "foundation/util/string.h"
#include "screens/views/viewmanager.h"

namespace Q2DGameFeature {
class StartAddingItemToInventoryMsg;
}
class QuarvelWorldInventoryView;

class QuarvelWorldPartsInventoryView : public ViewManager {
    VANTRIS_DECLARE_CLASS(QuarvelWorldPartsInventoryView)
public:
    /// A found part on its way into the bar (or landed: done).
    struct PartFlight {
        Guid guid;
        RefPtr<CoreUI::Element> item;        // the small picture that stays in the bar
        RefPtr<CoreUI::Element> bigPicture;  // the large picture that flies from the scene
        RefPtr<CoreUI::Element> trail;       // the "item_fly" effect that follows it
        int32_t done = 0;
        String name;
        String text;
    };
    static constexpr float FlightSeconds = 1.2f;

    QuarvelWorldPartsInventoryView();
    ~QuarvelWorldPartsInventoryView() override;

    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFrame() override;
    /// Rebuilds the bar from the level's tables and the carried items.
    void OnLoad() override;
    /// Lands the flights still under way.
    void OnSave() override;
    /// Before the inventory is written (the inventory manager's InventorySaving): lands the
    /// flights still under way, then the item bar records the items still flying to it.
    void LandBeforeInventorySave();
    void OnResetGame() override;
    void Show() override;

    void AttachToInventory();
    bool IsAttachedToInventory() const { return attachedToInventory_; }
    /// A non-draggable item picture of a 2D model (texture, rectangle and size of its box).
    virtual RefPtr<CoreUI::Element> CreateItemElement(const String& graphics);
    /// The place of the pictogram; false when the bar has none of that key.
    bool GetPictogramPosition(const String& key, float2& position) const;
    void AddPart(const Q2DGameFeature::StartAddingItemToInventoryMsg& msg);
    void AddCompleteItem(const Q2DGameFeature::StartAddingItemToInventoryMsg& msg);
    void StepFlights();
    void OnPartCollected(const String& part);
    void UpdateFoundIndicators();

    /// The composite item a part belongs to: the name cut at the first "_" found at or after
    /// its third-last character (the whole name when there is none there).
    static String BaseNameOf(const String& part);
    /// Whether no pictogram of the part's item is visible any more.
    bool AllPartsCollected(const String& part) const;

    /// Puts a pictogram into the bar (the level's table does this at load).
    void AddPictogram(const RefPtr<CoreUI::Element>& pictogram);
    /// Registers a complete item waiting for its parts (the level's item table at load).
    void AddWaitingCompleteItem(const String& base, const RefPtr<CoreUI::Element>& element, const String& text);
    void BuildSlotTable();

    const Array<PartFlight>& GetFlights() const { return flights_; }
    const SortedMap<String, RefPtr<CoreUI::Element>>& GetPictograms() const { return pictograms_; }
    const SortedMap<String, RefPtr<CoreUI::Element>>& GetCompleteItems() const { return completeItems_; }
    const SortedMap<int32_t, String>& GetSlotBases() const { return slotBases_; }
    const SortedMap<String, int32_t>& GetPartCounts() const { return partCounts_; }
    const RefPtr<CoreUI::Element>& GetTooltip() const { return tooltipBackground_; }
    const RefPtr<CoreUI::Text>& GetTooltipText() const { return tooltipText_; }

    void SetupTooltip();
    void UpdateTooltip();

private:
    RefPtr<CoreUI::Canvas> GetCanvas() const;
    RefPtr<CoreUI::Element> FindElement(const String& id) const;
    QuarvelWorldInventoryView* InventoryView() const;
    void StepFlight(PartFlight& flight);
    void RemovePartItems(const String& base);
    void HandOverCompleteItem(const String& base);
    int32_t SlotOfPictogram(const String& key) const;
    int32_t HiddenPictogramsOf(const String& base) const;
    void HideFoundIndicators();
    void ResetBar();
    void ClearBar();
    void LoadPictograms();
    void LoadItems();
    void RestoreCollectedParts();
    bool OfferHintToParts();

    SortedMap<int32_t, String> slotBases_;
    SortedMap<String, int32_t> partCounts_;
    bool attachedToInventory_;
    Array<PartFlight> flights_;
    SortedMap<String, RefPtr<CoreUI::Element>> pictograms_;
    SortedMap<String, RefPtr<CoreUI::Element>> completeItems_;
    SortedMap<String, String> completeTexts_;
    RefPtr<CoreUI::Element> tooltipBackground_;
    RefPtr<CoreUI::Text> tooltipText_;
    SortedMap<String, String> partTexts_;
};

VANTRIS_REGISTER_CLASS(QuarvelWorldPartsInventoryView);
