// Q2DGameFeature::HintProperty: the hint target that blueprints attach; the behaviour is
// HintPropertyBase's.
#pragma once

#include "properties/hintpropertybase.h"

namespace Q2DGameFeature {

class HintProperty : public HintPropertyBase {
    VANTRIS_DECLARE_CLASS(HintProperty)

    HintProperty();
    ~HintProperty() override;
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::HintProperty);
