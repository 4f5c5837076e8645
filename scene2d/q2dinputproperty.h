// Q2DInputFeature::Q2DInputProperty: makes a scene entity take part in mouse input. It
// declares the attributes the input manager's hit test reads (Q2DEnabled, Q2DInputSize,
// Q2DInputClickMask, IsDropTarget) and carries out the script's enable and disable
// commands for its entity, so that an item inside a disabled container stays disabled.
//
// The enable command is the script system's "Actions::SetEnable" message; the script
// library registers the reader of its flag with SetEnableFlagReader. The command is
// handed on to the interface manager ("InterfaceManagerBase") when one is attached.
#pragma once

#include "db/attr/attributes.h"
#include "game/attrcolumn.h"
#include "game/property.h"

namespace Q2DInputFeature {

class Q2DInputProperty : public Game::Property {
    VANTRIS_DECLARE_CLASS(Q2DInputProperty)

    /// Reads the enable flag of an "Actions::SetEnable" message.
    using EnableFlagReader = bool (*)(const Messaging::Message* msg);

    Q2DInputProperty();
    ~Q2DInputProperty() override;

    void RegisterAcceptedMessages() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    void DeclareAttributes() override;

    /// Enables (unless the entity's container is disabled) or disables the entity. Inline:
    /// a game enables and disables its pieces again and again.
    void ApplyEnable(bool enable) {
        Game::Entity* entity = GetEntity().Get();
        // Enabling obeys a container; a row last found without one needs no look-up.
        if (enable && !noContainer_.Holds(entity) && !ContainerAllowsEnable(entity)) return;
        enabledColumn_.SetBool(entity, enable);
    }
    /// What an enable command carrying `enable` does to the entity (the flag as the
    /// registered reader reads it; on without a reader), short of handing it to a view.
    void ApplyEnableCommand(bool enable) { ApplyEnable(enableFlagReader_ != nullptr ? enable : true); }

    static void SetEnableFlagReader(EnableFlagReader reader);

private:
    static inline EnableFlagReader enableFlagReader_ = nullptr;

    /// The messages other than the enable command (kept out of its path).
    [[gnu::noinline]] void HandleOtherMessage(const RefPtr<Messaging::Message>& msg);
    [[gnu::noinline]] static void SendToInterfaceManager(const RefPtr<Messaging::Message>& msg);

    /// Whether enabling may set the flag: not inside a disabled container.
    [[gnu::noinline]] bool ContainerAllowsEnable(Game::Entity* entity);

    /// The entity's row as last found without a container (no Container column, or a nil
    /// Guid in it). Enabling a piece again and again then needs no look-up while its table
    /// keeps its rows and columns (the row change count) and its Container cells (their
    /// write count).
    struct NoContainerRow {
        uint64_t serial = 0;  // the table's; 0 (no table's) while nothing is kept
        uint64_t rowChanges = 0;
        uint64_t containerWrites = 0;
        int32_t row = -1;
        int32_t column = -1;  // the Container column, -1 for none
        bool Holds(const Game::Entity* entity) const {
            const Db::ValueTable* table = entity->GetValueTable().Get();
            return table != nullptr && table->GetSerial() == serial && table->GetRowChangeCount() == rowChanges &&
                   entity->GetRow() == row && (column == -1 || table->GetColumnWriteCount(column) == containerWrites);
        }
        void Note(const Game::Entity* entity, int32_t containerColumn);
    };

    // Every enable message writes the flag: its column (and the container's) is kept.
    Game::AttrColumn enabledColumn_{Attr::Q2DEnabled};
    Game::AttrColumn containerColumn_{Attr::Container};
    NoContainerRow noContainer_;
};

}  // namespace Q2DInputFeature

VANTRIS_REGISTER_CLASS(Q2DInputFeature::Q2DInputProperty);
