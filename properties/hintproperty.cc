/*
 * Gives the registered HintProperty its constructor and destructor; the behaviour is
 * HintPropertyBase's.
 */
#include "properties/hintproperty.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::HintProperty, "HIPR", Game::Property)

namespace Q2DGameFeature {

HintProperty::HintProperty() = default;

HintProperty::~HintProperty() = default;

}  // namespace Q2DGameFeature
