// Blueprint and BlueprintPart: one entry of the blueprints file as the factory manager
// keeps it. An entity blueprint lists a category's property classes, a feature unit
// blueprint the unit's manager classes, both in file order.
#pragma once

#include "foundation/util/array.h"
#include "foundation/util/string.h"

/// One property or manager class of a blueprint.
struct BlueprintPart {
    BlueprintPart() : createRemote(false) {}
    BlueprintPart(const String& partType, bool remote) : type(partType), createRemote(remote) {}

    /// Registered class name.
    String type;
    /// From the optional "createRemote" attribute; false when absent.
    bool createRemote;
};

struct Blueprint {
    /// Category name (entity blueprint) or feature unit name.
    String type;
    /// Class of the object the blueprint stands for; entities accept only "Entity".
    String cppclass;
    Array<BlueprintPart> parts;
    /// A "FeatureUnit" element: its parts are managers, and it names no category.
    bool featureUnit = false;
};
