// Q2DGameFeature::Q2DItemProperty: the registered item property that the blueprints attach
// to the entities of the item category; the behaviour is ItemPropertyBase's.
#pragma once

#include "properties/itempropertybase.h"

namespace Q2DGameFeature {

class Q2DItemProperty : public ItemPropertyBase {
    VANTRIS_DECLARE_CLASS(Q2DItemProperty)

    Q2DItemProperty();
    ~Q2DItemProperty() override;
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::Q2DItemProperty);
