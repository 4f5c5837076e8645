// DirectShowEnable: the script's show, hide and enable commands (Actions::SetVisible,
// SetHidden, SetEnable) for one entity, carried out by calling its graphics and input
// properties: no message is built or dispatched. A game that shows and enables the same
// pieces again and again (the pair game's tiles) keeps one per piece.
//
// A command takes this path only while the entity's dispatcher hands it to those
// properties and to nobody else but item properties, which pass it on only while a game
// takes it (tested per command, as they do). Otherwise the caller sends the message, so
// every receiver sees what it always saw.
#pragma once

#include <cstdint>

#include "game/entity.h"
#include "game/entityenableinterest.h"
#include "scene2d/q2dgraphicsproperty.h"
#include "scene2d/q2dinputproperty.h"

class DirectShowEnable {
public:
    /// Shows or hides the entity as SetVisible or SetHidden does; false, with nothing
    /// done, when the message must be sent instead.
    bool Show(Game::Entity* entity, bool visible) {
        if (!Holds(entity)) Check(entity);
        if (graphics_ == nullptr) return false;
        graphics_->ShowAll(visible);
        return true;
    }
    /// Enables or disables the entity as SetEnable does; false, with nothing done, when
    /// the message must be sent instead.
    bool Enable(Game::Entity* entity, bool enabled) {
        if (!Holds(entity)) Check(entity);
        // A view or a game that wants the command gets it through the message.
        if (input_ == nullptr || Game::EntityEnableInterest::Views() > 0 || Game::EntityEnableInterest::Games() > 0) {
            return false;
        }
        input_->ApplyEnableCommand(enabled);
        return true;
    }

private:
    /// Whether the receivers found are the entity's as its ports stand now: a port
    /// attached or removed (the entity leaving the scene removes them all) moves the
    /// count, and a kept property lives as long as the dispatcher holds it.
    bool Holds(const Game::Entity* entity) const {
        return entity->GetUniqueId() == entityId_ && entity->GetDispatcher()->GetPortChanges() == portChanges_;
    }
    /// Finds the receivers of the entity's commands and which of them this path covers.
    [[gnu::noinline]] void Check(Game::Entity* entity);

    uint32_t entityId_ = 0;  // the entity's unique id; 0 is no entity's
    uint64_t portChanges_ = 0;
    // The sole receivers of show and hide, and of enable; null: the message is sent.
    Q2DGraphicsFeature::Q2DGraphicsProperty* graphics_ = nullptr;
    Q2DInputFeature::Q2DInputProperty* input_ = nullptr;
};
