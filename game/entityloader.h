// EntityLoader: the loader that turns a freshly loaded level's instance rows into entities.
// For every row of every category (except "Tree" and "_Environment") whose layers are
// active it has the factory create the entity and the entity manager attach it.
#pragma once

#include "foundation/core/rttimacros.h"
#include "game/loaderbase.h"

class EntityLoader : public LoaderBase {
    VANTRIS_DECLARE_CLASS(EntityLoader)

    EntityLoader();
    ~EntityLoader() override;

    bool Load(const Array<String>& activeLayers) override;

    /// Whether a row whose "_Layers" text is `rowLayers` belongs to a level with these
    /// active layers: an empty text, or one ";"-separated name equal to an active one.
    static bool IsInActiveLayer(const String& rowLayers, const Array<String>& activeLayers);
};

VANTRIS_REGISTER_CLASS(EntityLoader);
