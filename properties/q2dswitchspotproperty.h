// Q2DGameFeature::Q2DSwitchSpotProperty: the switch spot under its second class name, for
// blueprints that use it; it behaves as AreaSwitchSpotProperty.
#pragma once

#include "properties/areaswitchspotproperty.h"

namespace Q2DGameFeature {

class Q2DSwitchSpotProperty : public AreaSwitchSpotProperty {
    VANTRIS_DECLARE_CLASS(Q2DSwitchSpotProperty)

    Q2DSwitchSpotProperty();
    ~Q2DSwitchSpotProperty() override;
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::Q2DSwitchSpotProperty);
