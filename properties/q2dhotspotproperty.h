// Q2DGameFeature::Q2DHotSpotProperty: the hotspot property the blueprints attach to
// entities of category "HotSpot": a hotspot (items wanted, click messages, hint, link)
// with the mouse-over label of HotSpotPopupPropertyBase.
#pragma once

#include "properties/hotspotpopuppropertybase.h"

namespace Q2DGameFeature {

class Q2DHotSpotProperty : public HotSpotPopupPropertyBase {
    VANTRIS_DECLARE_CLASS(Q2DHotSpotProperty)

    Q2DHotSpotProperty();
    ~Q2DHotSpotProperty() override;
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::Q2DHotSpotProperty);
