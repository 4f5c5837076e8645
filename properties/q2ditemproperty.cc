/*
 * Registers the item property class; constructor and destructor add nothing to ItemPropertyBase.
 */
#include "properties/q2ditemproperty.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::Q2DItemProperty, "WITP", Game::Property)

namespace Q2DGameFeature {

Q2DItemProperty::Q2DItemProperty() = default;

Q2DItemProperty::~Q2DItemProperty() = default;

}  // namespace Q2DGameFeature
