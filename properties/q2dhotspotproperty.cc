/*
 * Registers the hotspot property class; its behaviour comes from HotSpotPopupPropertyBase.
 */
#include "properties/q2dhotspotproperty.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::Q2DHotSpotProperty, "WHSP", Game::Property)

namespace Q2DGameFeature {

Q2DHotSpotProperty::Q2DHotSpotProperty() = default;

Q2DHotSpotProperty::~Q2DHotSpotProperty() = default;

}  // namespace Q2DGameFeature
