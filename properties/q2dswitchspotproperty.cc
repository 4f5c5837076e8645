/*
 * Registers this class under its own class code with AreaSwitchSpotProperty as parent; it adds no
 * behaviour.
 */
#include "properties/q2dswitchspotproperty.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::Q2DSwitchSpotProperty, "Q2DS", Q2DGameFeature::AreaSwitchSpotProperty)

namespace Q2DGameFeature {

Q2DSwitchSpotProperty::Q2DSwitchSpotProperty() = default;

Q2DSwitchSpotProperty::~Q2DSwitchSpotProperty() = default;

}  // namespace Q2DGameFeature
