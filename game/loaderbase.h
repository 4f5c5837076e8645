// LoaderBase: a step that a level load runs over the freshly loaded instance rows. The
// loader server runs its registered loaders in order, each with the level's active layers.
#pragma once

#include "foundation/core/refcounted.h"
#include "foundation/util/array.h"
#include "foundation/util/string.h"

class LoaderBase : public Core::RefCounted {
public:
    LoaderBase() = default;
    ~LoaderBase() override = default;

    /// Does its work for a loaded level whose active layers are given. The base does
    /// nothing and returns false.
    virtual bool Load(const Array<String>& activeLayers);
};
